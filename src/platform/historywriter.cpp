/*
 * Queues history changes on the caller's side and carries them out on a second thread that owns
 * the database connection. The public calls wrap their arguments in an Operation, which post()
 * appends to m_waiting; run() takes the whole queue under m_mutex and, with the lock released,
 * lets apply() write it in posted order. openFile() sets m_state, which decides whether run()
 * writes a batch, keeps it for another try or discards it. m_posted and m_written count
 * operations, and flush() compares them to learn when the writer has dealt with what came before
 * it.
 */
#include "historywriter.h"

#include "programfolders.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
constexpr qint64 DayMs = 24LL * 60 * 60 * 1000;
constexpr int PruneEveryMs = 60 * 60 * 1000;
// Keys of visits whose title may still come; older ones are forgotten.
constexpr int RememberedKeys = 4096;

qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }
} // namespace

HistoryWriter::HistoryWriter(const QString &filePath, int retentionDays, QObject *parent)
    : QObject(parent), m_filePath(filePath), m_retentionDays(retentionDays)
{
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("history writer"));
    m_thread->start(QThread::LowPriority);
}

// Whatever still waits gets one last attempt, because run() looks at the stop flag only after
// handling the batch it took. The wait must come before the delete and before the members go,
// since the thread uses both the mutex and the queue.
HistoryWriter::~HistoryWriter()
{
    {
        QMutexLocker locker(&m_mutex);
        m_stop = true;
        m_wake.wakeAll();
    }
    m_thread->wait();
    delete m_thread;
}

void HistoryWriter::post(Operation operation)
{
    QMutexLocker locker(&m_mutex);
    // An operation beyond the bound is dropped without being counted in m_posted, so flush() does
    // not wait for it.
    if (m_waiting.size() >= MaximumWaiting)
        return;
    m_waiting.append(std::move(operation));
    ++m_posted;
    m_wake.wakeAll();
}

qint64 HistoryWriter::record(const QString &url, const QString &title, qint64 visited)
{
    // Keys come from the counter, not the database, so the caller has one at once; apply() later
    // pairs it with the row's id.
    const qint64 key = m_nextKey++;
    Operation operation;
    operation.kind = Operation::Add;
    operation.key = key;
    operation.visit = {0, url, title, visited};
    post(std::move(operation));
    return key;
}

void HistoryWriter::retitle(qint64 key, const QString &title)
{
    Operation operation;
    operation.kind = Operation::Retitle;
    operation.key = key;
    operation.visit.title = title;
    post(std::move(operation));
}

void HistoryWriter::remove(const QList<qint64> &ids)
{
    Operation operation;
    operation.kind = Operation::Remove;
    operation.ids = ids;
    post(std::move(operation));
}

void HistoryWriter::removeBetween(qint64 from, qint64 to)
{
    Operation operation;
    operation.kind = Operation::RemoveBetween;
    operation.from = from;
    operation.to = to;
    post(std::move(operation));
}

void HistoryWriter::clear()
{
    Operation operation;
    operation.kind = Operation::Clear;
    post(std::move(operation));
}

// Must not be called on the writer's thread, for instance from a directly connected slot: only
// run() advances m_written, so the wait would never end.
void HistoryWriter::flush()
{
    QMutexLocker locker(&m_mutex);
    const qint64 target = m_posted;
    m_flushNow = true;
    m_wake.wakeAll();
    while (m_written < target)
        m_done.wait(&m_mutex);
}

// Runs on the writer's thread, so a receiver living on another thread gets the notice through its
// event loop. The fault serves as the key for telling once: callers pass the same one for
// different texts when a single notice should cover them.
void HistoryWriter::tell(HistoryDatabase::Fault fault, const QString &text)
{
    std::fprintf(stderr, "pellisto: %s\n", qPrintable(text));
    if (m_told.contains(fault))
        return;
    m_told.append(fault);
    emit notice(text);
}

