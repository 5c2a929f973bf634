/*
 * Works out the program's four per-user folders from the environment on every call and closes them
 * to other users. makePrivate creates one folder with its parents before setting its mode, while
 * tightenAll creates nothing and goes over whichever of the four exist. Both change modes through
 * setMode.
 */
#include "programfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ProgramFolders {

namespace {
QString underXdg(const char *variable, const QString &fallback)
{
    QString base = qEnvironmentVariable(variable);
    // The fallback brings its own leading slash: with XDG_STATE_HOME unset and a home of /home/u,
    // state() gives /home/u/.local/state/pellisto.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + fallback;
    return base + QStringLiteral("/pellisto");
}

// chmod without following a link: a link placed where a file was expected keeps its target's mode.
void setMode(const QString &path, mode_t mode)
{
    struct stat info{};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return;
    // The mask takes in the set-ID and sticky bits too, so a folder at 02700 also counts as
    // different from 0700.
    if ((info.st_mode & 07777) != mode)
        ::chmod(name.constData(), mode);
}
} // namespace

QString config() { return underXdg("XDG_CONFIG_HOME", QStringLiteral("/.config")); }
QString state() { return underXdg("XDG_STATE_HOME", QStringLiteral("/.local/state")); }
QString data() { return underXdg("XDG_DATA_HOME", QStringLiteral("/.local/share")); }
QString cache() { return underXdg("XDG_CACHE_HOME", QStringLiteral("/.cache")); }

bool makePrivate(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    setMode(folder, S_IRWXU);
    return true;
}

void tightenAll()
{
    for (const QString &folder : {config(), state(), data(), cache()}) {
        if (!QFileInfo(folder).isDir())
            continue;
        setMode(folder, S_IRWXU);
        // Without Hidden, names starting with a dot would be left out. Subfolders are not listed,
        // so their own modes stay as they are.
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &file : files)
            setMode(folder + QLatin1Char('/') + file, S_IRUSR | S_IWUSR);
    }
}

} // namespace ProgramFolders
