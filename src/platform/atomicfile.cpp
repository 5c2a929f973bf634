#include "atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <sys/stat.h>

namespace AtomicFile {

QString write(const QString &hostPath, const QByteArray &content, Readers readers)
{
    if (hostPath.isEmpty())
        return QStringLiteral("Not a usable file name");
    if (QFileInfo(hostPath).isDir())
        return QStringLiteral("A folder has that name");
    QSaveFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The temporary file takes the old file's mode, or the umask's for a new one.
    if (readers == Readers::OwnerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        const int error = errno;
        file.cancelWriting();
        return qt_error_string(error);
    }
    // The data is buffered: a short write shows only when it is flushed, and commit()
    // does not notice it.
    if (file.write(content) != content.size() || !file.flush()) {
        const int error = errno;
        file.cancelWriting();
        return error ? qt_error_string(error) : file.errorString();
    }
    if (!file.commit())
        return file.errorString();
    // Newer Qt gives the file its final mode as it commits it (the old file's, or the
    // umask's): the folder it lies in is the user's alone, so nobody read it meanwhile.
    if (readers == Readers::OwnerOnly && ::chmod(QFile::encodeName(hostPath).constData(), S_IRUSR | S_IWUSR) != 0)
        return qt_error_string(errno);
    return {};
}

} // namespace AtomicFile
