/*
 * Tests the visit history from posting to reading back: visits handed to a HistoryWriter end up in
 * an SQLite file, and BrowsingHistory searches them there. Posting does not wait for the file, so
 * a test calls flush before it reads, or settled to let the writer leave its Starting state.
 * Destroying a BrowsingHistory writes what is pending, and several tests then open the same path
 * again. OtherProgram is a second connection that locks, alters or inspects the file from outside.
 * Where the file is unusable, posting goes on and a notice tells of it.
 */
#include "platform/browsinghistory.h"
#include "platform/historydatabase.h"
#include "platform/historywriter.h"
#include "platform/programsettings.h"
#include "filesizelimit.h"
#include "readonlyfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// 64 bits wide, since 31 * DayMs is 2,678,400,000, past the range of a 32-bit int.
constexpr qint64 DayMs = 24LL * 60 * 60 * 1000;

qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

QStringList urls(const QList<HistoryVisit> &visits)
{
    QStringList list;
    for (const HistoryVisit &visit : visits)
        list.append(visit.url);
    return list;
}

// Runs statements on a connection of the test's own, as another program would.
class OtherProgram
{
public:
    explicit OtherProgram(const QString &path)
    {
        // The connection name is fixed, so only one OtherProgram may exist at a time; a second
        // would take over the first one's entry in Qt's list. A failed open is kept in m_open and
        // makes run return false.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        m_open = db.open();
    }
    ~OtherProgram()
    {
        // The handle here is a temporary, gone before the next line: removeDatabase wants no
        // QSqlDatabase of that name left in use. The false keeps database() from opening the
        // connection again.
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    bool run(const QString &statement)
    {
        // Each call looks up the same connection, so a BEGIN in one call and the COMMIT in a later
        // one belong to one transaction.
        QSqlQuery query(QSqlDatabase::database(name(), false));
        return m_open && query.exec(statement);
    }
    QVariant value(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(name(), false));
        return m_open && query.exec(statement) && query.next() ? query.value(0) : QVariant();
    }

private:
    static QString name() { return QStringLiteral("other program"); }
    bool m_open = false;
};
} // namespace

class TestBrowsingHistory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordedAndRetitled();
    void search_data();
    void search();
    void suggestionsPreferWhatIsTypedOut();
    void survivesARestart();
    void deletions();
    void retention();
    void retentionSetting_data();
    void retentionSetting();
    void oldestDroppedAtTheBound();
    void damagedFileMovedAside_data();
    void damagedFileMovedAside();
    void newerVersionLeftAlone();
    void lockedFileWaits();
    void readOnlyFolderMeansNoHistory();
    void fullDiskNeverStopsThePoster();
    void killLosesAtMostTheLastSecond();

private:
    std::unique_ptr<BrowsingHistory> start(int retentionDays = BrowsingHistory::DefaultRetentionDays)
    {
        auto history = std::make_unique<BrowsingHistory>(m_path, retentionDays);
        return history;
    }
    // Waits until the writer has opened the file (or given up on it).
    static bool settled(BrowsingHistory &history)
    {
        // Runs the event loop while it polls, for at most 10 seconds. True means only that
        // Starting is over, be it as Ready or as Off, so a caller that cares checks the state as
        // well.
        return QTest::qWaitFor([&] { return history.writer().state() != HistoryWriter::State::Starting; }, 10000);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestBrowsingHistory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The pellisto folder does not exist yet. Tests that place a file there themselves create it
    // with mkpath; the others leave that to the history.
    m_path = m_dir->filePath(QStringLiteral("pellisto/history.sqlite"));
}

void TestBrowsingHistory::cleanup() { m_dir.reset(); }

