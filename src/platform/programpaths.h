#pragma once

#include <QString>

// The fixed Windows paths and addresses the program has always used. They go through the
// drive mapping wherever a file is opened.
namespace ProgramPaths {

// Page address files: the start (home) page and the search page.
inline const QString StartPageFile = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf");
inline const QString SearchPageFile = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\search.rtf");

// The local help, as a web page (an address, complete as written) and as a rich text file.
inline const QString HelpPageAddress = QStringLiteral(
    "file://C:\\Program Files\\Zarneth\\Pellisto\\help.htm");
inline const QString HelpRichTextFile = QStringLiteral("C:\\Program Files\\Zarneth\\pellisto\\help.rtf");

// The folder of the program's own favorites files (*.favorites), with its final separator.
inline const QString FavoritesFilesFolder = QStringLiteral("C:\\program files\\zarneth\\Pellisto\\");

// Where the last launched Internet shortcut file is copied, for the maker's word processor.
inline const QString ShortcutCopy = QStringLiteral("c:\\program files\\zarneth\\druvik\\url.txt");

} // namespace ProgramPaths
