/*
 * Builds the Windows path of the favorites folder from the user's login name and turns it into an
 * existing host directory. path() starts from windowsPath(), which asks loginName(). An empty
 * string at any step ends the chain, so an unknown folder, an unusable name and a missing
 * directory look alike to the caller.
 */
#include "shellfolder.h"

#include "drivemapping.h"

#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

// A login name that can stand as one path component.
bool isUsableName(const QString &name)
{
    // A separator or a dot name would make the joined path lead to a different folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The user database is trusted first: USER and LOGNAME are whatever the environment says.
QString loginName()
{
    if (const passwd *entry = getpwuid(getuid())) {
        const QString name = QString::fromLocal8Bit(entry->pw_name);
        if (isUsableName(name))
            return name;
    }
    for (const char *variable : {"USER", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (isUsableName(name))
            return name;
    }
    return {};
}

} // namespace

namespace ShellFolder {

QString windowsPath(int folder)
{
    if (folder != Favorites)
        return {};
    const QString login = loginName();
    if (login.isEmpty())
        return {};
    return QStringLiteral("C:\\Documents and Settings\\") + login + QStringLiteral("\\Favorites");
}

QString path(int folder)
{
    const QString windows = windowsPath(folder);
    if (windows.isEmpty())
        return {};
    QString host = DriveMapping::toHostPath(windows);
    // The size test keeps the root "/" from being chopped to nothing.
    while (host.size() > 1 && host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.isEmpty() || !QFileInfo(host).isDir())
        return {};
    return host;
}

} // namespace ShellFolder
