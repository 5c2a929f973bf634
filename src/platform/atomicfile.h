#pragma once

#include <QByteArray>
#include <QString>

// Writing a whole file so that it is either replaced completely or left as it was.
namespace AtomicFile {

// Writes content to the host path through a temporary file that replaces it last.
// Returns why it failed, for the user; empty when the file was written. A write that
// ends short (full disk, size limit) fails too: QSaveFile alone would commit the
// truncated file.
QString write(const QString &hostPath, const QByteArray &content);

} // namespace AtomicFile
