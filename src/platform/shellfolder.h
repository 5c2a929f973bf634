#pragma once

#include <QString>

namespace ShellFolder {

inline constexpr int Favorites = 6;

// The host path of a shell folder without a trailing separator, or "" when the folder
// is unknown or cannot be found. Folder 6 (favorites) is
// "C:\Documents and Settings\<login name>\Favorites" in the drive mapping.
QString path(int folder);

// The Windows path of a shell folder, whether it exists or not ("" when unknown);
// first start uses it to create the folder.
QString windowsPath(int folder);

} // namespace ShellFolder
