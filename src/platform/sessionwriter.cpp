/*
 * Passes sessions from the posting thread to a one-thread pool through a single slot guarded by
 * the mutex. post() fills the slot and starts a task only when none is queued; writeWaiting()
 * empties it, then encodes and writes without holding the lock.
 */
#include "sessionwriter.h"

#include <QMutexLocker>

#include <utility>

#include <cstdio>

SessionWriter::SessionWriter(const SessionFolder &folder) : m_folder(folder)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

// m_pool is declared first and so destroyed last: without this wait a task could still use the
// folder and mutex after they are gone.
SessionWriter::~SessionWriter() { m_pool.waitForDone(); }

void SessionWriter::post(const SessionFile::Session &session)
{
    {
        QMutexLocker lock(&m_mutex);
        const bool queued = m_hasWaiting;
        m_waiting = session;
        m_hasWaiting = true;
        // The task already queued writes the newest content when it runs.
        if (queued)
            return;
    }
    m_pool.start([this] { writeWaiting(); });
}

void SessionWriter::waitForDone() { m_pool.waitForDone(); }

QString SessionWriter::lastFailure() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastFailure;
}

void SessionWriter::writeWaiting()
{
    SessionFile::Session session;
    {
        QMutexLocker lock(&m_mutex);
        session = std::exchange(m_waiting, {});
        // Cleared under the same lock that empties the slot, so a post() during the write below
        // starts a task of its own.
        m_hasWaiting = false;
    }
    const QString failure = m_folder.write(SessionFile::encode(session));
    QMutexLocker lock(&m_mutex);
    if (!failure.isEmpty() && m_lastFailure.isEmpty())
        std::fprintf(stderr, "pellisto: the session could not be saved in %s: %s\n",
                     qPrintable(m_folder.path()), qPrintable(failure));
    m_lastFailure = failure;
}