bool HistoryWriter::openFile(HistoryDatabase &db)
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!ProgramFolders::makePrivate(folder)) {
        // Off lasts as long as the object: run() opens the file again only from Waiting, and
        // discards what is posted from here on.
        m_state = State::Off;
        tell(HistoryDatabase::Fault::Unwritable,
             QStringLiteral("History is off: the folder %1 cannot be made.").arg(folder));
        return false;
    }
    HistoryDatabase::Fault fault = db.open(m_filePath, true);
    if (fault == HistoryDatabase::Fault::Corrupt) {
        db.close();
        QString aside = m_filePath + QStringLiteral(".damaged-")
                + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // A second damaged file within the same second keeps the first one too.
        for (int n = 2; QFileInfo::exists(aside) && n < 100; ++n)
            aside = aside.section(QLatin1Char('~'), 0, 0) + QStringLiteral("~%1").arg(n);
        const bool moved = QFile::rename(m_filePath, aside);
        // The journal belongs to the damaged file; left behind, it would be read into the new one.
        for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFileInfo::exists(m_filePath + suffix) && !QFile::rename(m_filePath + suffix, aside + suffix))
                QFile::remove(m_filePath + suffix);
        }
        // If the move failed, fault is still Corrupt and the switch below turns the history off.
        // After a move, the second open's fault is judged there too, so a new file that is also
        // Corrupt is not replaced again.
        if (moved) {
            fault = db.open(m_filePath, true);
            if (fault == HistoryDatabase::Fault::None)
                tell(HistoryDatabase::Fault::Corrupt,
                     QStringLiteral("The history file was damaged. It was moved to %1, and a new history was started.")
                             .arg(aside));
        }
    }
    switch (fault) {
    case HistoryDatabase::Fault::None:
        // Pruned before it is ready: a search that follows must not find pages past the retention.
        db.prune(now() - m_retentionDays * DayMs);
        m_state = State::Ready;
        emit ready();
        return true;
    case HistoryDatabase::Fault::Busy:
        m_state = State::Waiting;
        tell(fault, QStringLiteral("The history file %1 is in use by another program: new visits wait until it is free.")
                            .arg(m_filePath));
        return false;
    case HistoryDatabase::Fault::Full:
        m_state = State::Waiting;
        tell(fault, QStringLiteral("The history could not be saved: the disk is full."));
        return false;
    case HistoryDatabase::Fault::FutureVersion:
        m_state = State::Off;
        tell(fault, QStringLiteral("History is off: %1 was written by a newer version of Pellisto.").arg(m_filePath));
        return false;
    case HistoryDatabase::Fault::Corrupt:
    case HistoryDatabase::Fault::Unwritable:
    case HistoryDatabase::Fault::Other:
        m_state = State::Off;
        tell(HistoryDatabase::Fault::Unwritable,
             QStringLiteral("History is off: %1 cannot be written (%2).").arg(m_filePath, db.lastError()));
        return false;
    }
    return false;
}

QString HistoryWriter::unsaved(const HistoryDatabase &db)
{
    return QStringLiteral("The history could not be saved (%1); pages still open as usual.").arg(db.lastError());
}