void TestBrowsingHistory::recordedAndRetitled()
{
    auto history = start();
    QSignalSpy changed(history.get(), &BrowsingHistory::changed);
    const qint64 at = now();
    const qint64 key = history->writer().record(QStringLiteral("http://127.0.0.1/a"), QString(), at);
    history->writer().record(QStringLiteral("http://127.0.0.1/b"), QStringLiteral("Bee"), at + 1);
    // A title that comes after the visit was written replaces the empty one.
    history->writer().flush();
    history->writer().retitle(key, QStringLiteral("Late title"));
    history->writer().flush();
    QTRY_VERIFY(changed.count() >= 2);

    const QList<HistoryVisit> visits = history->search(QString(), 10);
    QCOMPARE(urls(visits), QStringList({"http://127.0.0.1/b", "http://127.0.0.1/a"}));
    QCOMPARE(visits.at(0).title, QStringLiteral("Bee"));
    QCOMPARE(visits.at(1).title, QStringLiteral("Late title"));
    QCOMPARE(visits.at(1).visited, at);
    QVERIFY(history->firstNotice().isEmpty());
    // The new title is searched, the empty one is gone.
    QCOMPARE(urls(history->search(QStringLiteral("late"), 10)), QStringList{"http://127.0.0.1/a"});
}

void TestBrowsingHistory::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // These must match the five addresses that search() records, and the lists go newest first:
    // quotes, german, greek, cafe, example.
    const QString example = QStringLiteral("https://example.org/Reports/2024");
    const QString cafe = QStringLiteral("https://lunch.example/caf%C3%A9/men%C3%BC");
    const QString greek = QStringLiteral("http://127.0.0.1/greek");
    const QString german = QStringLiteral("file:///home/user/notes.html");
    const QString quotes = QStringLiteral("http://127.0.0.1/quotes");
    QTest::newRow("address part") << "example.org" << QStringList{example};
    QTest::newRow("address, other case") << "REPORTS/2024" << QStringList{example};
    QTest::newRow("title word") << "quarterly" << QStringList{example};
    QTest::newRow("title, other case") << "QUARTERLY RESULTS" << QStringList{example};
    QTest::newRow("loopback address") << "127.0.0.1" << QStringList{quotes, greek};
    // %C3%BC is the escaped UTF-8 of ü, so the search has to look at the decoded address. The next
    // rows need case folding beyond ASCII, which SQLite's own LIKE does not do by default.
    QTest::newRow("escaped address as read") << "menü" << QStringList{cafe};
    QTest::newRow("escaped address, other case") << "CAFÉ" << QStringList{cafe};
    QTest::newRow("non-ASCII title, other case") << "ΣΟΦΊΑ" << QStringList{greek};
    QTest::newRow("umlaut title, other case") << "ÄRGER" << QStringList{german};
    QTest::newRow("in every visit") << "e" << QStringList{quotes, german, greek, cafe, example};
    QTest::newRow("two letters") << "ÄR" << QStringList{german};
    QTest::newRow("nothing") << "nowhere" << QStringList();
    QTest::newRow("no text: every visit") << "" << QStringList{quotes, german, greek, cafe, example};
    QTest::newRow("quote marks") << "SAID \"YES\"" << QStringList{quotes};
    // The quote mark is part of the text looked for, as in the title He said "yes", and must not
    // be taken for query syntax.
    QTest::newRow("an unclosed quote mark") << "\"yes" << QStringList{quotes};
    // No visit holds these three characters in a row. An apostrophe put straight into a statement
    // would end its string there, so the text has to reach SQL as data.
    QTest::newRow("SQL's own characters") << "%_'" << QStringList();
}

void TestBrowsingHistory::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    auto history = start();
    const qint64 at = now() - 1000;
    HistoryWriter &writer = history->writer();
    writer.record(QStringLiteral("https://example.org/Reports/2024"), QStringLiteral("Quarterly Results"), at);
    writer.record(QStringLiteral("https://lunch.example/caf%C3%A9/men%C3%BC"), QStringLiteral("Lunch"), at + 1);
    writer.record(QStringLiteral("http://127.0.0.1/greek"), QStringLiteral("σοφία και γνώση"), at + 2);
    writer.record(QStringLiteral("file:///home/user/notes.html"), QStringLiteral("Ärger mit den Notizen"), at + 3);
    writer.record(QStringLiteral("http://127.0.0.1/quotes"), QStringLiteral("He said \"yes\""), at + 4);
    writer.flush();
    QCOMPARE(urls(history->search(text, 100)), found);
}

