#include "historydatabase.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

namespace {
// SQLite's primary result codes (the low byte of an extended one).
enum : int {
    SqliteError = 1,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoError = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteNotADatabase = 26,
};
// How long a statement waits for another connection's lock. The writer runs on its own
// thread, so it can wait; a reader on the window's thread must not.
constexpr int WriterBusyMs = 2000;
constexpr int ReaderBusyMs = 100;
constexpr int PageSize = 4096;
} // namespace

HistoryDatabase::HistoryDatabase(const QString &connectionName) : m_connection(connectionName) {}

HistoryDatabase::~HistoryDatabase() { close(); }

void HistoryDatabase::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool HistoryDatabase::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

QString HistoryDatabase::folded(const QString &text)
{
    // Never null: Qt binds a null text as SQL NULL, which matches nothing.
    const QString result = text.normalized(QString::NormalizationForm_C).toCaseFolded();
    return result.isNull() ? QStringLiteral("") : result;
}

QString HistoryDatabase::readableUrl(const QString &url)
{
    const QUrl parsed(url);
    return parsed.isValid() ? parsed.toDisplayString() : url;
}

HistoryDatabase::Fault HistoryDatabase::faultOf(const QSqlError &error)
{
    m_lastError = error.text();
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    m_lastCode = number ? code : -1;
    if (!number)
        return error.type() == QSqlError::NoError ? Fault::None : Fault::Other;
    switch (code) {
    case SqliteBusy:
    case SqliteLocked:
        return Fault::Busy;
    case SqliteCorrupt:
    case SqliteNotADatabase:
        return Fault::Corrupt;
    case SqliteFull:
        return Fault::Full;
    case SqliteReadOnly:
    case SqliteCantOpen:
        return Fault::Unwritable;
    case SqliteIoError:
    default:
        return Fault::Other;
    }
}

HistoryDatabase::Fault HistoryDatabase::run(const QString &statement)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (query.exec(statement))
        return Fault::None;
    return faultOf(query.lastError());
}

HistoryDatabase::Fault HistoryDatabase::open(const QString &filePath, bool forWriting)
{
    close();
    m_lastError.clear();
    if (!forWriting && !QFileInfo::exists(filePath))
        return Fault::Other;
    Fault fault = Fault::None;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(filePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(forWriting ? WriterBusyMs : ReaderBusyMs));
        if (!db.open()) {
            fault = faultOf(db.lastError());
            if (fault == Fault::None)
                fault = Fault::Other;
        }
    }
    if (fault != Fault::None) {
        close();
        return fault;
    }
    fault = setUp(forWriting);
    if (fault != Fault::None)
        close();
    return fault;
}

HistoryDatabase::Fault HistoryDatabase::setUp(bool forWriting)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // The first read of the file: a file that is not a database, or whose header makes no
    // sense, fails here.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        const Fault fault = faultOf(query.lastError());
        return fault == Fault::Other ? Fault::Corrupt : fault;
    }
    const int version = query.value(0).toInt();
    query.finish();
    // The program never writes a negative version: the header is noise.
    if (version < 0) {
        m_lastError = QStringLiteral("its header is damaged");
        return Fault::Corrupt;
    }
    if (version > SchemaVersion) {
        m_lastError = QStringLiteral("it was written by a newer version of the program");
        return Fault::FutureVersion;
    }
    if (!forWriting)
        return version == SchemaVersion ? Fault::None : Fault::Other;

    if (version == 0) {
        // Set before the first table: a file made without it can never shrink.
        for (const QString &statement : {QStringLiteral("PRAGMA page_size = %1").arg(PageSize),
                                         QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL")}) {
            if (const Fault fault = run(statement); fault != Fault::None)
                return fault;
        }
    }
    // WAL: a commit is one append, and a killed program loses no committed visit.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !query.next()) {
        const Fault fault = faultOf(query.lastError());
        return fault == Fault::Other && m_lastCode == SqliteError ? Fault::Corrupt : fault;
    }
    query.finish();
    const QStringList setUp = {
        QStringLiteral("PRAGMA synchronous = NORMAL"),
        QStringLiteral("PRAGMA max_page_count = %1").arg(MaximumBytes / PageSize),
        QStringLiteral("CREATE TABLE IF NOT EXISTS visits (id INTEGER PRIMARY KEY, url TEXT NOT NULL, "
                       "title TEXT NOT NULL DEFAULT '', visited INTEGER NOT NULL, folded TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS visits_by_time ON visits (visited)"),
    };
    for (const QString &statement : setUp) {
        // Setting up a file that opened fails with a plain error only when its content is
        // damaged ("unsupported file format", "malformed schema").
        if (const Fault fault = run(statement); fault != Fault::None)
            return fault == Fault::Other && m_lastCode == SqliteError ? Fault::Corrupt : fault;
    }
    // Written only when new: a file another program holds can still be opened for reading.
    if (version == 0) {
        if (const Fault fault = run(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion)); fault != Fault::None)
            return fault;
    }
    // A file that opens but is damaged inside shows it on the first full read of its pages.
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)")) || !query.next()) {
        const Fault fault = faultOf(query.lastError());
        return fault == Fault::Other ? Fault::Corrupt : fault;
    }
    if (query.value(0).toString() != QLatin1String("ok")) {
        m_lastError = query.value(0).toString();
        return Fault::Corrupt;
    }
    return Fault::None;
}

