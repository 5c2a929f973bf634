#pragma once

#include "sessionfile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Where the session files live ($XDG_STATE_HOME/pellisto/, else ~/.local/state/pellisto/):
// the current one and the sessions of the two runs before it. Reading falls back to the
// previous copy; writing is atomic and keeps the previous copies. Safe to use from
// another thread than the one that made it (it holds only paths).
class SessionFolder
{
public:
    explicit SessionFolder(const QString &path = defaultPath());

    static QString defaultPath();
    QString path() const { return m_path; }
    QString currentFile() const;
    // 1 or 2: the sessions of the runs before the current one.
    QString previousFile(int age) const;

    struct Reading
    {
        std::optional<SessionFile::Session> session;
        // Why the current file could not be used; empty when it was fine or absent.
        QString problem;
        bool fromPrevious = false;
    };
    // The current session, else the previous one when the current file is missing or
    // bad. Never reads more than SessionFile::MaximumSize.
    Reading read() const;

    // Replaces the current file with content, atomically. The first write of a run
    // (startRun) moves the current file and the first previous one back by one, once
    // the new content is safely on disk. Returns why it failed, empty when written.
    QString write(const QByteArray &content);

private:
    QString m_path;
    bool m_rotated = false;
};