void TestBrowsingHistory::suggestionsPreferWhatIsTypedOut()
{
    auto history = start();
    HistoryWriter &writer = history->writer();
    const qint64 at = now() - 10000;
    // "news" in a title only, visited most.
    for (int i = 0; i < 3; ++i)
        writer.record(QStringLiteral("http://127.0.0.1/daily"), QStringLiteral("Daily news"), at + i);
    writer.record(QStringLiteral("https://www.news.example/"), QStringLiteral("Front page"), at + 10);
    // Visited once, but later than /daily (at + 5 against at + 2): by time alone it would come
    // first, so the count of three visits has to decide.
    writer.record(QStringLiteral("http://127.0.0.1/old"), QStringLiteral("Old news"), at + 5);
    writer.flush();
    const QList<HistoryVisit> found = history->suggestions(QStringLiteral("NEWS"), 8);
    // The address that starts with it first; then the most visited; one entry per address.
    QCOMPARE(urls(found), QStringList({"https://www.news.example/", "http://127.0.0.1/daily", "http://127.0.0.1/old"}));
    QCOMPARE(urls(history->suggestions(QStringLiteral("news"), 2)).size(), 2);
}

void TestBrowsingHistory::survivesARestart()
{
    const qint64 at = now();
    {
        auto history = start();
        // There is no flush here: closing the history at the end of the block has to write the
        // visit.
        history->writer().record(QStringLiteral("http://127.0.0.1/kept"), QStringLiteral("Kept"), at);
    }
    auto again = start();
    QVERIFY(settled(*again));
    const QList<HistoryVisit> visits = again->search(QString(), 10);
    QCOMPARE(urls(visits), QStringList{"http://127.0.0.1/kept"});
    QCOMPARE(visits.at(0).title, QStringLiteral("Kept"));
    QCOMPARE(visits.at(0).visited, at);
}

void TestBrowsingHistory::deletions()
{
    auto history = start();
    HistoryWriter &writer = history->writer();
    // Local midnight. Yesterday comes from addDays and not from subtracting DayMs, as a day lasts
    // 23 or 25 hours when the clocks change.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const qint64 midnight = today.toMSecsSinceEpoch();
    const qint64 yesterday = today.addDays(-1).toMSecsSinceEpoch();
    writer.record(QStringLiteral("http://127.0.0.1/y1"), QStringLiteral("Y1"), yesterday + 1000);
    // One millisecond before midnight is still yesterday and midnight itself is today, which puts
    // a visit on each side of the bound used below.
    writer.record(QStringLiteral("http://127.0.0.1/y2"), QStringLiteral("Y2"), midnight - 1);
    writer.record(QStringLiteral("http://127.0.0.1/t1"), QStringLiteral("T1"), midnight);
    writer.record(QStringLiteral("http://127.0.0.1/t2"), QStringLiteral("T2"), midnight + 2000);
    writer.record(QStringLiteral("http://127.0.0.1/t3"), QStringLiteral("T3"), midnight + 3000);
    writer.flush();

    QList<HistoryVisit> visits = history->search(QStringLiteral("/t2"), 10);
    QCOMPARE(visits.size(), 1);
    writer.remove({visits.at(0).id});
    writer.flush();
    QCOMPARE(urls(history->search(QString(), 10)),
             QStringList({"http://127.0.0.1/t3", "http://127.0.0.1/t1", "http://127.0.0.1/y2", "http://127.0.0.1/y1"}));

    // A whole day: its first and last millisecond go, the days beside it stay.
    writer.removeBetween(yesterday, midnight);
    writer.flush();
    // The start of the removed range is included and its end is not: y2 at midnight - 1 went, t1
    // at midnight stayed. The upper bound here lies a day ahead, since just past midnight t3 may
    // still be in the future.
    QCOMPARE(urls(history->visitsBetween(0, now() + DayMs, 10)),
             QStringList({"http://127.0.0.1/t3", "http://127.0.0.1/t1"}));

    writer.clear();
    writer.flush();
    QVERIFY(history->search(QString(), 10).isEmpty());
    // Cleared from the file too, not only from what is shown.
    history.reset();
    OtherProgram other(m_path);
    QCOMPARE(other.value(QStringLiteral("SELECT count(*) FROM visits")).toInt(), 0);
}

