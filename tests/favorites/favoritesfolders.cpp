/*
 * Maps the user's favorites folder and the program's install folder into the private drives
 * folder, creates both there, and builds the path of the file a saved favorite gets in each. Paths
 * are usable only when isValid() is true, which needs valid drives, a known Windows path and both
 * folders created.
 */
#include "favoritesfolders.h"

#include "platform/shellfolder.h"

#include <QDir>

FavoritesFolders::FavoritesFolders()
{
    const QString windowsFavorites = ShellFolder::windowsPath(ShellFolder::Favorites);
    // Returning here leaves m_valid false and both paths empty.
    if (!drives.isValid() || windowsFavorites.isEmpty())
        return;
    m_favorites = drives.hostPath(windowsFavorites);
    m_install = drives.hostPath(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto"));
    m_valid = QDir().mkpath(m_favorites) && QDir().mkpath(m_install);
}

QString FavoritesFolders::shortcutFile(const QString &description) const
{
    return m_favorites + QLatin1Char('/') + description + QStringLiteral(".url");
}

QString FavoritesFolders::favoritesFile(const QString &description) const
{
    return m_install + QLatin1Char('/') + description + QStringLiteral(".favorites");
}

QStringList FavoritesFolders::entries(const QString &folder)
{
    // Hidden and System also bring up leftover temporary files and broken links.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