QList<qint64> HistoryDatabase::add(const QList<HistoryVisit> &visits, Fault *fault)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    *fault = Fault::None;
    if (!db.transaction()) {
        *fault = faultOf(db.lastError());
        return {};
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO visits (url, title, visited, folded) VALUES (?, ?, ?, ?)"));
    QList<qint64> ids;
    for (const HistoryVisit &visit : visits) {
        // Never null: Qt binds a null text as SQL NULL.
        const QString title = visit.title.isNull() ? QStringLiteral("") : visit.title.left(MaximumTitleLength);
        query.addBindValue(visit.url);
        query.addBindValue(title);
        query.addBindValue(visit.visited);
        query.addBindValue(folded(title + QLatin1Char('\n') + readableUrl(visit.url)));
        if (!query.exec()) {
            *fault = faultOf(query.lastError());
            db.rollback();
            return {};
        }
        ids.append(query.lastInsertId().toLongLong());
    }
    if (!db.commit()) {
        *fault = faultOf(db.lastError());
        db.rollback();
        return {};
    }
    return ids;
}

HistoryDatabase::Fault HistoryDatabase::retitle(const QList<QPair<qint64, QString>> &titles)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return faultOf(db.lastError());
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE visits SET title = ?, folded = ? || char(10) || ? WHERE id = ?"));
    QSqlQuery address(db);
    address.prepare(QStringLiteral("SELECT url FROM visits WHERE id = ?"));
    for (const auto &[id, text] : titles) {
        address.addBindValue(id);
        if (!address.exec()) {
            const Fault fault = faultOf(address.lastError());
            db.rollback();
            return fault;
        }
        if (!address.next())
            continue;
        const QString url = address.value(0).toString();
        address.finish();
        const QString title = text.isNull() ? QStringLiteral("") : text.left(MaximumTitleLength);
        query.addBindValue(title);
        query.addBindValue(folded(title));
        query.addBindValue(folded(readableUrl(url)));
        query.addBindValue(id);
        if (!query.exec()) {
            const Fault fault = faultOf(query.lastError());
            db.rollback();
            return fault;
        }
    }
    if (!db.commit()) {
        const Fault fault = faultOf(db.lastError());
        db.rollback();
        return fault;
    }
    return Fault::None;
}

HistoryDatabase::Fault HistoryDatabase::remove(const QList<qint64> &ids)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return faultOf(db.lastError());
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM visits WHERE id = ?"));
    for (qint64 id : ids) {
        query.addBindValue(id);
        if (!query.exec()) {
            const Fault fault = faultOf(query.lastError());
            db.rollback();
            return fault;
        }
    }
    if (!db.commit()) {
        const Fault fault = faultOf(db.lastError());
        db.rollback();
        return fault;
    }
    return Fault::None;
}