void TestBrowsingHistory::retention()
{
    const qint64 at = now();
    {
        auto history = start(30);
        HistoryWriter &writer = history->writer();
        // 31 and 29 days stand a full day to either side of the 30-day bound, so the time the test
        // takes cannot tip the result.
        writer.record(QStringLiteral("http://127.0.0.1/old"), QStringLiteral("Old"), at - 31 * DayMs);
        writer.record(QStringLiteral("http://127.0.0.1/recent"), QStringLiteral("Recent"), at - 29 * DayMs);
        writer.record(QStringLiteral("http://127.0.0.1/now"), QStringLiteral("Now"), at);
    }
    // Visits past the retention go when the history opens.
    auto history = start(30);
    QVERIFY(settled(*history));
    QCOMPARE(urls(history->search(QString(), 10)), QStringList({"http://127.0.0.1/now", "http://127.0.0.1/recent"}));
    history.reset();
    // The retention given at opening counts, not the one in force when a visit was recorded: the
    // visit of 29 days ago goes now.
    auto shorter = start(1);
    QVERIFY(settled(*shorter));
    QCOMPARE(urls(shorter->search(QString(), 10)), QStringList{"http://127.0.0.1/now"});
}

void TestBrowsingHistory::retentionSetting_data()
{
    QTest::addColumn<QByteArray>("stored"); // the settings value as JSON, empty for none
    QTest::addColumn<int>("days");
    QTest::newRow("none") << QByteArray() << 90;
    QTest::newRow("a week") << QByteArray("7") << 7;
    // The longest term accepted. One day more is not cut to 3650 but gives the default of 90, as
    // do zero and negative numbers.
    QTest::newRow("ten years") << QByteArray("3650") << 3650;
    QTest::newRow("too long") << QByteArray("3651") << 90;
    QTest::newRow("zero") << QByteArray("0") << 90;
    QTest::newRow("negative") << QByteArray("-5") << 90;
    // Not rounded to 1; likewise the string and the boolean below are not converted to numbers.
    QTest::newRow("fraction") << QByteArray("1.5") << 90;
    QTest::newRow("text") << QByteArray("\"30\"") << 90;
    QTest::newRow("true") << QByteArray("true") << 90;
}

void TestBrowsingHistory::retentionSetting()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, days);
    const QString file = m_dir->filePath(QStringLiteral("settings.json"));
    // With no value stored there is no settings file at all. Otherwise the raw JSON goes in as it
    // stands, so "30" remains a string, and the block closes the file before it is read.
    if (!stored.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("{\"version\": 1, \"settings\": {\"historyDays\": " + stored + "}}");
    }
    QCOMPARE(BrowsingHistory::retentionDays(ProgramSettings(file)), days);
}

