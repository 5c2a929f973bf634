#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "loopbackhttpserver.h"
#include "platform/enginestorage.h"
#include "testdrives.h"
#include "webtestpages.h"

#include <QFile>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using namespace WebTestPages;

namespace {
// Stores a cookie and a local storage item named after its fragment's "name" and "value",
// then reports /stored.
const QByteArray StoringPage =
        "<!DOCTYPE html><html><head><title>Store</title></head><body><script>"
        "const q = new URLSearchParams(location.hash.slice(1));"
        "document.cookie = q.get('name') + '=' + q.get('value') + '-cookie; max-age=86400; path=/';"
        "localStorage.setItem(q.get('name'), q.get('value') + '-storage');"
        "fetch('/stored');"
        "</script></body></html>";
// Reports what the page sees: /seen?cookies=...&storage=... (every item, name=value).
const QByteArray SeeingPage =
        "<!DOCTYPE html><html><head><title>See</title></head><body><script>"
        "const items = [];"
        "for (let i = 0; i < localStorage.length; ++i)"
        "  items.push(localStorage.key(i) + '=' + localStorage.getItem(localStorage.key(i)));"
        "fetch('/seen?cookies=' + encodeURIComponent(document.cookie)"
        "      + '&storage=' + encodeURIComponent(items.sort().join(';')));"
        "</script></body></html>";

} // namespace

// The lasting profile that keeps a person signed in, and the private one that keeps
// nothing, with the real engine: what each page sees, and what reaches the disk.
class TestEngineProfiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void privateWindowsShareNothingAndLeaveNothing();
    // Run alone (its own CTest entry): the engine's folder is unusable from the start.
    void unusableStorageFolderIsToldAndPagesStillLoad();

private:
    std::unique_ptr<WebBrowser> open(WebBrowserFactory::Profile profile) const;
    // Loads path in browser and waits for the page's report; returns it (empty: none came).
    QString visit(WebBrowser *browser, const QString &path, const QString &report);

    LoopbackHttpServer m_server;
    // Made before the engine: its profile takes its folders from the environment once.
    TestDrives m_drives;
};

void TestEngineProfiles::initTestCase()
{
    QVERIFY(m_drives.isValid());
    QVERIFY(m_server.listen());
    m_server.setPage(QStringLiteral("/store"), StoringPage);
    m_server.setPage(QStringLiteral("/see"), SeeingPage);
    m_server.setPage(QStringLiteral("/stored"), "ok");
    m_server.setPage(QStringLiteral("/seen"), "ok");
    if (qEnvironmentVariableIsSet("PELLISTO_TEST_UNUSABLE_STORAGE"))
        return;
    // What the user chose to clear in the last run goes before the engine opens its folder.
    QVERIFY(m_drives.writeFile(EngineStorage::storageFolder() + QStringLiteral("/Local Storage/leveldb/000003.log"),
                               "cleared-site-data"));
    QCOMPARE(EngineStorage::askToClear(EngineStorage::Kind::SiteData), QString());
}

std::unique_ptr<WebBrowser> TestEngineProfiles::open(WebBrowserFactory::Profile profile) const
{
    std::unique_ptr<WebBrowser> browser(WebBrowserFactory::create(nullptr, profile));
    if (browser) {
        browser->resize(400, 300);
        browser->show();
    }
    return browser;
}

QString TestEngineProfiles::visit(WebBrowser *browser, const QString &path, const QString &report)
{
    const qsizetype before = m_server.requestedPaths().size();
    auto reported = [&] {
        const QStringList paths = m_server.requestedPaths().mid(before);
        for (const QString &each : paths) {
            if (each.startsWith(report))
                return each;
        }
        return QString();
    };
    if (!browser->Navigate(m_server.url(path).toString()))
        return {};
    runEventLoopUntil([&] { return !reported().isEmpty(); }, LoadTimeout);
    return QUrl::fromPercentEncoding(reported().toUtf8());
}

