#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// One visit of the browsing history: a page address, its title and when it was shown
// (milliseconds since the epoch, UTC).
struct HistoryVisit
{
    qint64 id = 0;
    QString url;
    QString title;
    qint64 visited = 0;
};

// The history's SQLite file through one Qt SQL connection, used only on the thread that
// made the object. Searching compares case-folded text, so "ÄRGER" finds "ärger".
// The file is bounded: visits older than the retention go, at most MaximumVisits are kept,
// addresses and titles are cut to a length, and SQLite itself refuses to grow the file past
// MaximumBytes (the oldest quarter is then dropped to make room).
class HistoryDatabase
{
public:
    static constexpr int SchemaVersion = 1;
    static constexpr qint64 MaximumBytes = 128LL * 1024 * 1024;
    static constexpr int MaximumVisits = 200000;
    static constexpr int MaximumUrlLength = 4096;
    static constexpr int MaximumTitleLength = 1024;
    // Suggestions are ranked among this many of the newest matching visits.
    static constexpr int SuggestionSample = 1000;
    // A suggestion for one or two characters comes from this many of the newest visits.
    static constexpr int ShortSuggestionScope = 10000;

    // connectionName must be unique in the process.
    explicit HistoryDatabase(const QString &connectionName);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase &) = delete;
    HistoryDatabase &operator=(const HistoryDatabase &) = delete;

    enum class Fault {
        None,
        Busy,          // another program holds the file: try again later
        Corrupt,       // not a database, or a damaged one
        FutureVersion, // written by a newer version of the program
        Full,          // the disk (or the file's bound) is full
        Unwritable,    // the folder or the file refuses writing
        Other
    };

    // Opens (creating when absent and forWriting) and sets up the file: WAL journal, the
    // tables. A reader never creates or changes the file.
    Fault open(const QString &filePath, bool forWriting);
    void close();
    bool isOpen() const;
    // The SQLite text of the last failure, for the user.
    QString lastError() const { return m_lastError; }

    // Writing, each in one transaction. add() returns the ids given, in order (empty on failure).
    QList<qint64> add(const QList<HistoryVisit> &visits, Fault *fault);
    Fault retitle(const QList<QPair<qint64, QString>> &titles);
    Fault remove(const QList<qint64> &ids);
    // Visits shown from `from` (included) to `to` (excluded).
    Fault removeBetween(qint64 from, qint64 to);
    Fault clear();
    // Drops visits older than cutoff and the oldest beyond MaximumVisits.
    Fault prune(qint64 cutoff);
    // Drops the oldest quarter of the visits (the file reached its bound).
    Fault dropOldest();

    // Reading. Newest first, at most limit visits. An empty text matches every visit. A text
    // of one or two characters is looked for among the newest `within` visits when within > 0.
    QList<HistoryVisit> search(const QString &text, int limit, Fault *fault = nullptr, int within = 0);
    QList<HistoryVisit> visitsBetween(qint64 from, qint64 to, int limit, Fault *fault = nullptr);
    // One visit (the latest) per address whose address or title holds text: addresses that
    // start with it first, then the most visited, then the most recent.
    QList<HistoryVisit> suggestions(const QString &text, int limit, Fault *fault = nullptr);
    qint64 count(Fault *fault = nullptr);

    // What searching compares: case-folded, composed text.
    static QString folded(const QString &text);
    // The address as a user reads it (percent-escapes and international names decoded).
    static QString readableUrl(const QString &url);

private:
    Fault faultOf(const QSqlError &error);
    // Ends the open transaction after a failed step, keeping none of it: error's fault.
    Fault abandon(QSqlDatabase &db, const QSqlError &error);
    // Commits the open transaction; one that cannot commit is abandoned.
    Fault commit(QSqlDatabase &db);
    Fault setUp(bool forWriting);
    Fault run(const QString &statement);
    QList<HistoryVisit> select(QSqlQuery &query, Fault *fault);

    QString m_connection;
    QString m_lastError;
    int m_lastCode = 0;
};
