#include "firststart.h"

#include "atomicfile.h"
#include "drivemapping.h"
#include "shellfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

bool copyFile(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = source.readAll();
    return source.error() == QFileDevice::NoError && AtomicFile::write(to, content).isEmpty();
}

} // namespace

namespace FirstStart {

bool ensureInstalled(const QString &dataFolder)
{
    QString install = DriveMapping::toHostPath(QString::fromLatin1(InstallFolder));
    if (install.isEmpty())
        return false;
    if (install.endsWith(QLatin1Char('/')))
        install.chop(1);
    const QFileInfo installInfo(install);
    if (installInfo.exists())
        return installInfo.isDir();

    // Best effort: without a login name there is no favorites folder, and saving a
    // favorite says so. The install folder does not depend on it.
    const QString favorites = DriveMapping::toHostPath(ShellFolder::windowsPath(ShellFolder::Favorites));
    if (!favorites.isEmpty())
        QDir().mkpath(favorites);

    // The install folder is filled under a temporary name and renamed last, so a start
    // that is cut short leaves no half-filled install folder that later starts would keep.
    const QString parent = installInfo.absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    QTemporaryDir staging(parent + QStringLiteral("/.pellisto-install-XXXXXX"));
    if (!staging.isValid())
        return false;
    for (const char *name : {"help.htm", "help.rtf", "default.rtf"}) {
        const QString file = QString::fromLatin1(name);
        if (!copyFile(dataFolder + QLatin1Char('/') + file, staging.filePath(file)))
            return false;
    }
    if (!QDir().rename(staging.path(), install))
        return false;
    staging.setAutoRemove(false);
    return true;
}

} // namespace FirstStart
