#include "firststart.h"

#include "atomicfile.h"
#include "drivemapping.h"
#include "shellfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>

namespace {

const QLatin1String StagingPrefix(".pellisto-install-");

// Only one start lays out the install folder or clears leftovers at a time; a start that
// finds the lock taken waits this long for the other to finish.
constexpr int LockWaitMs = 10000;

// Copies from into to; a failure names the file as the user will know it, named.
QString copyFile(const QString &from, const QString &to, const QString &named)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(from, source.errorString());
    const QByteArray content = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return QStringLiteral("%1: %2").arg(from, source.errorString());
    const QString reason = AtomicFile::write(to, content);
    return reason.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(named, reason);
}

// Like QDir::mkpath, but says which folder could not be made and why.
QString makeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return {};
    if (info.exists())
        return QStringLiteral("%1 is a file, not a folder").arg(path);
    const QString parent = info.absolutePath();
    if (parent != path) {
        const QString reason = makeFolder(parent);
        if (!reason.isEmpty())
            return reason;
    }
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST)
        return QStringLiteral("%1: %2").arg(path, qt_error_string(errno));
    return {};
}

// A first start killed while it filled the install folder leaves its staging folder.
void removeLeftovers(const QString &parent)
{
    const QDir dir(parent);
    const QStringList leftovers = dir.entryList({StagingPrefix + QLatin1Char('*')},
                                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : leftovers)
        QDir(dir.filePath(name)).removeRecursively();
}

} // namespace

namespace FirstStart {

Outcome ensureInstalled(const QString &dataFolder)
{
    Outcome outcome;
    QString install = DriveMapping::toHostPath(QString::fromLatin1(InstallFolder));
    if (install.isEmpty()) {
        outcome.reason = QStringLiteral("the drives folder cannot be found");
        return outcome;
    }
    if (install.endsWith(QLatin1Char('/')))
        install.chop(1);
    outcome.folder = install;
    const QFileInfo installInfo(install);
    const QString parent = installInfo.absolutePath();

    if (installInfo.exists() && QFileInfo(parent).isDir()) {
        QLockFile lock(parent + QLatin1Char('/') + QStringLiteral(".pellisto-install.lock"));
        if (lock.tryLock(0))
            removeLeftovers(parent);
    }
    if (installInfo.exists()) {
        outcome.installed = installInfo.isDir();
        if (!outcome.installed)
            outcome.reason = QStringLiteral("a file has its name");
        return outcome;
    }

    // Best effort: without a login name there is no favorites folder, and saving a
    // favorite says so. The install folder does not depend on it.
    const QString favorites = DriveMapping::toHostPath(ShellFolder::windowsPath(ShellFolder::Favorites));
    if (!favorites.isEmpty())
        QDir().mkpath(favorites);

    outcome.reason = makeFolder(parent);
    if (!outcome.reason.isEmpty())
        return outcome;
    QLockFile lock(parent + QLatin1Char('/') + QStringLiteral(".pellisto-install.lock"));
    if (!lock.tryLock(LockWaitMs)) {
        outcome.reason = lock.error() == QLockFile::LockFailedError
                             ? QStringLiteral("another start of the program is laying it out")
                             : QStringLiteral("%1 cannot be written to").arg(parent);
        return outcome;
    }
    removeLeftovers(parent);
    // The other start may have finished it while this one waited.
    if (QFileInfo::exists(install)) {
        outcome.installed = QFileInfo(install).isDir();
        outcome.reason = outcome.installed ? QString() : QStringLiteral("a file has its name");
        return outcome;
    }

    // The install folder is filled under a temporary name and renamed last, so a start
    // that is cut short leaves no half-filled install folder that later starts would keep.
    QTemporaryDir staging(parent + QLatin1Char('/') + StagingPrefix + QStringLiteral("XXXXXX"));
    if (!staging.isValid()) {
        outcome.reason = QStringLiteral("%1: %2").arg(parent, staging.errorString());
        return outcome;
    }
    for (const char *name : {"help.htm", "help.rtf", "default.rtf"}) {
        const QString file = QString::fromLatin1(name);
        outcome.reason = copyFile(dataFolder + QLatin1Char('/') + file, staging.filePath(file),
                                  install + QLatin1Char('/') + file);
        if (!outcome.reason.isEmpty())
            return outcome;
    }
    if (!QDir().rename(staging.path(), install)) {
        outcome.reason = QStringLiteral("%1 could not be renamed to %2").arg(staging.path(), install);
        return outcome;
    }
    staging.setAutoRemove(false);
    outcome.installed = true;
    return outcome;
}

} // namespace FirstStart
