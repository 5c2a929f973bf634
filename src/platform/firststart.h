#pragma once

#include <QString>

namespace FirstStart {

// The install folder, as the program names it.
inline constexpr const char *InstallFolder = "C:\\Program Files\\Zarneth\\Pellisto\\";

// Lays out what an installer would, once: when the install folder does not exist in the
// drive mapping, creates it with help.htm, help.rtf and default.rtf copied from
// dataFolder, and the user's favorites folder when the login name is known. When it
// exists, touches nothing. Returns false when the install folder could not be laid out
// (a favorites folder that could not be made does not count).
bool ensureInstalled(const QString &dataFolder);

} // namespace FirstStart
