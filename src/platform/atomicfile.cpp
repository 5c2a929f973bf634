#include "atomicfile.h"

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
    return {};
}

} // namespace AtomicFile
