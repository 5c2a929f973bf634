/*
 * Takes write access from a folder on construction and gives it back on destruction, by a means
 * chosen from the effective user. The constructor records what succeeded in two flags, and the
 * destructor and refusal() go by those.
 */
#include "readonlyfolder.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Sets or clears a folder's immutable attribute; false when the system refuses.
bool setImmutable(const QString &folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    // Setting replaces the whole set of flags, so the present ones are read first and only the
    // immutable bit is changed.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString &folder) : m_folder(folder)
{
    if (::geteuid() == 0) {
        m_immutable = setImmutable(folder, true);
        m_readOnly = m_immutable;
    } else {
        m_readOnly = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // m_readOnly is also true for root, so m_immutable has to be asked first.
    if (m_immutable)
        setImmutable(m_folder, false);
    else if (m_readOnly)
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString ReadOnlyFolder::refusal() const
{
    // The immutable attribute refuses even root; permissions refuse everyone else.
    return qt_error_string(m_immutable ? EPERM : EACCES);
}
