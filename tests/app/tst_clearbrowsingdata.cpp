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
const QByteArray SeeingPage = "<!DOCTYPE html><html><body><script>"
                              "fetch('/seen?' + encodeURIComponent(document.cookie));"
                              "</script></body></html>";
} // namespace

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
    void siteStorageGoesAtTheNextStart();
    void oneSitesCookiesGo();

private:
    // Loads path and waits until the server sees report; the request count of it then.
    bool visit(const QString &path, const QString &report, const QString &host = QStringLiteral("127.0.0.1"));
    bool cookieSeen(const QString &host = QStringLiteral("127.0.0.1"));

    TestDrives m_drives;
    LoopbackHttpServer m_server;
    std::unique_ptr<WebBrowser> m_browser;
};

void TestClearBrowsingData::initTestCase()
{
    QVERIFY(m_drives.isValid());
    QVERIFY(m_server.listen());
    m_server.setPage(QStringLiteral("/store"), StoringPage);
    m_server.setPage(QStringLiteral("/see"), SeeingPage);
    m_server.setPage(QStringLiteral("/stored"), "ok");
    // A page whose script the engine may keep for an hour.
    m_server.setPage(QStringLiteral("/cached"), "<!DOCTYPE html><html><body><script src='/asset.js'></script>"
                                                "<script>fetch('/cached-shown?' + asset);</script></body></html>");
    LoopbackHttpServer::Response asset;
    asset.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=3600")));
    asset.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/javascript")));
    asset.body = "var asset = 1;";
    m_server.setResponse(QStringLiteral("/asset.js"), asset);
    m_browser.reset(WebBrowserFactory::create(nullptr));
    QVERIFY(m_browser);
    m_browser->resize(400, 300);
    m_browser->show();
}

bool TestClearBrowsingData::visit(const QString &path, const QString &report, const QString &host)
{
    const qsizetype before = m_server.requestedPaths().size();
    QUrl address = m_server.url(path);
    address.setHost(host);
    if (!m_browser->Navigate(address.toString()))
        return false;
    return runEventLoopUntil(
            [&] {
                const QStringList paths = m_server.requestedPaths().mid(before);
                return std::any_of(paths.begin(), paths.end(), [&](const QString &p) { return p.startsWith(report); });
            },
            LoadTimeout);
}

bool TestClearBrowsingData::cookieSeen(const QString &host)
{
    if (!visit(QStringLiteral("/see"), QStringLiteral("/seen"), host))
        return false;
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
    QTest::addColumn<bool>("cacheLeft");
    const QStringList all{"/3-days", "/2-hours", "/10-minutes"};
    QTest::newRow("history, the last hour") << Range::LastHour << Kinds(History) << QStringList{"/3-days", "/2-hours"}
                                            << true << true;
    QTest::newRow("history, everything") << Range::Everything << Kinds(History) << QStringList() << true << true;
    QTest::newRow("cookies, whatever the range") << Range::LastHour << Kinds(CookiesAndSiteData) << all << false << true;
    QTest::newRow("cached pages") << Range::Today << Kinds(CachedPages) << all << true << false;
    QTest::newRow("nothing chosen") << Range::Everything << Kinds() << all << true << true;
}

void TestClearBrowsingData::clearsWhatItNames()
{
    QFETCH(ClearBrowsingData::Range, range);
    QFETCH(ClearBrowsingData::Kinds, kinds);
    QFETCH(QStringList, historyLeft);
    QFETCH(bool, cookieLeft);
    QFETCH(bool, cacheLeft);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    BrowsingHistory history(folder.filePath(QStringLiteral("history.sqlite")));
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto &[path, age] : {std::pair{"/3-days", 3 * 24 * 3600}, std::pair{"/2-hours", 2 * 3600},
                                    std::pair{"/10-minutes", 600}})
        history.writer().record(QLatin1String(path), QStringLiteral("Page"), now.addSecs(-age).toMSecsSinceEpoch());
    QVERIFY(visit(QStringLiteral("/store"), QStringLiteral("/stored")));
    QVERIFY(cookieSeen());
    // In the cache now: a new visit is answered without the server.
    QVERIFY(visit(QStringLiteral("/cached"), QStringLiteral("/cached-shown")));
    QVERIFY(visit(QStringLiteral("/see"), QStringLiteral("/seen")));
    const int served = m_server.requestCount(QStringLiteral("/asset.js"));
    QVERIFY(visit(QStringLiteral("/cached"), QStringLiteral("/cached-shown")));
    QCOMPARE(m_server.requestCount(QStringLiteral("/asset.js")), served);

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
    QCOMPARE(EngineStorage::siteDataClearAsked(), kinds.testFlag(ClearBrowsingData::CookiesAndSiteData));
    if (cacheLeft) {
        QVERIFY(visit(QStringLiteral("/cached"), QStringLiteral("/cached-shown")));
        QCOMPARE(m_server.requestCount(QStringLiteral("/asset.js")), served);
    } else {
        // The engine empties its cache in the background: the page comes from the server
        // again once it has.
        QVERIFY(runEventLoopUntil(
                [&] {
                    return visit(QStringLiteral("/cached"), QStringLiteral("/cached-shown"))
                           && m_server.requestCount(QStringLiteral("/asset.js")) > served;
                },
                LoadTimeout));
    }
    // The next row starts from what this one left.
    QFile::remove(m_drives.dataHome() + QStringLiteral("/pellisto/clear-site-data"));
}

// What sites stored besides cookies goes when the program next starts, before the engine
// opens it; once.
void TestClearBrowsingData::siteStorageGoesAtTheNextStart()
{
    TestDrives drives;
    const QString storage = EngineStorage::storageFolder();
    QVERIFY(storage.startsWith(drives.dataHome()));
    QVERIFY(drives.writeFile(storage + QStringLiteral("/Local Storage/leveldb/000003.log"), "what a site stored"));
    QVERIFY(!EngineStorage::clearSiteDataIfAsked());
    QVERIFY(QFileInfo::exists(storage + QStringLiteral("/Local Storage/leveldb/000003.log")));
    QCOMPARE(EngineStorage::askToClearSiteData(), QString());
    QVERIFY(EngineStorage::siteDataClearAsked());
    QVERIFY(EngineStorage::clearSiteDataIfAsked());
    QVERIFY(!QFileInfo::exists(storage));
    QVERIFY(!EngineStorage::siteDataClearAsked());
}

// The window lists the sites that keep cookies; one site's go alone.
void TestClearBrowsingData::oneSitesCookiesGo()
{
    const QString other = QStringLiteral("localhost");
    QVERIFY(visit(QStringLiteral("/store"), QStringLiteral("/stored")));
    QVERIFY(visit(QStringLiteral("/store"), QStringLiteral("/stored"), other));
    const QList<QPair<QString, int>> both{{QStringLiteral("127.0.0.1"), 1}, {other, 1}};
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
    QCOMPARE(sites->count(), 1);
    QCOMPARE(sites->item(0)->text(), QStringLiteral("127.0.0.1 (1 cookie)"));

    QVERIFY(!cookieSeen(other));
    QVERIFY(cookieSeen());
    QCOMPARE(WebBrowserFactory::cookieSites(), (QList<QPair<QString, int>>{{QStringLiteral("127.0.0.1"), 1}}));
}

QTEST_MAIN(TestClearBrowsingData)
#include "tst_clearbrowsingdata.moc"
