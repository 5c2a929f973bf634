/*
 * Turns file bytes into text and back. Decoding tries all the bytes as UTF-8 and, on an error
 * anywhere, starts over with all of them as Windows-1252, so the two are not mixed in one text.
 * Line breaks are made uniform last, whichever decoding was used.
 */
#include "plaintextcodec.h"

#include "rtf/windows1252.h"

#include <QStringDecoder>

namespace {

QString decodeWindows1252(const QByteArray &bytes)
{
    QString result(bytes.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (const char byte : bytes) {
        // Only 0x80 to 0x9F need the table; other bytes equal their code point, as 0xE9 is U+00E9.
        // One byte gives one unit, so the result's size fits exactly.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? rtf::Windows1252High[b - 0x80] : char16_t(b));
    }
    return result;
}

QString withCrLfBreaks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            result += QLatin1String("\r\n");
            // The LF of a CR LF pair is skipped, else the pair would become two breaks.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

namespace PlainTextCodec {

QString decode(const QByteArray &bytes)
{
    // Stateless: a sequence cut off at the end counts as an error instead of waiting
    // for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = decodeWindows1252(bytes);
    return withCrLfBreaks(text);
}

QByteArray encode(const QString &text)
{
    if (text.startsWith(QChar(0xFEFF)))
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    return text.toUtf8();
}

} // namespace PlainTextCodec
