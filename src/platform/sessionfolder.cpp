#include "sessionfolder.h"

#include "atomicfile.h"
#include "programfolders.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

namespace {
struct FileReading
{
    std::optional<SessionFile::Session> session;
    QString problem;
    bool missing = false;
};

FileReading readFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {std::nullopt, {}, true};
    if (info.size() > SessionFile::MaximumSize)
        return {std::nullopt, QStringLiteral("the session file is too large"), false};
    const std::optional<QByteArray> bytes = WholeFile::read(path, SessionFile::MaximumSize);
    if (!bytes)
        return {std::nullopt, QStringLiteral("the session file could not be read"), false};
    SessionFile::Decoded decoded = SessionFile::decode(*bytes);
    return {std::move(decoded.session), decoded.problem, false};
}
} // namespace

SessionFolder::SessionFolder(const QString &path) : m_path(path) {}

QString SessionFolder::defaultPath()
{
    return ProgramFolders::state();
}

QString SessionFolder::currentFile() const { return m_path + QStringLiteral("/session.dat"); }

QString SessionFolder::previousFile(int age) const
{
    return m_path + QStringLiteral("/session-%1.dat").arg(age);
}

SessionFolder::Reading SessionFolder::read() const
{
    FileReading current = readFile(currentFile());
    if (current.session)
        return {std::move(current.session), {}, false};
    // A missing current file with a previous one: the run before ended between moving
    // the copies back and writing its own (a full disk); that one is the last good one.
    FileReading previous = readFile(previousFile(1));
    return {std::move(previous.session), current.problem, true};
}

QString SessionFolder::write(const QByteArray &content)
{
    if (!ProgramFolders::makePrivate(m_path))
        return QStringLiteral("The folder %1 could not be made").arg(m_path);
    if (m_rotated)
        return AtomicFile::write(currentFile(), content, AtomicFile::Readers::OwnerOnly);
    // The new session goes to disk first: a full disk leaves every copy as it was.
    const QString next = m_path + QStringLiteral("/session-next.dat");
    const QString failure = AtomicFile::write(next, content, AtomicFile::Readers::OwnerOnly);
    if (!failure.isEmpty())
        return failure;
    // rename() replaces its target in one step, and the current file is linked, not moved,
    // to the first previous one: whenever the program is killed, a current file exists.
    const QByteArray current = QFile::encodeName(currentFile());
    const QByteArray previous = QFile::encodeName(previousFile(1));
    if (QFileInfo::exists(currentFile())) {
        std::rename(previous.constData(), QFile::encodeName(previousFile(2)).constData());
        if (::link(current.constData(), previous.constData()) != 0)
            std::rename(current.constData(), previous.constData());
    }
    if (std::rename(QFile::encodeName(next).constData(), current.constData()) != 0)
        return QStringLiteral("The session file could not be put in place");
    m_rotated = true;
    return {};
}
