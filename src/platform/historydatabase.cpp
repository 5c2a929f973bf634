#include "historydatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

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
    // SQLite makes a new file with the umask's mode, and its journal files with the mode
    // of the database: made here first, all of them are the user's alone.
    if (forWriting) {
        const int made = ::open(QFile::encodeName(filePath).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (made >= 0)
            ::close(made);
    }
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
    // A trigram index of the searched text finds a rare text without reading every visit.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'visits_text'")) || !query.next())
        return faultOf(query.lastError());
    const bool indexed = query.value(0).toInt() > 0;
    query.finish();
    for (const QString &statement : setUp) {
        // Setting up a file that opened fails with a plain error only when its content is
        // damaged ("unsupported file format", "malformed schema").
        if (const Fault fault = run(statement); fault != Fault::None)
            return fault == Fault::Other && m_lastCode == SqliteError ? Fault::Corrupt : fault;
    }
    if (!indexed) {
        const QStringList index = {
            QStringLiteral("CREATE VIRTUAL TABLE visits_text USING fts5(folded, content='visits', "
                           "content_rowid='id', tokenize='trigram')"),
            QStringLiteral("CREATE TRIGGER visits_added AFTER INSERT ON visits BEGIN "
                           "INSERT INTO visits_text (rowid, folded) VALUES (new.id, new.folded); END"),
            QStringLiteral("CREATE TRIGGER visits_removed AFTER DELETE ON visits BEGIN "
                           "INSERT INTO visits_text (visits_text, rowid, folded) VALUES ('delete', old.id, old.folded); END"),
            QStringLiteral("CREATE TRIGGER visits_changed AFTER UPDATE OF folded ON visits BEGIN "
                           "INSERT INTO visits_text (visits_text, rowid, folded) VALUES ('delete', old.id, old.folded); "
                           "INSERT INTO visits_text (rowid, folded) VALUES (new.id, new.folded); END"),
            QStringLiteral("INSERT INTO visits_text (visits_text) VALUES ('rebuild')"),
        };
        for (const QString &statement : index) {
            if (const Fault fault = run(statement); fault != Fault::None)
                return fault;
        }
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

HistoryDatabase::Fault HistoryDatabase::abandon(QSqlDatabase &db, const QSqlError &error)
{
    const Fault fault = faultOf(error);
    db.rollback();
    return fault;
}

HistoryDatabase::Fault HistoryDatabase::commit(QSqlDatabase &db)
{
    return db.commit() ? Fault::None : abandon(db, db.lastError());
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
            *fault = abandon(db, query.lastError());
            return {};
        }
        ids.append(query.lastInsertId().toLongLong());
    }
    *fault = commit(db);
    return *fault == Fault::None ? ids : QList<qint64>();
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
        if (!address.exec())
            return abandon(db, address.lastError());
        if (!address.next())
            continue;
        const QString url = address.value(0).toString();
        address.finish();
        const QString title = text.isNull() ? QStringLiteral("") : text.left(MaximumTitleLength);
        query.addBindValue(title);
        query.addBindValue(folded(title));
        query.addBindValue(folded(readableUrl(url)));
        query.addBindValue(id);
        if (!query.exec())
            return abandon(db, query.lastError());
    }
    return commit(db);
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
        if (!query.exec())
            return abandon(db, query.lastError());
    }
    return commit(db);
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

QList<HistoryVisit> HistoryDatabase::search(const QString &text, int limit, Fault *fault, int within)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    const QString wanted = folded(text);
    if (wanted.size() >= 3) {
        // The index holds trigrams: a text of three characters or more is a phrase of them,
        // which matches where the text stands whole. The latest visits have the highest ids,
        // so the newest matches come first and the rest are never read.
        QString phrase = wanted;
        phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
        query.prepare(QStringLiteral("SELECT id, url, title, visited FROM visits WHERE id IN "
                                     "(SELECT rowid FROM visits_text WHERE visits_text MATCH ? ORDER BY rowid DESC LIMIT ?) "
                                     "ORDER BY visited DESC"));
        query.addBindValue(QLatin1Char('"') + phrase + QLatin1Char('"'));
        query.addBindValue(limit);
        return select(query, fault);
    }
    // Shorter texts are mostly common ones: walking the visits newest first finds enough at
    // once. A rare one reads every visit, or the newest `within` when that is given. The
    // walk follows the ids, the table's own order, rather than the time index, which would
    // look every visit up again (a third of the time of a full walk).
    if (within > 0) {
        query.prepare(QStringLiteral("SELECT id, url, title, visited FROM (SELECT * FROM visits ORDER BY id DESC "
                                     "LIMIT ?) WHERE instr(folded, ?) > 0 ORDER BY visited DESC LIMIT ?"));
        query.addBindValue(within);
    } else {
        query.prepare(QStringLiteral("SELECT id, url, title, visited FROM (SELECT id, url, title, visited FROM visits "
                                     "WHERE instr(folded, ?) > 0 ORDER BY id DESC LIMIT ?) ORDER BY visited DESC"));
    }
    query.addBindValue(wanted);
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
    // Ranked among the newest matches only, so that a text found in every visit costs no
    // more than a rare one.
    // One or two letters typed are looked for among the latest visits only: the box must
    // answer each key at once.
    const QList<HistoryVisit> recent = search(text, SuggestionSample, fault, ShortSuggestionScope);
    const QString wanted = folded(text);
    struct Page
    {
        HistoryVisit latest;
        int visits = 0;
        bool typedOut = false;
    };
    QList<Page> pages;
    QHash<QString, int> pageOf;
    for (const HistoryVisit &visit : recent) {
        const auto found = pageOf.constFind(visit.url);
        if (found != pageOf.constEnd()) {
            ++pages[*found].visits;
            continue;
        }
        // folded is "title\naddress": an address that starts with the text, after its scheme
        // and an optional www., is what the user is typing out.
        QString address = folded(readableUrl(visit.url));
        bool typedOut = address.startsWith(wanted);
        const int scheme = address.indexOf(QLatin1String("://"));
        if (!typedOut && scheme > 0) {
            address = address.mid(scheme + 3);
            typedOut = address.startsWith(wanted)
                    || (address.startsWith(QLatin1String("www.")) && address.mid(4).startsWith(wanted));
        }
        pageOf.insert(visit.url, int(pages.size()));
        pages.append({visit, 1, typedOut});
    }
    std::stable_sort(pages.begin(), pages.end(), [](const Page &a, const Page &b) {
        if (a.typedOut != b.typedOut)
            return a.typedOut;
        if (a.visits != b.visits)
            return a.visits > b.visits;
        return a.latest.visited > b.latest.visited;
    });
    QList<HistoryVisit> best;
    for (const Page &page : std::as_const(pages)) {
        if (best.size() == limit)
            break;
        best.append(page.latest);
    }
    return best;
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
