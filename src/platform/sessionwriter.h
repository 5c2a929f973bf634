#pragma once

#include "sessionfolder.h"

#include <QMutex>
#include <QThreadPool>

// Encodes and writes sessions on a thread of its own, one after another in the order
// given, so that the window that changed never waits for the encoding or the disk. A write that fails (a full
// disk) leaves the last good file in place and is said once on stderr until one works.
class SessionWriter
{
public:
    explicit SessionWriter(const SessionFolder &folder);
    ~SessionWriter();
    SessionWriter(const SessionWriter &) = delete;
    SessionWriter &operator=(const SessionWriter &) = delete;

    // Queues a session for the current session file; returns at once (the session's
    // texts and bytes are shared, not copied). A write still waiting is replaced by a
    // newer one.
    void post(const SessionFile::Session &session);
    // Returns once everything posted is on disk (or has failed).
    void waitForDone();
    // Why the last write failed; empty when it succeeded.
    QString lastFailure() const;

private:
    void writeWaiting();

    QThreadPool m_pool;
    SessionFolder m_folder;          // used on the writer's thread only
    mutable QMutex m_mutex;
    SessionFile::Session m_waiting;  // guarded by m_mutex
    bool m_hasWaiting = false;       // guarded by m_mutex
    QString m_lastFailure;           // guarded by m_mutex
};
