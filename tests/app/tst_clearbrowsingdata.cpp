/*
 * Clears browsing data of several kinds and checks what goes and what stays, judging cookies from
 * the server's side. One page sets a cookie and fetches /stored, another fetches /seen with the
 * cookies it can read; visit() waits for such a request and cookieSeen() reads the latest one. The
 * browser, the server and the cookies live on from one test or table row to the next, so a test
 * that needs a cookie stores it first. storedDataGoesAtTheNextStart needs no browser and works on
 * files in folders of its own.
 */
#include "app/clearbrowsingdata.h"
#include "app/clearbrowsingdatawindow.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "loopbackhttpserver.h"
#include "platform/browsinghistory.h"
#include "platform/enginestorage.h"
#include "platform/historywriter.h"
#include "testdrives.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
constexpr int LoadTimeout = 30000;
// Stores a one-day cookie, then reports /stored.
const QByteArray StoringPage = "<!DOCTYPE html><html><body><script>"
                               "document.cookie = 'kept=yes; max-age=86400; path=/'; fetch('/stored');"
                               "</script></body></html>";
// Puts the cookies into the query of a request, where the server's list of paths can show them.
// With kept=yes the page asks for /seen?kept%3Dyes, without a cookie for /seen? alone.
const QByteArray SeeingPage = "<!DOCTYPE html><html><body><script>"
                              "fetch('/seen?' + encodeURIComponent(document.cookie));"
                              "</script></body></html>";

} // namespace

// QTest holds table values as QVariant, so addColumn and QFETCH need these types declared to the
// metatype system.
Q_DECLARE_METATYPE(ClearBrowsingData::Range)
Q_DECLARE_METATYPE(ClearBrowsingData::Kinds)

// History > Clear Browsing Data with the real engine: each kind removes what it names, in
// the range chosen where the engine keeps dates, and leaves the rest.
class TestClearBrowsingData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clearsWhatItNames_data();
    void clearsWhatItNames();
    void storedDataGoesAtTheNextStart_data();
    void storedDataGoesAtTheNextStart();
    void oneSitesCookiesGo();

private:
    // Loads path and waits until the server sees report; the request count of it then.
    bool visit(const QString &path, const QString &report, const QString &host = QStringLiteral("127.0.0.1"));
    bool cookieSeen(const QString &host = QStringLiteral("127.0.0.1"));

    TestDrives m_drives;
    LoopbackHttpServer m_server;
    // Declared last and so destroyed first, before the server it loads from and the folders in
    // m_drives.
    std::unique_ptr<WebBrowser> m_browser;
};

void TestClearBrowsingData::initTestCase()
{
    QVERIFY(m_drives.isValid());
    QVERIFY(m_server.listen());
    m_server.setPage(QStringLiteral("/store"), StoringPage);
    m_server.setPage(QStringLiteral("/see"), SeeingPage);
    // Answers the fetch in StoringPage. /seen gets no page, since its request is what counts and
    // not the reply.
    m_server.setPage(QStringLiteral("/stored"), "ok");
    m_browser.reset(WebBrowserFactory::create(nullptr));
    QVERIFY(m_browser);
    m_browser->resize(400, 300);
    m_browser->show();
}

bool TestClearBrowsingData::visit(const QString &path, const QString &report, const QString &host)
{
    // Requests up to here belong to earlier visits. Without this mark an old /stored would end the
    // wait below at once.
    const qsizetype before = m_server.requestedPaths().size();
    QUrl address = m_server.url(path);
    address.setHost(host);
    if (!m_browser->Navigate(address.toString()))
        return false;
    // The page has reported and its load has ended: the next navigation starts afresh.
    return runEventLoopUntil(
            [&] {
                // Compared by prefix because /seen arrives with a query. The page's own path does
                // not match its report: /store does not start with /stored, nor /see with /seen.
                const QStringList paths = m_server.requestedPaths().mid(before);
                return !m_browser->Busy()
                       && std::any_of(paths.begin(), paths.end(), [&](const QString &p) { return p.startsWith(report); });
            },
            LoadTimeout);
}

