#pragma once

#include <QByteArray>
#include <QString>

// Plain text files of the rich text box: read as UTF-8 when the bytes are valid UTF-8
// (a leading byte order mark dropped), else as Windows-1252; written as UTF-8, with a
// byte order mark only before a text that itself starts with U+FEFF, so that reading it
// back drops the mark and keeps the character.
namespace PlainTextCodec {

// Every line break (CR LF, a lone CR, a lone LF) comes back as CR LF, the box's one
// form of line break.
QString decode(const QByteArray &bytes);

QByteArray encode(const QString &text);

} // namespace PlainTextCodec
