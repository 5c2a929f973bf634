#pragma once

#include <QString>

namespace DataFolder {
// The folder of the program's installed data (help files, icons), found from the
// program's own folder: ../share/pellisto once installed, and the same place in the build
// folder, where the build puts a copy.
QString path();
} // namespace DataFolder
