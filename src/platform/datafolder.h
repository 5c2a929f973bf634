#pragma once

#include <QString>

namespace DataFolder {
// The folder of the program's installed data (help files, icons): beside the installed
// program, else the source tree's data folder for a program run from its build folder.
QString path();
} // namespace DataFolder