void TestBrowsingHistory::oldestDroppedAtTheBound()
{
    HistoryDatabase db(QStringLiteral("bound"));
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QCOMPARE(db.open(m_path, true), HistoryDatabase::Fault::None);
    QList<HistoryVisit> visits;
    for (int i = 0; i < 8; ++i)
        visits.append({0, QStringLiteral("http://127.0.0.1/%1").arg(i), QString(), 1000 + i});
    HistoryDatabase::Fault fault;
    QCOMPARE(db.add(visits, &fault).size(), 8);
    // The times 1000 to 1007 make /0 the oldest. One call takes away /0, /1 and /2 and leaves the
    // five newest.
    QCOMPARE(db.dropOldest(), HistoryDatabase::Fault::None);
    QCOMPARE(urls(db.search(QString(), 10)),
             QStringList({"http://127.0.0.1/7", "http://127.0.0.1/6", "http://127.0.0.1/5", "http://127.0.0.1/4",
                          "http://127.0.0.1/3"}));
    // Over-long titles are cut.
    QCOMPARE(db.add({{0, QStringLiteral("http://127.0.0.1/long"), QString(5000, QLatin1Char('t')), 5000}}, &fault).size(), 1);
    QCOMPARE(db.search(QStringLiteral("/long"), 1).at(0).title.size(), HistoryDatabase::MaximumTitleLength);
}

