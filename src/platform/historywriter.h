#pragma once

#include "historydatabase.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// Writes the history on a thread of its own with its own connection: the window that
// posts a visit never waits for the disk. What is posted is written together at most
// BatchMs later, in one transaction, so a killed program loses less than a second.
// The file's faults never reach the poster: a locked file is tried again at each batch;
// a damaged one is moved aside and a new one started; a file of a newer version, or a
// folder that cannot be written, turns the history off. Each is told once (notice()).
class HistoryWriter : public QObject
{
    Q_OBJECT
public:
    static constexpr int BatchMs = 250;
    // What waits while the file cannot be written is kept up to this many operations.
    static constexpr int MaximumWaiting = 10000;

    // retentionDays: visits older than that are dropped at the start and every hour.
    HistoryWriter(const QString &filePath, int retentionDays, QObject *parent = nullptr);
    ~HistoryWriter() override;

    QString filePath() const { return m_filePath; }

    // A visit; returns its key for retitle (never 0).
    qint64 record(const QString &url, const QString &title, qint64 visited);
    void retitle(qint64 key, const QString &title);
    void remove(const QList<qint64> &ids);
    void removeBetween(qint64 from, qint64 to);
    void clear();
    // Returns once everything posted before has been written or has failed.
    void flush();

    enum class State { Starting, Ready, Waiting, Off };
    Q_ENUM(State)
    State state() const { return m_state.load(); }

signals:
    // On the poster's thread: a text for the user, at most once per kind of fault.
    void notice(const QString &text);
    // Visits were written, changed or removed.
    void changed();
    // The file is open and readable (again, after a damaged one was replaced).
    void ready();

private:
    struct Operation
    {
        enum Kind { Add, Retitle, Remove, RemoveBetween, Clear } kind = Add;
        qint64 key = 0;
        HistoryVisit visit;
        QList<qint64> ids;
        qint64 from = 0;
        qint64 to = 0;
    };
    void post(Operation operation);
    void run();
    bool openFile(HistoryDatabase &db);
    // False when the batch must wait (the file is busy or full).
    bool apply(HistoryDatabase &db, QList<Operation> &batch);
    void tell(HistoryDatabase::Fault fault, const QString &text);
    static QString unsaved(const HistoryDatabase &db);

    const QString m_filePath;
    const int m_retentionDays;
    QThread *m_thread = nullptr;
    std::atomic<State> m_state{State::Starting};
    std::atomic<qint64> m_nextKey{1};

    QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_done;
    QList<Operation> m_waiting;  // guarded by m_mutex
    qint64 m_posted = 0;         // guarded by m_mutex
    qint64 m_written = 0;        // guarded by m_mutex
    bool m_flushNow = false;     // guarded by m_mutex
    bool m_stop = false;         // guarded by m_mutex

    // Used on the writer's thread only.
    QHash<qint64, qint64> m_idOfKey;
    QList<HistoryDatabase::Fault> m_told;
};
