/*
 * Compares the process ids behind several browser windows to see which of them share a page
 * process, then kills a shared one and watches every window. Windows are opened through
 * openWindow(), which returns only after a load has completed, so a process id can be read at
 * once. The test server is reached under two host names, which gives two sites from one server.
 * The windows stay open together until cleanup() destroys them after each test or data row.
 */
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "loopbackhttpserver.h"
#include "webtestpages.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

using namespace WebTestPages;

namespace {
QWebEnginePage *enginePage(WebBrowser *browser)
{
    auto *view = browser->findChild<QWebEngineView *>();
    return view ? view->page() : nullptr;
}

// The same page of the test server under the name "localhost": another site to the engine.
QString underLocalhost(const QUrl &url)
{
    // Only the host changes; the port and path stay, so the same server answers.
    QUrl other = url;
    other.setHost(QStringLiteral("localhost"));
    return other.toString();
}
} // namespace

// Which page process the engine gives each window: one per site, shared by every window
// of that site, and what an end of that process does to each of them.
class TestEngineProcesses : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void windowsShareProcessBySite_data();
    void windowsShareProcessBySite();
    void sharedProcessEndStopsEachWindow();

private:
    // A shown component that has loaded address; nullptr when it could not.
    WebBrowser *openWindow(const QString &address);

    LoopbackHttpServer m_server;
    // Owns the windows: the plain pointers openWindow() hands out are valid until cleanup().
    // Growth of the vector moves the owners, not the windows.
    std::vector<std::unique_ptr<WebBrowser>> m_windows;
};

void TestEngineProcesses::initTestCase()
{
    QVERIFY(m_server.listen());
    for (const char *name : {"a", "b", "c"})
        m_server.setPage(QStringLiteral("/%1").arg(QLatin1String(name)), titledPage(QByteArray("Page ") + name));
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestEngineProcesses::cleanup() { m_windows.clear(); }

WebBrowser *TestEngineProcesses::openWindow(const QString &address)
{
    std::unique_ptr<WebBrowser> browser(WebBrowserFactory::create(nullptr));
    if (!browser)
        return nullptr;
    browser->resize(400, 300);
    browser->show();
    QSignalSpy loaded(browser.get(), &WebBrowser::DownloadComplete);
    // A window that fails here is destroyed by its unique_ptr on return, so m_windows holds loaded
    // windows only.
    if (!browser->Navigate(address) || !loaded.wait(LoadTimeout))
        return nullptr;
    m_windows.push_back(std::move(browser));
    return m_windows.back().get();
}

void TestEngineProcesses::windowsShareProcessBySite_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("shared");
    // Paths; "localhost:" before one asks for the server under that name.
    QTest::newRow("same page") << "/a" << "/a" << true;
    QTest::newRow("another page of the site") << "/a" << "/b" << true;
    QTest::newRow("another site") << "/a" << "localhost:/b" << false;
}

void TestEngineProcesses::windowsShareProcessBySite()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, shared);
    auto address = [this](const QString &path) {
        // The prefix is 10 characters long, so "localhost:/b" becomes "/b" before the server makes
        // its URL.
        return path.startsWith(QLatin1String("localhost:")) ? underLocalhost(m_server.url(path.mid(10)))
                                                            : m_server.url(path).toString();
    };
    WebBrowser *one = openWindow(address(first));
    QVERIFY(one);
    WebBrowser *two = openWindow(address(second));
    QVERIFY(two);
    const qint64 onePid = enginePage(one)->renderProcessPid();
    const qint64 twoPid = enginePage(two)->renderProcessPid();
    // Zero would mean no process, and two zeros would pass as a shared one in the comparison
    // below.
    QVERIFY(onePid > 0);
    QVERIFY(twoPid > 0);
    QCOMPARE(onePid == twoPid, shared);
}

void TestEngineProcesses::sharedProcessEndStopsEachWindow()
{
    const QStringList paths = {"/a", "/b", "/c"};
    QList<WebBrowser *> shared;
    for (const QString &path : paths) {
        WebBrowser *window = openWindow(m_server.url(path).toString());
        QVERIFY(window);
        shared.append(window);
    }
    // Same page as the first shared window but on the other site, so its survival below depends on
    // the site and not on the content.
    WebBrowser *other = openWindow(underLocalhost(m_server.url("/a")));
    QVERIFY(other);
    const qint64 pid = enginePage(shared.first())->renderProcessPid();
    for (WebBrowser *window : std::as_const(shared))
        QCOMPARE(enginePage(window)->renderProcessPid(), pid);
    QVERIFY(enginePage(other)->renderProcessPid() != pid);

    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    for (int i = 0; i < shared.size(); ++i) {
        // The title changes to that of the error page, while the window must still report the
        // address it was sent to. The kill is noticed asynchronously, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(shared.at(i)->LocationName(), QStringLiteral("Page stopped"), LoadTimeout);
        QVERIFY(shared.at(i)->pageEnded());
        QCOMPARE(shared.at(i)->LocationURL(), m_server.url(paths.at(i)).toString());
    }
    QCOMPARE(other->LocationName(), QStringLiteral("Page a"));
    QVERIFY(!other->pageEnded());

    // Refresh brings each back, in a page process again.
    for (int i = 0; i < shared.size(); ++i) {
        // The error page's own load has to be over first, so that the refresh does not run into
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!shared.at(i)->Busy(), LoadTimeout);
        QVERIFY(shared.at(i)->Refresh());
    }
    for (int i = 0; i < shared.size(); ++i) {
        // The path without its slash completes the title: "/b" gives "Page b".
        QTRY_COMPARE_WITH_TIMEOUT(shared.at(i)->LocationName(), QStringLiteral("Page ") + paths.at(i).mid(1),
                                  LoadTimeout);
        QVERIFY(!shared.at(i)->pageEnded());
        QVERIFY(enginePage(shared.at(i))->renderProcessPid() > 0);
        // Only a difference from the killed process is required; whether the refreshed windows
        // share one again is not checked.
        QVERIFY(enginePage(shared.at(i))->renderProcessPid() != pid);
    }
}

QTEST_MAIN(TestEngineProcesses)
#include "tst_engineprocesses.moc"