void TestEngineProfiles::privateWindowsShareNothingAndLeaveNothing()
{
    if (qEnvironmentVariableIsSet("PELLISTO_TEST_UNUSABLE_STORAGE"))
        QSKIP("this run is for the unusable storage folder");
    std::unique_ptr<WebBrowser> lasting = open(WebBrowserFactory::Profile::Lasting);
    QVERIFY(lasting);
    QVERIFY(!lasting->isPrivate());
    QCOMPARE(TestDrives::filesHolding(m_drives.folder(), "cleared-site-data"), QStringList());
    QCOMPARE(WebBrowserFactory::profileProblem(), QString());
    QVERIFY(!visit(lasting.get(), QStringLiteral("/store#name=kept&value=lasting"), QStringLiteral("/stored"))
                     .isEmpty());

    std::unique_ptr<WebBrowser> priv = open(WebBrowserFactory::Profile::Private);
    QVERIFY(priv);
    QVERIFY(priv->isPrivate());
    // The private window sees nothing of the lasting profile...
    QCOMPARE(visit(priv.get(), QStringLiteral("/see"), QStringLiteral("/seen")),
             QStringLiteral("/seen?cookies=&storage="));
    // ...and keeps what its pages store while it is open.
    QVERIFY(!visit(priv.get(), QStringLiteral("/store#name=secret&value=private-x7q"), QStringLiteral("/stored"))
                     .isEmpty());
    QCOMPARE(visit(priv.get(), QStringLiteral("/see"), QStringLiteral("/seen")),
             QStringLiteral("/seen?cookies=secret=private-x7q-cookie&storage=secret=private-x7q-storage"));
    // Which the lasting profile does not see.
    QCOMPARE(visit(lasting.get(), QStringLiteral("/see"), QStringLiteral("/seen")),
             QStringLiteral("/seen?cookies=kept=lasting-cookie&storage=kept=lasting-storage"));

    // The lasting profile writes what pages stored to its folder; the walk below finds it
    // there, so it would find the private window's too.
    const QString data = m_drives.dataHome() + QStringLiteral("/pellisto/engine");
    QVERIFY2(runEventLoopUntil([&] { return !TestDrives::filesHolding(data, "lasting-storage").isEmpty(); }, 60000),
             "the lasting profile kept nothing on disk");

    priv.reset();
    // A new private window after the last one closed starts empty again.
    std::unique_ptr<WebBrowser> again = open(WebBrowserFactory::Profile::Private);
    QVERIFY(again);
    QCOMPARE(visit(again.get(), QStringLiteral("/see"), QStringLiteral("/seen")),
             QStringLiteral("/seen?cookies=&storage="));
    again.reset();
    deliverPostedEvents();
    QCOMPARE(TestDrives::filesHolding(m_drives.folder(), "private-x7q"), QStringList());
}

void TestEngineProfiles::unusableStorageFolderIsToldAndPagesStillLoad()
{
    if (!qEnvironmentVariableIsSet("PELLISTO_TEST_UNUSABLE_STORAGE"))
        QSKIP("runs as its own test entry: the profile is made once a process");
    // A file where the engine's folder should be.
    QVERIFY(m_drives.writeFile(m_drives.dataHome() + QStringLiteral("/pellisto/engine"), "not a folder"));
    std::unique_ptr<WebBrowser> browser = open(WebBrowserFactory::Profile::Lasting);
    QVERIFY(browser);
    const QString problem = WebBrowserFactory::profileProblem();
    QVERIFY2(problem.contains(m_drives.dataHome() + QStringLiteral("/pellisto/engine")), qPrintable(problem));
    QVERIFY(problem.contains(QStringLiteral("signed in")));
    // Pages still store and see what they stored, for this run.
    QVERIFY(!visit(browser.get(), QStringLiteral("/store#name=kept&value=memory"), QStringLiteral("/stored"))
                     .isEmpty());
    QCOMPARE(visit(browser.get(), QStringLiteral("/see"), QStringLiteral("/seen")),
             QStringLiteral("/seen?cookies=kept=memory-cookie&storage=kept=memory-storage"));
}

QTEST_MAIN(TestEngineProfiles)
#include "tst_engineprofiles.moc"
