#pragma once

#include <QByteArray>
#include <QString>

// Writing a whole file so that it is either replaced completely or left as it was.
namespace AtomicFile {

// Who may read the file written: as the user's umask says (documents the user keeps), or
// the user alone (the program's own state, which holds what the user did and typed).
enum class Readers { AsUmask, OwnerOnly };

// Writes content to the host path through a temporary file that replaces it last.
// Returns why it failed, for the user; empty when the file was written. A write that
// ends short (full disk, size limit) fails too: QSaveFile alone would commit the
// truncated file. OwnerOnly files are 0600 (from their first byte on where Qt keeps the mode
// given to the temporary file; the program's own folders are 0700 in any case).
QString write(const QString &hostPath, const QByteArray &content, Readers readers = Readers::AsUmask);

} // namespace AtomicFile
