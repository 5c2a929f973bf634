#pragma once

#include <QList>
#include <QString>

// One level of the user's favorites folder as the Favorites menu lists it: its subfolders
// and its Internet shortcut files (*.url, any letter case), hidden ones (a leading dot)
// left out as file managers leave them out. Subfolders come first, then shortcuts, each in
// the order of the desktop's file managers: the user's locale, letter case ignored,
// numbers by value ("2" before "10").
namespace FavoritesFolder {

struct Entry
{
    QString name; // the shortcut's file name without ".url", or the subfolder's name
    QString path; // host path of the file or subfolder
    bool isFolder = false;

    bool operator==(const Entry &other) const
    {
        return name == other.name && path == other.path && isFolder == other.isFolder;
    }
};

// The entries of folder, sorted; empty when it is missing or cannot be read. Reads names
// only: a shortcut's content is read when it is chosen.
QList<Entry> list(const QString &folder);

} // namespace FavoritesFolder