HistoryDatabase::Fault HistoryDatabase::removeBetween(qint64 from, qint64 to)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM visits WHERE visited >= ? AND visited < ?"));
    query.addBindValue(from);
    query.addBindValue(to);
    return query.exec() ? Fault::None : faultOf(query.lastError());
}

HistoryDatabase::Fault HistoryDatabase::clear()
{
    if (const Fault fault = run(QStringLiteral("DELETE FROM visits")); fault != Fault::None)
        return fault;
    // Cleared means gone from the disk too, not just marked free.
    run(QStringLiteral("PRAGMA incremental_vacuum"));
    run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return Fault::None;
}

HistoryDatabase::Fault HistoryDatabase::prune(qint64 cutoff)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM visits WHERE visited < ?"));
    query.addBindValue(cutoff);
    if (!query.exec())
        return faultOf(query.lastError());
    query.prepare(QStringLiteral("DELETE FROM visits WHERE id IN (SELECT id FROM visits "
                                 "ORDER BY visited DESC LIMIT -1 OFFSET ?)"));
    query.addBindValue(MaximumVisits);
    if (!query.exec())
        return faultOf(query.lastError());
    run(QStringLiteral("PRAGMA incremental_vacuum"));
    return Fault::None;
}

HistoryDatabase::Fault HistoryDatabase::dropOldest()
{
    const Fault fault = run(QStringLiteral("DELETE FROM visits WHERE id IN (SELECT id FROM visits "
                                           "ORDER BY visited LIMIT (SELECT count(*) / 4 + 1 FROM visits))"));
    if (fault == Fault::None)
        run(QStringLiteral("PRAGMA incremental_vacuum"));
    return fault;
}

QList<HistoryVisit> HistoryDatabase::select(QSqlQuery &query, Fault *fault)
{
    QList<HistoryVisit> visits;
    if (!query.exec()) {
        const Fault failed = faultOf(query.lastError());
        if (fault)
            *fault = failed;
        return visits;
    }
    while (query.next())
        visits.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toLongLong()});
    if (fault)
        *fault = Fault::None;
    return visits;
}

QList<HistoryVisit> HistoryDatabase::search(const QString &text, int limit, Fault *fault)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, url, title, visited FROM visits WHERE instr(folded, ?) > 0 "
                                 "ORDER BY visited DESC LIMIT ?"));
    query.addBindValue(folded(text));
    query.addBindValue(limit);
    return select(query, fault);
}

QList<HistoryVisit> HistoryDatabase::visitsBetween(qint64 from, qint64 to, int limit, Fault *fault)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, url, title, visited FROM visits WHERE visited >= ? AND visited < ? "
                                 "ORDER BY visited DESC LIMIT ?"));
    query.addBindValue(from);
    query.addBindValue(to);
    query.addBindValue(limit);
    return select(query, fault);
}

QList<HistoryVisit> HistoryDatabase::suggestions(const QString &text, int limit, Fault *fault)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    // folded is "title\naddress": an address that starts with the text, after its scheme
    // and an optional www., is what the user is typing out.
    query.prepare(QStringLiteral(
            "SELECT max(id), url, title, max(visited) FROM visits WHERE instr(folded, :text) > 0 GROUP BY url "
            "ORDER BY max(instr(folded, char(10) || :text) > 0 OR instr(folded, '://' || :text) > 0 "
            "OR instr(folded, '://www.' || :text) > 0) DESC, count(*) DESC, max(visited) DESC LIMIT :limit"));
    query.bindValue(QStringLiteral(":text"), folded(text));
    query.bindValue(QStringLiteral(":limit"), limit);
    return select(query, fault);
}

qint64 HistoryDatabase::count(Fault *fault)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM visits")) || !query.next()) {
        const Fault failed = faultOf(query.lastError());
        if (fault)
            *fault = failed;
        return 0;
    }
    if (fault)
        *fault = Fault::None;
    return query.value(0).toLongLong();
}
