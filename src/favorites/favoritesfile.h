#pragma once

#include <QString>

#include <optional>

// The program's own favorites file (.favorites): plain text whose first line with more
// than blanks on it is the address. Written as UTF-8; read as UTF-8 when valid, else as
// Windows-1252. Paths may be Windows paths (drive-mapped) or host paths.
namespace FavoritesFile {

// The largest file read: far above any favorites file, far below what would exhaust memory.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// The file's text, line breaks as CR LF; nothing when it is missing, a folder, unreadable
// or larger than MaxFileSize.
std::optional<QString> read(const QString &path);

// The first line of text with more than blanks on it, without its line break and as it
// stands (blanks kept); "" when there is none. A file edited by hand may end with line
// breaks, or hold more lines.
QString address(const QString &text);

// Creates or replaces the file atomically with address as its whole text. Empty when it
// was written; else why not, naming the file, for the user (the old file is then intact).
QString write(const QString &path, const QString &address);

} // namespace FavoritesFile
