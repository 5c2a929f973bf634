#pragma once

#include <QString>

// The page address files (the start page and the search page): an RTF document whose text
// is the address, taken as it stands (not trimmed, not validated). Paths may be Windows
// paths (drive-mapped) or host paths.
namespace PageAddressFile {

// The largest file read: far above any page address, far below what would exhaust memory.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// The file's text, line breaks as CR LF; "" when the file is missing, a folder,
// unreadable, larger than MaxFileSize or not RTF.
QString read(const QString &path);

// Creates or replaces the file atomically with text as RTF. Empty when it was written;
// else why not, for the user (the old file is then intact).
QString write(const QString &path, const QString &text);

} // namespace PageAddressFile