void TestBrowsingHistory::damagedFileMovedAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a database") << QByteArray("this is no database, just some text\n").repeated(200);
    // A real header with pages of noise after it.
    QByteArray header("SQLite format 3\0", 16);
    header += QByteArray::fromHex("1000010100402020000000020000000a");
    header += QByteArray(4096 * 10 - header.size(), '\xa5');
    QTest::newRow("damaged pages") << header;
    // A real history whose later pages were overwritten: its header and schema still read.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("history.sqlite"));
    {
        HistoryDatabase db(QStringLiteral("to damage"));
        db.open(path, true);
        QList<HistoryVisit> visits;
        // Enough visits to carry the file past the eight pages asked for below; a smaller file
        // would be left undamaged.
        for (int i = 0; i < 2000; ++i)
            visits.append({0, QStringLiteral("http://127.0.0.1/page/%1").arg(i), QStringLiteral("Page %1").arg(i), 1000 + i});
        HistoryDatabase::Fault fault;
        db.add(visits, &fault);
        // Brings the write-ahead log into the main file, since only that file is read below. Both
        // connections close at the end of the block, before the read.
        OtherProgram checkpoint(path);
        checkpoint.run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QFile written(path);
    QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    if (bytes.size() > 4096 * 8) {
        // The first four pages, 16384 bytes, stay whole. After them each byte becomes the low
        // eight bits of i * 7: 0 at 16384, 7 at 16385 and so on.
        for (qsizetype i = 4096 * 4; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
    }
    QTest::newRow("real history, pages overwritten") << bytes;
}

void TestBrowsingHistory::damagedFileMovedAside()
{
    QFETCH(QByteArray, content);
    QVERIFY(content.size() > 4096);
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    file.close();

    auto history = start();
    QSignalSpy notices(history.get(), &BrowsingHistory::notice);
    QVERIFY(settled(*history));
    // Damage does not switch the history off: a new file takes the place of the old one.
    QCOMPARE(history->writer().state(), HistoryWriter::State::Ready);
    QTRY_COMPARE(notices.count(), 1);
    const QString text = notices.at(0).at(0).toString();
    QVERIFY2(text.contains(QLatin1String("damaged")), qPrintable(text));
    // Moved aside with its bytes, and named in the notice.
    // Its journal, if it had one, went along with it.
    QStringList aside = QDir(QFileInfo(m_path).absolutePath())
                                .entryList({QStringLiteral("history.sqlite.damaged-*")}, QDir::Files);
    // SQLite gives the endings -wal and -shm to a database's companion files; the pattern matches
    // them too, so they go before the count.
    aside.removeIf([](const QString &name) { return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")); });
    QCOMPARE(aside.size(), 1);
    QVERIFY(text.contains(aside.at(0)));
    QFile kept(QFileInfo(m_path).absolutePath() + QLatin1Char('/') + aside.at(0));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    // The new history works.
    history->writer().record(QStringLiteral("http://127.0.0.1/after"), QString(), now());
    history->writer().flush();
    QCOMPARE(urls(history->search(QString(), 10)), QStringList{"http://127.0.0.1/after"});
    QCOMPARE(history->firstNotice(), text);
    // Told once: the next start finds a good file.
    history.reset();
    auto again = start();
    QSignalSpy againNotices(again.get(), &BrowsingHistory::notice);
    QVERIFY(settled(*again));
    QCOMPARE(urls(again->search(QString(), 10)), QStringList{"http://127.0.0.1/after"});
    QCOMPARE(againNotices.count(), 0);
}

void TestBrowsingHistory::newerVersionLeftAlone()
{
    {
        auto history = start();
        history->writer().record(QStringLiteral("http://127.0.0.1/a"), QString(), now());
    }
    {
        OtherProgram newer(m_path);
        // user_version is a number in the file header that SQLite leaves to the application; 7 has
        // to be above what this history knows.
        QVERIFY(newer.run(QStringLiteral("PRAGMA user_version = 7")));
    }
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Taken after the version was changed, so that any byte the history writes from here on shows
    // in the last comparison.
    const QByteArray before = file.readAll();
    file.close();

    auto history = start();
    QSignalSpy notices(history.get(), &BrowsingHistory::notice);
    QVERIFY(settled(*history));
    QCOMPARE(history->writer().state(), HistoryWriter::State::Off);
    // In the Off state posting and flushing still return, the visits are dropped, and both
    // together bring no more than one notice.
    history->writer().record(QStringLiteral("http://127.0.0.1/b"), QString(), now());
    history->writer().record(QStringLiteral("http://127.0.0.1/c"), QString(), now());
    history->writer().flush();
    QVERIFY(history->search(QString(), 10).isEmpty());
    QTRY_COMPARE(notices.count(), 1);
    QVERIFY(notices.at(0).at(0).toString().contains(QLatin1String("newer version")));
    history.reset();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestBrowsingHistory::lockedFileWaits()
{
    {
        auto history = start();
        history->writer().record(QStringLiteral("http://127.0.0.1/before"), QString(), now() - 10);
    }
    OtherProgram other(m_path);
    QVERIFY(other.run(QStringLiteral("BEGIN EXCLUSIVE")));
    auto history = start();
    QSignalSpy changed(history.get(), &BrowsingHistory::changed);
    QVERIFY(settled(*history));
    // The poster goes on while the file is held; what it posted waits.
    history->writer().record(QStringLiteral("http://127.0.0.1/while-locked"), QStringLiteral("Held"), now());
    // Has to return although the visit cannot be written yet: the COMMIT that frees the file comes
    // after it on this thread, so waiting here for the write would never end.
    history->writer().flush();
    QVERIFY(other.run(QStringLiteral("COMMIT")));
    // Nothing is posted again after the COMMIT: the writer has to get the held visit into the file
    // by itself, within 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(urls(history->search(QString(), 10)).contains(QStringLiteral("http://127.0.0.1/while-locked")),
                             10000);
    QCOMPARE(urls(history->search(QString(), 10)),
             QStringList({"http://127.0.0.1/while-locked", "http://127.0.0.1/before"}));
}

void TestBrowsingHistory::readOnlyFolderMeansNoHistory()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    // Declared before the history and so destroyed after it: the folder stays read-only until the
    // history has closed.
    ReadOnlyFolder readOnly(folder);
    // Permissions do not bind every account, the Unix superuser for one; the test would then prove
    // nothing.
    if (!readOnly.isReadOnly())
        QSKIP("this system does not let a folder be made read-only");
    auto history = start();
    QSignalSpy notices(history.get(), &BrowsingHistory::notice);
    QVERIFY(settled(*history));
    QCOMPARE(history->writer().state(), HistoryWriter::State::Off);
    for (int i = 0; i < 3; ++i)
        history->writer().record(QStringLiteral("http://127.0.0.1/%1").arg(i), QString(), now());
    history->writer().flush();
    QVERIFY(history->search(QString(), 10).isEmpty());
    QTRY_COMPARE(notices.count(), 1);
    QVERIFY(notices.at(0).at(0).toString().startsWith(QLatin1String("History is off")));
    QVERIFY(!QFileInfo::exists(m_path));
}

void TestBrowsingHistory::fullDiskNeverStopsThePoster()
{
    auto history = start();
    QVERIFY(settled(*history));
    history->writer().record(QStringLiteral("http://127.0.0.1/first"), QString(), now());
    history->writer().flush();
    QSignalSpy notices(history.get(), &BrowsingHistory::notice);
    {
        // No file of the process may grow: the next pages' visits cannot be written.
        FileSizeLimit limit(4096);
        QVERIFY(limit.isValid());
        for (int i = 0; i < 50; ++i)
            history->writer().record(QStringLiteral("http://127.0.0.1/%1/").arg(i) + QString(2000, QLatin1Char('x')),
                                     QString(), now());
        history->writer().flush();
        // Waited for inside the block: once the limit is lifted a write could succeed, and there
        // would be nothing to tell.
        QTRY_COMPARE(notices.count(), 1);
    }
    // Room again: the history goes on.
    history->writer().record(QStringLiteral("http://127.0.0.1/later"), QString(), now() + 1);
    history->writer().flush();
    QTRY_VERIFY(urls(history->search(QString(), 100)).contains(QStringLiteral("http://127.0.0.1/later")));
    QVERIFY(urls(history->search(QString(), 100)).contains(QStringLiteral("http://127.0.0.1/first")));
    QCOMPARE(notices.count(), 1);
}

void TestBrowsingHistory::killLosesAtMostTheLastSecond()
{
    // A process of its own, because the kill has to strike without destructors or a last flush
    // being run.
    QProcess child;
    child.setProgram(QStringLiteral(PELLISTO_BINARY_DIR "/bin/history_kill_child"));
    child.setArguments({m_path});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QVERIFY(child.waitForStarted());
    // Each line: a visit's number and time, printed once it was posted.
    QList<QPair<int, qint64>> posted;
    QByteArray buffer;
    // The child sleeps 5 ms after each visit, so 400 lines take about two seconds or more, and at
    // most some 200 of them fall in the last one.
    while (posted.size() < 400) {
        QVERIFY(child.waitForReadyRead(10000));
        buffer += child.readAllStandardOutput();
        // A read may end in the middle of a line; the rest waits in buffer for the next one.
        while (buffer.contains('\n')) {
            const int end = buffer.indexOf('\n');
            const QList<QByteArray> parts = buffer.left(end).split(' ');
            buffer.remove(0, end + 1);
            QCOMPARE(parts.size(), 2);
            posted.append({parts.at(0).toInt(), parts.at(1).toLongLong()});
        }
    }
    const qint64 killedAt = now();
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    auto history = start();
    QVERIFY(settled(*history));
    QCOMPARE(history->writer().state(), HistoryWriter::State::Ready);
    const QStringList kept = urls(history->search(QString(), 100000));
    int expected = 0;
    for (const auto &[number, at] : posted) {
        // These may be lost. With a kill at 5000, times from 4000 on are passed over and a visit
        // at 3999 has to be there.
        if (at >= killedAt - 1000)
            continue;
        ++expected;
        QVERIFY2(kept.contains(QStringLiteral("http://127.0.0.1/visit/%1").arg(number)), qPrintable(QString::number(number)));
    }
    // Guards the loop: had it passed over nearly everything, it would have proved nothing. About
    // 200 visits are old enough.
    QVERIFY(expected > 100);
}

QTEST_GUILESS_MAIN(TestBrowsingHistory)
#include "tst_browsinghistory.moc"
