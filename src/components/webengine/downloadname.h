#pragma once

#include <QString>

// The file name a download is offered under, from the name the server or the page gave.
namespace DownloadName {

// The name with every control character (C0, DEL, C1), every invisible format character
// (the bidirectional overrides that can turn "exe.txt" around, zero-width marks), line
// and paragraph separators and both path separators replaced by "_"; a name that is then
// empty, "." or ".." becomes "download". The status line shows the name this gives, which
// is the name the file is written under.
QString clean(const QString &given);

} // namespace DownloadName