bool TestClearBrowsingData::cookieSeen(const QString &host)
{
    if (!visit(QStringLiteral("/see"), QStringLiteral("/seen"), host))
        return false;
    // The visit succeeded, so the list holds at least one /seen and constLast() has an element:
    // the one just made, not that of an earlier check.
    return m_server.requestedPaths().filter(QStringLiteral("/seen")).constLast().contains(QStringLiteral("kept"));
}

void TestClearBrowsingData::clearsWhatItNames_data()
{
    using namespace ClearBrowsingData;
    QTest::addColumn<Range>("range");
    QTest::addColumn<Kinds>("kinds");
    // Of the visits 10 minutes, 2 hours and 3 days ago, the ones left.
    QTest::addColumn<QStringList>("historyLeft");
    QTest::addColumn<bool>("cookieLeft");
    const QStringList all{"/3-days", "/2-hours", "/10-minutes"};
    QTest::newRow("history, the last hour") << Range::LastHour << Kinds(History) << QStringList{"/3-days", "/2-hours"}
                                            << true;
    QTest::newRow("history, everything") << Range::Everything << Kinds(History) << QStringList() << true;
    QTest::newRow("cookies, whatever the range") << Range::LastHour << Kinds(CookiesAndSiteData) << all << false;
    QTest::newRow("cached pages") << Range::Today << Kinds(CachedPages) << all << true;
    QTest::newRow("all of it") << Range::Everything << Kinds(History | CookiesAndSiteData | CachedPages)
                               << QStringList() << false;
    // Even the widest range removes nothing when no kind is set.
    QTest::newRow("nothing chosen") << Range::Everything << Kinds() << all << true;
}

void TestClearBrowsingData::clearsWhatItNames()
{
    QFETCH(ClearBrowsingData::Range, range);
    QFETCH(ClearBrowsingData::Kinds, kinds);
    QFETCH(QStringList, historyLeft);
    QFETCH(bool, cookieLeft);

    // A new database for each row, so visits recorded for one row never count in another. Declared
    // before the history, the folder outlives it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    BrowsingHistory history(folder.filePath(QStringLiteral("history.sqlite")));
    // One moment serves both for the ages and for clear(), so the time the page loads take cannot
    // move a visit across the limit. For the last hour, 600 seconds is inside and 7200 outside.
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto &[path, age] : {std::pair{"/3-days", 3 * 24 * 3600}, std::pair{"/2-hours", 2 * 3600},
                                    std::pair{"/10-minutes", 600}})
        history.writer().record(QLatin1String(path), QStringLiteral("Page"), now.addSecs(-age).toMSecsSinceEpoch());
    QVERIFY(visit(QStringLiteral("/store"), QStringLiteral("/stored")));
    // The cookie has to be there before the clearing, or its absence afterwards would prove
    // nothing.
    QVERIFY(cookieSeen());
    const ClearBrowsingData::Outcome outcome =
            ClearBrowsingData::clear(range, kinds, &history, nullptr, m_drives.stateHome(), now);
    QCOMPARE(outcome.problem, QString());

    history.writer().flush();
    QStringList left;
    for (const HistoryVisit &each : history.visitsBetween(0, now.addDays(1).toMSecsSinceEpoch(), 100))
        left << each.url;
    left.sort();
    historyLeft.sort();
    QCOMPARE(left, historyLeft);
    QCOMPARE(cookieSeen(), cookieLeft);
    // What goes at the next start is marked for it.
    QCOMPARE(EngineStorage::clearAsked(EngineStorage::Kind::SiteData),
             kinds.testFlag(ClearBrowsingData::CookiesAndSiteData));
    QCOMPARE(EngineStorage::clearAsked(EngineStorage::Kind::Cache), kinds.testFlag(ClearBrowsingData::CachedPages));
    // The next row starts from what this one left.
    QFile::remove(m_drives.dataHome() + QStringLiteral("/pellisto/clear-site-data"));
    QFile::remove(m_drives.dataHome() + QStringLiteral("/pellisto/clear-cache"));
}