// Each round handles either the leading run of adds or one other operation: Add, Add, Retitle, Add
// takes three rounds. Keeping that order means a retitle finds the id its visit was just given.
// Operations leave the batch only when done or given up, so what remains on return can be tried
// again.
bool HistoryWriter::apply(HistoryDatabase &db, QList<Operation> &batch)
{
    bool changed = false;
    while (!batch.isEmpty()) {
        // Visits posted together go in one transaction.
        int adds = 0;
        while (adds < batch.size() && batch.at(adds).kind == Operation::Add)
            ++adds;
        HistoryDatabase::Fault fault = HistoryDatabase::Fault::None;
        if (adds > 0) {
            QList<HistoryVisit> visits;
            for (int i = 0; i < adds; ++i)
                visits.append(batch.at(i).visit);
            const QList<qint64> ids = db.add(visits, &fault);
            // When the file is at least 64 MiB (half of MaximumBytes), Full is answered by
            // dropping the oldest visits and trying the same adds again. A smaller file points to
            // a full disk, where the adds stay in the batch.
            if (fault == HistoryDatabase::Fault::Full && QFileInfo(m_filePath).size() >= HistoryDatabase::MaximumBytes / 2
                && db.dropOldest() == HistoryDatabase::Fault::None) {
                continue;
            }
            // The ids are in the order of the visits, so index i fits both lists; after a failure
            // there are none and nothing is remembered.
            for (int i = 0; i < ids.size(); ++i)
                m_idOfKey.insert(batch.at(i).key, ids.at(i));
        } else {
            const Operation &operation = batch.first();
            switch (operation.kind) {
            case Operation::Retitle:
                // An unknown or forgotten key gives 0; the retitle is then skipped and leaves the
                // batch as done.
                if (const qint64 id = m_idOfKey.value(operation.key))
                    fault = db.retitle({{id, operation.visit.title}});
                break;
            case Operation::Remove: fault = db.remove(operation.ids); break;
            case Operation::RemoveBetween: fault = db.removeBetween(operation.from, operation.to); break;
            case Operation::Clear: fault = db.clear(); break;
            case Operation::Add: break;
            }
        }
        switch (fault) {
        case HistoryDatabase::Fault::None:
            // Three adds remove three entries; any other operation has adds at 0 and removes one.
            batch.remove(0, qMax(adds, 1));
            changed = true;
            break;
        case HistoryDatabase::Fault::Busy:
            if (changed)
                emit this->changed();
            return false;
        case HistoryDatabase::Fault::Full:
            // Kept to be written when there is room again.
            tell(HistoryDatabase::Fault::Full, unsaved(db));
            if (changed)
                emit this->changed();
            return false;
        case HistoryDatabase::Fault::Corrupt:
            // Damaged while open: start again in a new file; what waits goes there.
            db.close();
            if (!openFile(db))
                return true;
            break;
        case HistoryDatabase::Fault::FutureVersion:
        case HistoryDatabase::Fault::Unwritable:
        case HistoryDatabase::Fault::Other:
            // A write the system refused (a full disk gives this or Full, by where the write
            // stopped): one notice for both.
            tell(HistoryDatabase::Fault::Full, unsaved(db));
            // Given up, unlike Busy and Full, so that one refused operation does not hold back
            // those behind it.
            batch.remove(0, qMax(adds, 1));
            break;
        }
    }
    if (m_idOfKey.size() > RememberedKeys) {
        // Cuts to about half the bound, so the sweep does not run again at the next batch: with
        // m_nextKey at 5001, keys below 2953 go.
        const qint64 oldest = m_nextKey - RememberedKeys / 2;
        for (auto it = m_idOfKey.begin(); it != m_idOfKey.end();)
            it = it.key() < oldest ? m_idOfKey.erase(it) : std::next(it);
    }
    if (changed)
        emit this->changed();
    return true;
}

void HistoryWriter::run()
{
    // Made here and not in the constructor, because the connection may be used only on the thread
    // that made it.
    HistoryDatabase db(QStringLiteral("pellisto-history-writer-%1").arg(quintptr(this)));
    openFile(db);
    QList<Operation> pending;
    QDeadlineTimer nextPrune(PruneEveryMs);
    for (;;) {
        qint64 upTo = 0;
        bool stop = false;
        {
            QMutexLocker locker(&m_mutex);
            // Checked under the lock before sleeping: a post made during the last write has
            // already sent its wake-up, which would otherwise be missed.
            if (m_waiting.isEmpty() && !m_stop) {
                // Idle: sleep until a post, a retry of what waits, or the next pruning.
                const QDeadlineTimer until = pending.isEmpty() ? nextPrune : QDeadlineTimer(BatchMs * 4);
                m_wake.wait(&m_mutex, until);
            }
            // A visit has come: the ones right behind it go in the same batch.
            const QDeadlineTimer gather(BatchMs);
            // The deadline is fixed when gathering starts, so a steady stream of posts cannot put
            // off the write. flush() and the destructor cut it short.
            while (!m_waiting.isEmpty() && !m_flushNow && !m_stop && !gather.hasExpired())
                m_wake.wait(&m_mutex, gather);
            pending += std::exchange(m_waiting, {});
            // Read under the same lock that empties the queue, so it counts exactly the operations
            // taken so far.
            upTo = m_posted;
            m_flushNow = false;
            stop = m_stop;
        }
        if (m_state == State::Waiting && !openFile(db) && m_state == State::Off)
            pending.clear();
        if (m_state == State::Off)
            pending.clear();
        if (m_state == State::Ready) {
            if (nextPrune.hasExpired()) {
                db.prune(now() - m_retentionDays * DayMs);
                nextPrune.setRemainingTime(PruneEveryMs);
            }
            apply(db, pending);
        }
        // Here the oldest operations give way: of 10300 left over, the first 300 go.
        if (pending.size() > MaximumWaiting)
            pending.remove(0, pending.size() - MaximumWaiting);
        {
            QMutexLocker locker(&m_mutex);
            // Advances even when operations stay in pending, so flush() returns after one attempt
            // instead of hanging on a locked file or a full disk.
            m_written = upTo;
            m_done.wakeAll();
        }
        if (stop)
            break;
    }
    db.close();
}
