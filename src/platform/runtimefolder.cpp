/*
 * Picks the runtime folder: XDG_RUNTIME_DIR as given when it is set, else a per-user folder under
 * the temporary one. The fallback is first made and then checked by isPrivate, whose reason
 * becomes part of the refusal text.
 */
#include "runtimefolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace RuntimeFolder {

bool isPrivate(const QString &path, unsigned userId, QString *why)
{
    struct stat info {};
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // lstat describes a link itself, where stat would describe its target and the link test below
    // could never match.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return refuse(QStringLiteral("it is a link"));
    if (!S_ISDIR(info.st_mode))
        return refuse(QStringLiteral("it is not a folder"));
    if (info.st_uid != userId)
        return refuse(QStringLiteral("it belongs to another user"));
    // Any bit for group or others refuses: 0750 leaves 050 here, while 0700 leaves 0.
    if ((info.st_mode & 077) != 0)
        return refuse(QStringLiteral("others have access to it"));
    return true;
}

Choice choose(const QString &tempFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return {runtime, {}};
    const QString folder = QDir(tempFolder).filePath(QStringLiteral("pellisto-%1").arg(::getuid()));
    // Made with no access for others from the start; an existing one is taken as it is.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return {{}, QStringLiteral("pellisto: the runtime folder %1 cannot be made: %2")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)))};
    QString why;
    // Checked after mkdir whether the folder is new or was there already, since EEXIST also comes
    // back for a file or a link of that name.
    if (!isPrivate(folder, ::getuid(), &why))
        return {{}, QStringLiteral("pellisto: the runtime folder %1 is not used, as %2; addresses "
                                   "are not handed to a running Pellisto")
                            .arg(folder, why)};
    return {folder, {}};
}

} // namespace RuntimeFolder