// What sites stored besides cookies, and the cached pages, go when the program next
// starts, before the engine opens them; once, and only what was asked for.
void TestClearBrowsingData::storedDataGoesAtTheNextStart_data()
{
    QTest::addColumn<bool>("siteData");
    QTest::addColumn<bool>("cache");
    QTest::newRow("site data") << true << false;
    QTest::newRow("cached pages") << false << true;
    QTest::newRow("both") << true << true;
    QTest::newRow("neither") << false << false;
}

void TestClearBrowsingData::storedDataGoesAtTheNextStart()
{
    QFETCH(bool, siteData);
    QFETCH(bool, cache);
    TestDrives drives;
    const QString stored = EngineStorage::storageFolder() + QStringLiteral("/Local Storage/leveldb/000003.log");
    const QString cached = EngineStorage::cacheFolder() + QStringLiteral("/Cache/Cache_Data/index");
    // Checked before anything is written or cleared: both folders must lie in this test's own
    // drives, because clearWhatWasAsked() deletes what it finds there.
    QVERIFY(stored.startsWith(drives.dataHome()) && cached.startsWith(drives.cacheHome()));
    QVERIFY(drives.writeFile(stored, "what a site stored"));
    QVERIFY(drives.writeFile(cached, "a cached page"));
    if (siteData)
        QCOMPARE(EngineStorage::askToClear(EngineStorage::Kind::SiteData), QString());
    if (cache)
        QCOMPARE(EngineStorage::askToClear(EngineStorage::Kind::Cache), QString());

    EngineStorage::clearWhatWasAsked();
    QCOMPARE(QFileInfo::exists(stored), !siteData);
    QCOMPARE(QFileInfo::exists(cached), !cache);
    QVERIFY(!EngineStorage::clearAsked(EngineStorage::Kind::SiteData));
    QVERIFY(!EngineStorage::clearAsked(EngineStorage::Kind::Cache));
    // Done once: what is stored after it stays at the start after that.
    QVERIFY(drives.writeFile(stored, "stored again"));
    EngineStorage::clearWhatWasAsked();
    QVERIFY(QFileInfo::exists(stored));
}

// The window lists the sites that keep cookies; one site's go alone.
void TestClearBrowsingData::oneSitesCookiesGo()
{
    const QString other = QStringLiteral("localhost");
    QVERIFY(visit(QStringLiteral("/store"), QStringLiteral("/stored")));
    QVERIFY(visit(QStringLiteral("/store"), QStringLiteral("/stored"), other));
    const QList<QPair<QString, int>> both{{QStringLiteral("127.0.0.1"), 1}, {other, 1}};
    // The exact match fixes the order too, which makes localhost row 1 of the window below. A
    // cookie left by an earlier test has the same name, host and path and is replaced, so each
    // site still counts one.
    QVERIFY(runEventLoopUntil([&] { return WebBrowserFactory::cookieSites() == both; }, LoadTimeout));

    QWidget frame;
    ClearBrowsingDataWindow window(nullptr, frame);
    auto *sites = window.findChild<QListWidget *>(QStringLiteral("cookieSites"));
    auto *remove = window.findChild<QPushButton *>(QStringLiteral("removeSiteCookies"));
    QVERIFY(sites && remove);
    QCOMPARE(sites->count(), 2);
    QCOMPARE(sites->item(1)->text(), QStringLiteral("localhost (1 cookie)"));
    QVERIFY(!remove->isEnabled());
    sites->setCurrentRow(1);
    QVERIFY(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    // Read straight after the click, with no wait: the window has to update its list while it
    // handles the click.
    QCOMPARE(sites->count(), 1);
    QCOMPARE(sites->item(0)->text(), QStringLiteral("127.0.0.1 (1 cookie)"));

    QVERIFY(!cookieSeen(other));
    QVERIFY(cookieSeen());
    QCOMPARE(WebBrowserFactory::cookieSites(), (QList<QPair<QString, int>>{{QStringLiteral("127.0.0.1"), 1}}));
}

QTEST_MAIN(TestClearBrowsingData)
#include "tst_clearbrowsingdata.moc"
