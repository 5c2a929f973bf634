#pragma once

#include "testdrives.h"

#include <QString>
#include <QStringList>

// A private drives folder with the two folders a favorite is saved into: the user's
// favorites folder and the program's install folder.
class FavoritesFolders
{
public:
    FavoritesFolders();

    bool isValid() const { return m_valid; }
    // Host paths of the two folders.
    QString favorites() const { return m_favorites; }
    QString install() const { return m_install; }
    QString shortcutFile(const QString &description) const;
    QString favoritesFile(const QString &description) const;
    // The names in a folder, hidden ones included.
    static QStringList entries(const QString &folder);

    TestDrives drives;

private:
    QString m_favorites;
    QString m_install;
    bool m_valid = false;
};
