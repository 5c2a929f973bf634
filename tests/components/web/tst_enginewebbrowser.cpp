/*
 * Takes one browser component through real page loads and compares what it says of itself (Busy,
 * LocationURL, LocationName) with the events it sends. The pages come from m_server, which lives
 * through all the tests, while init() makes a new browser and recorder for each, so events are
 * counted from zero but server requests are not. A test starts a navigation, waits until the
 * expected number of download events, the mark of a load that ended, is reached, and then checks
 * the rest. waitQuietPeriod() comes in where an event too many or too late would matter.
 */
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "eventrecorder.h"
#include "loopbackhttpserver.h"
#include "platform/programsettings.h"
#include "platform/searchtemplate.h"
#include "testdrives.h"
#include "webtestpages.h"

#include <QApplication>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <csignal>

#include <memory>

using namespace WebTestPages;

namespace {
// Finds the engine's view among the component's children, as the tests on process ids and shown
// text need what the component itself does not offer. Gives null when there is no such child.
QWebEnginePage *enginePage(WebBrowser *browser)
{
    auto *view = browser->findChild<QWebEngineView *>();
    return view ? view->page() : nullptr;
}

// The text the page shows, once the engine has handed it over.
QString shownText(WebBrowser *browser)
{
    QString text;
    // The text comes through a callback, and an empty page gives an empty text, so a flag tells an
    // answer from none. Without an answer in time the result is an empty string, which fails the
    // caller's check on the contents.
    bool done = false;
    enginePage(browser)->toPlainText([&](const QString &result) {
        text = result;
        done = true;
    });
    return QTest::qWaitFor([&done] { return done; }, LoadTimeout) ? text : QString();
}

// A port of 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    // Listening without naming a port makes the system pick a free one. The server is destroyed on
    // return, which closes the port again while its number is still known.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
} // namespace

// Navigation with the real engine: the component's state and events for the pages of a
// loopback server and local files.
class TestEngineWebBrowser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void factoryUsesTestCreator();
    void titledAndUntitledPages();
    void untitledLocalPage();
    void eventOrderOfOneNavigation();
    void redirectShowsFinalAddress_data();
    void redirectShowsFinalAddress();
    void slowPageIsBusyUntilLoaded();
    void stopEndsLoadWithoutCompletion();
    void notFoundPage();
    void failedLoadEndsLikeOthers_data();
    void failedLoadEndsLikeOthers();
    void pageProcessEndShowsErrorPage_data();
    void pageProcessEndShowsErrorPage();
    void sameAddressCompletesOnce_data();
    void sameAddressCompletesOnce();
    void jumpWithinPage();
    void history();
    void drivePathPage_data();
    void drivePathPage();
    void badAddressesLeaveComponentUsable_data();
    void badAddressesLeaveComponentUsable();
    void wordsAreSearched();

private:
    // Text that is not an address goes to the test server's /search.
    void searchOnServer(const TestDrives &drives);

    LoopbackHttpServer m_server;
    std::unique_ptr<WebBrowser> m_browser;
    // Keeps each event as one line, its kind first: "navigate " and the address, "title " and the
    // title, "progress 100/100". events() with a kind gives the lines of that kind, count() their
    // number.
    EventRecorder *m_events = nullptr;
};

void TestEngineWebBrowser::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/a", titledPage("Page A"));
    m_server.setPage("/b", titledPage("Page B"));
    m_server.setPage("/untitled", "<html><body>no title here</body></html>");
    // An error status with a page of its own: the component has to show that page and its title,
    // and not treat the load as one without an answer.
    LoopbackHttpServer::Response failing;
    failing.status = 500;
    failing.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    failing.body = titledPage("Server Trouble");
    m_server.setResponse("/failing", failing);
    // Held back until a test calls release(), which lets a test look at the component in the
    // middle of a load for as long as it likes.
    m_server.setHeldPage("/slow", titledPage("Slow Page"));
    m_server.setPage("/long", "<html><head><title>Long</title></head><body>"
                              "<div style='height:5000px'>top</div><a id='end'>end</a></body></html>");
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestEngineWebBrowser::init()
{
    m_browser.reset(WebBrowserFactory::create(nullptr));
    QVERIFY(m_browser);
    m_browser->resize(640, 480);
    m_browser->show();
    // Made before any navigation, so that even the first status line is recorded.
    m_events = new EventRecorder(m_browser.get());
}

void TestEngineWebBrowser::cleanup()
{
    // The recorder was made for this browser, so its pointer is cleared as well and cannot be used
    // by the next test before init() sets it.
    m_browser.reset();
    m_events = nullptr;
}

void TestEngineWebBrowser::factoryUsesTestCreator()
{
    QWidget parent;
    QWidget *givenParent = nullptr;
    WebBrowserFactory::setCreator([&givenParent](QWidget *p) -> WebBrowser * {
        givenParent = p;
        return nullptr;
    });
    QCOMPARE(WebBrowserFactory::create(&parent), nullptr);
    QCOMPARE(givenParent, &parent);

    // An empty creator brings the engine back. Without this, init() would get null from create()
    // in each test that follows.
    WebBrowserFactory::setCreator({});
    std::unique_ptr<WebBrowser> engine(WebBrowserFactory::create(&parent));
    QVERIFY(engine);
    QCOMPARE(engine->parentWidget(), &parent);
    // The browser belongs both to this pointer and to its parent widget. Deleting it first takes
    // it off the parent's list of children, so it is deleted once.
    engine.reset();
}

void TestEngineWebBrowser::titledAndUntitledPages()
{
    const QString address = m_server.url("/a").toString();
    QSignalSpy titles(m_browser.get(), &WebBrowser::TitleChange);
    QVERIFY(m_browser->Navigate(address));
    // Busy has to be true as soon as Navigate() returns, before the event loop has run and the
    // engine has had a chance to report anything.
    QVERIFY(m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);

    QVERIFY(!m_browser->Busy());
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Page A"));
    QCOMPARE(m_browser->LocationURL(), address);
    QVERIFY(!titles.isEmpty());
    QCOMPARE(titles.last().at(0).toString(), QStringLiteral("Page A"));

    // An untitled page is named by its full address.
    const QString untitled = m_server.url("/untitled").toString();
    QVERIFY(m_browser->Navigate(untitled));
    // The recorder was not cleared, so the second load brings the count to 2.
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 2, LoadTimeout);
    QCOMPARE(m_browser->LocationName(), untitled);
    QCOMPARE(titles.last().at(0).toString(), untitled);
}

void TestEngineWebBrowser::untitledLocalPage()
{
    // Named like an untitled page of a server: by its full address, not its file name.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("untitled.htm");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><body>no title here</body></html>");
    file.close();

    QVERIFY(m_browser->Navigate(path));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    const QString address = QUrl::fromLocalFile(path).toString();
    QCOMPARE(m_browser->LocationURL(), address);
    QCOMPARE(m_browser->LocationName(), address);
    QCOMPARE(m_events->events("title").last(), "title " + address);
}

// Pins the order of one load: the opening status first, some progress before the navigate event,
// then at the very end "status Done" followed by download. The events between may vary, so they
// are found by searching and not by position.
void TestEngineWebBrowser::eventOrderOfOneNavigation()
{
    const QString address = m_server.url("/b").toString();
    QVERIFY(m_browser->Navigate(address));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    // Waits on after the end, so that a straggler would stand behind download and fail the check
    // of the last event.
    waitQuietPeriod();

    const QStringList events = m_events->events();
    QCOMPARE(events.last(), QStringLiteral("download"));
    QCOMPARE(events.first(), QStringLiteral("status Opening page %1...").arg(address));
    QCOMPARE(m_events->events("navigate"), QStringList{QStringLiteral("navigate ") + address});
    const qsizetype navigate = events.indexOf(QStringLiteral("navigate ") + address);
    const qsizetype firstProgress = events.indexOf(QRegularExpression("progress .*"));
    QVERIFY(firstProgress >= 0);
    QVERIFY2(firstProgress < navigate, qPrintable(events.join(" | ")));
    const QStringList progress = m_events->events("progress");
    QCOMPARE(progress.last(), QStringLiteral("progress 100/100"));
    // The full mark may come once only: a second one would mean that the end of the load was
    // reported twice.
    QCOMPARE(progress.count(QStringLiteral("progress 100/100")), 1);
    QCOMPARE(events.at(events.size() - 2), QStringLiteral("status Done"));
    QVERIFY(events.contains(QStringLiteral("title Page B")));
}

void TestEngineWebBrowser::redirectShowsFinalAddress_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("301") << 301;
    QTest::newRow("302") << 302;
    QTest::newRow("307") << 307;
}

void TestEngineWebBrowser::redirectShowsFinalAddress()
{
    QFETCH(int, status);
    // Each status has its own pair of addresses, such as /redirect301 and /b?from=301. The server
    // counts requests over all rows, and an engine may remember a 301, so shared addresses would
    // upset the counts of 1 below.
    const QString from = QStringLiteral("/redirect%1").arg(status);
    const QString to = QStringLiteral("/b?from=%1").arg(status);
    m_server.setPage(to, titledPage("Page B"));
    m_server.setRedirect(from, m_server.url(to).toString(), status);

    QVERIFY(m_browser->Navigate(m_server.url(from).toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    waitQuietPeriod();

    const QString final = m_server.url(to).toString();
    QCOMPARE(m_browser->LocationURL(), final);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Page B"));
    // Just the final address is announced; the one that was asked for leaves no navigate event
    // behind.
    QCOMPARE(m_events->events("navigate"), QStringList{QStringLiteral("navigate ") + final});
    QCOMPARE(m_server.requestCount(from), 1);
    QCOMPARE(m_server.requestCount(to), 1);
}

void TestEngineWebBrowser::slowPageIsBusyUntilLoaded()
{
    // Tells when the request has reached the server. From then on the engine is waiting for an
    // answer, which is the state this test is about.
    QSignalSpy requests(&m_server, &LoopbackHttpServer::requestReceived);
    QVERIFY(m_browser->Navigate(m_server.url("/slow").toString()));
    QVERIFY(m_browser->Busy());
    // The server holds the page back: the component stays busy meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(requests.count() > 0, LoadTimeout);
    QVERIFY(m_browser->Busy());
    waitQuietPeriod();
    QVERIFY(m_browser->Busy());
    QCOMPARE(m_events->count("download"), 0);

    m_server.release("/slow");
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QVERIFY(!m_browser->Busy());
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Slow Page"));
}

// Stopping ends Busy at once, inside the call, and one download event still follows. What is left
// out is the navigate event: the stopped page was not reached, so the address remains that of the
// first page.
void TestEngineWebBrowser::stopEndsLoadWithoutCompletion()
{
    const QString first = m_server.url("/a").toString();
    QVERIFY(m_browser->Navigate(first));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    // Forgets the first page's events, so that the counts below belong to the stopped load alone.
    m_events->clear();

    QSignalSpy requests(&m_server, &LoopbackHttpServer::requestReceived);
    QVERIFY(m_browser->Navigate(m_server.url("/slow").toString()));
    // Stop() is called only once the server has the request; earlier, the test might stop a load
    // that had not yet begun.
    QTRY_VERIFY_WITH_TIMEOUT(requests.count() > 0, LoadTimeout);
    QVERIFY(m_browser->Stop());
    QVERIFY(!m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    // The page arrives now, too late: nothing of it is taken.
    m_server.release("/slow");
    waitQuietPeriod();

    QCOMPARE(m_events->count("navigate"), 0);
    QCOMPARE(m_events->count("download"), 1);
    QCOMPARE(m_browser->LocationURL(), first);
    QVERIFY(!m_browser->Busy());
}

void TestEngineWebBrowser::notFoundPage()
{
    // No page is set for this address, so the server answers with its own page, titled "Not
    // Found". To the component that is a page like others, with one navigate event and full
    // progress.
    const QString address = m_server.url("/missing").toString();
    QVERIFY(m_browser->Navigate(address));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    waitQuietPeriod();

    QVERIFY(!m_browser->Busy());
    QCOMPARE(m_browser->LocationURL(), address);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Not Found"));
    QCOMPARE(m_events->count("navigate"), 1);
    QCOMPARE(m_events->events("progress").last(), QStringLiteral("progress 100/100"));
}

void TestEngineWebBrowser::failedLoadEndsLikeOthers_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");   // empty: the engine's own error page
    QTest::newRow("refused connection")
            << QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort()) << QString();
    // Names under .invalid are reserved and do not resolve, so this row needs no network to fail.
    QTest::newRow("no such host") << "http://pellisto-test.invalid/page" << QString();
    // The server already listens here: initTestCase() runs before the data functions, so its
    // address and port are known.
    QTest::newRow("404") << m_server.url("/missing").toString() << "Not Found";
    QTest::newRow("500") << m_server.url("/failing").toString() << "Server Trouble";
}

void TestEngineWebBrowser::failedLoadEndsLikeOthers()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    const QString first = m_server.url("/a").toString();
    // A good page comes first, to give GoBack() somewhere to go and to show that its name does not
    // linger after the failure.
    QVERIFY(m_browser->Navigate(first));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    m_events->clear();

    // Navigate() accepts the address even though the load will fail, as that is found out only
    // later, while the engine is at work.
    QVERIFY(m_browser->Navigate(address));
    QVERIFY(m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    waitQuietPeriod();

    QVERIFY(!m_browser->Busy());
    QCOMPARE(m_browser->LocationURL(), address);
    // Completed like any navigation, so the address can be picked again to retry it.
    QCOMPARE(m_events->events("navigate"), QStringList{"navigate " + address});
    if (!name.isEmpty())
        QCOMPARE(m_browser->LocationName(), name);
    // The wording of the engine's error page is not fixed here; it is enough that there is a name
    // and that it is not the former page's.
    QVERIFY(!m_browser->LocationName().isEmpty());
    QVERIFY(m_browser->LocationName() != QLatin1String("Page A"));
    // value() gives an empty string for index -1, so if no title event came, this fails as a
    // comparison instead of reading outside the list.
    QCOMPARE(m_events->events("title").value(m_events->count("title") - 1),
             "title " + m_browser->LocationName());
    QCOMPARE(m_events->events("progress").last(), QStringLiteral("progress 100/100"));

    QVERIFY(m_browser->GoBack());
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), QStringLiteral("Page A"), LoadTimeout);
}

void TestEngineWebBrowser::pageProcessEndShowsErrorPage_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("reason");
    QTest::newRow("killed") << int(SIGKILL) << "killed";
    QTest::newRow("crashed") << int(SIGSEGV) << "crashed";
}

// Ends the process behind one page with a signal and checks three things: the window shows an
// error page at the same address, a second window with a process of its own is untouched, and
// Refresh() brings the real page back.
void TestEngineWebBrowser::pageProcessEndShowsErrorPage()
{
    QFETCH(int, signal);
    QFETCH(QString, reason);
    // The other window shows another site, which the engine gives a process of its own.
    std::unique_ptr<WebBrowser> other(WebBrowserFactory::create(nullptr));
    QVERIFY(other);
    other->resize(640, 480);
    other->show();
    auto *otherEvents = new EventRecorder(other.get());
    const QString address = m_server.url("/a").toString();
    QString otherAddress = m_server.url("/b").toString();
    // Both names lead to the same server, but to the engine they are different sites.
    otherAddress.replace(QLatin1String("127.0.0.1"), QLatin1String("localhost"));
    QVERIFY(m_browser->Navigate(address));
    QVERIFY(other->Navigate(otherAddress));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(otherEvents->count("download"), 1, LoadTimeout);
    const qint64 pid = enginePage(m_browser.get())->renderProcessPid();
    QVERIFY(pid > 0);
    // With one process for both pages, the signal would end both and the second window could prove
    // nothing.
    QVERIFY(pid != enginePage(other.get())->renderProcessPid());
    // Taken before the signal. The error page must not fetch the address again, so after Refresh()
    // the count is to be higher by exactly 1.
    const int requests = m_server.requestCount("/a");
    m_events->clear();

    QCOMPARE(::kill(pid_t(pid), signal), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), QStringLiteral("Page stopped"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_browser->Busy(), LoadTimeout);
    // At least one end of load is asked for and not an exact number; the name and Busy, waited for
    // above, tell that the error page is in place.
    QVERIFY(m_events->count("download") >= 1);
    QCOMPARE(m_events->events("title").last(), QStringLiteral("title Page stopped"));
    QCOMPARE(m_browser->LocationURL(), address);
    const QString text = shownText(m_browser.get());
    QVERIFY2(text.contains(address) && text.contains(reason), qPrintable(text));

    // The other window goes on as before.
    QCOMPARE(other->LocationName(), QStringLiteral("Page B"));
    // No page is set for /b?again, so "Not Found" below shows that a new answer was fetched and
    // shown, and not the old page left standing.
    QVERIFY(other->Navigate(otherAddress + QStringLiteral("?again")));
    QTRY_COMPARE_WITH_TIMEOUT(otherEvents->count("download"), 2, LoadTimeout);
    QCOMPARE(other->LocationName(), QStringLiteral("Not Found"));

    // The error page stands in for the address, so Refresh() has to load the address itself and
    // not the error page once more.
    QVERIFY(m_browser->Refresh());
    QVERIFY(m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), QStringLiteral("Page A"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_browser->Busy(), LoadTimeout);
    QCOMPARE(m_browser->LocationURL(), address);
    QCOMPARE(m_server.requestCount("/a"), requests + 1);
}

void TestEngineWebBrowser::sameAddressCompletesOnce_data()
{
    QTest::addColumn<bool>("refresh");
    QTest::newRow("Refresh") << true;
    QTest::newRow("Navigate to the same address") << false;
}

// Loading the address already shown, by either way, must count as a full navigation: Busy, one
// navigate event and one download event, even though the address does not change.
void TestEngineWebBrowser::sameAddressCompletesOnce()
{
    QFETCH(bool, refresh);
    const QString address = m_server.url("/untitled").toString();
    QVERIFY(m_browser->Navigate(address));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    // The server is shared with other tests, so the number of requests is compared with the one
    // before and not with a fixed value.
    const int requests = m_server.requestCount("/untitled");
    m_events->clear();

    QVERIFY(refresh ? m_browser->Refresh() : m_browser->Navigate(address));
    QVERIFY(m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    waitQuietPeriod();

    QCOMPARE(m_events->events("navigate"), QStringList{QStringLiteral("navigate ") + address});
    QCOMPARE(m_events->count("download"), 1);
    // One more request means that the page was fetched anew and not taken from a cache, and also
    // not fetched twice.
    QCOMPARE(m_server.requestCount("/untitled"), requests + 1);
    QVERIFY(!m_browser->Busy());
}

void TestEngineWebBrowser::jumpWithinPage()
{
    const QString address = m_server.url("/long").toString();
    QVERIFY(m_browser->Navigate(address));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    m_events->clear();

    // No load happens for a jump to an anchor, yet the address changes and Busy ends.
    QVERIFY(m_browser->Navigate(address + QStringLiteral("#end")));
    // Waits for navigate and not for download, as the tests of real loads do, because nothing is
    // loaded here. The name stays that of the page around the anchor.
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("navigate"), 1, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_browser->Busy(), LoadTimeout);
    QCOMPARE(m_browser->LocationURL(), address + QStringLiteral("#end"));
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Long"));
}

// Walks from /a to /b, back and forward again. Each step that succeeds is a load with a download
// event of its own, so the count goes from 1 to 4; a step with nowhere to go returns false and
// starts nothing.
void TestEngineWebBrowser::history()
{
    QVERIFY(!m_browser->GoBack());
    QVERIFY(!m_browser->GoForward());
    QVERIFY(!m_browser->Refresh());
    QVERIFY(!m_browser->Busy());

    const QString a = m_server.url("/a").toString();
    const QString b = m_server.url("/b").toString();
    QVERIFY(m_browser->Navigate(a));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    // One page visited is no history yet: the empty state before it is not a place to go back to.
    QVERIFY(!m_browser->GoBack());
    QVERIFY(m_browser->Navigate(b));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 2, LoadTimeout);

    QVERIFY(m_browser->GoBack());
    QVERIFY(m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 3, LoadTimeout);
    QCOMPARE(m_browser->LocationURL(), a);
    QCOMPARE(m_events->events("navigate").last(), QStringLiteral("navigate ") + a);
    QVERIFY(!m_browser->GoBack());

    QVERIFY(m_browser->GoForward());
    QVERIFY(m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 4, LoadTimeout);
    QCOMPARE(m_browser->LocationURL(), b);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Page B"));
    QVERIFY(!m_browser->GoForward());
}

void TestEngineWebBrowser::drivePathPage_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("drive path") << R"(C:\Program Files\Zarneth\Pellisto\help.htm)";
    QTest::newRow("file with backslashes") << R"(file://C:\Program Files\Zarneth\Pellisto\help.htm)";
    QTest::newRow("file URL") << "file:///C:/Program Files/Zarneth/Pellisto/help.htm";
    QTest::newRow("other letter case") << R"(c:\program files\ZARNETH\Pellisto\HELP.HTM)";
}

void TestEngineWebBrowser::drivePathPage()
{
    QFETCH(QString, address);
    TestDrives drives;
    QVERIFY(drives.isValid());
    const QString windowsPath = QStringLiteral(R"(C:\Program Files\Zarneth\Pellisto\help.htm)");
    // The file is written under one spelling, and each row must find it, including the one whose
    // letters differ in case.
    QVERIFY(drives.writeFile(windowsPath, titledPage("Pellisto Help")));

    QVERIFY(m_browser->Navigate(address));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Pellisto Help"));
    // The address shown is that of the file on the host, with the letter case it was written in,
    // whichever spelling was typed.
    QCOMPARE(m_browser->LocationURL(), QUrl::fromLocalFile(drives.hostPath(windowsPath)).toString());
}

// Sorts odd input into what Navigate() refuses and what it takes. Text that is no address counts
// as words to search for, so even "::::" is accepted, while empty input, a scheme without a host
// and a script are refused.
void TestEngineWebBrowser::badAddressesLeaveComponentUsable_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("colons, searched for") << "::::" << true;
    QTest::newRow("scheme only") << "http://" << false;
    QTest::newRow("unknown scheme, searched for") << "zzqq:somewhere" << true;
    QTest::newRow("script") << "javascript:document.title='x'" << false;
    QTest::newRow("control characters") << QString::fromUtf8("\x01\x02\x7f\t\n") << false;
    QTest::newRow("percent signs, searched for") << "%%%%%" << true;
    QTest::newRow("1 MB word, searched for") << QString(1024 * 1024, QLatin1Char('a')) << true;
    // The same word as in the row before, but the ending makes it a host name, and so it is
    // refused instead of searched for.
    QTest::newRow("1 MB host name") << QString(1024 * 1024, QLatin1Char('a')) + ".example" << false;
    // A path of 1,048,576 characters is taken and one of 3,000,000 refused, so the limit on length
    // lies between the two. The data address shows that it holds for other schemes too.
    QTest::newRow("1 MB path") << m_server.url("/").toString() + QString(1024 * 1024, QLatin1Char('x')) << true;
    QTest::newRow("3 MB path") << m_server.url("/").toString() + QString(3000000, QLatin1Char('x')) << false;
    QTest::newRow("3 MB data address") << "data:text/html," + QString(3000000, QLatin1Char('x')) << false;
    QTest::newRow("closed port") << "http://127.0.0.1:1/" << true;
    // Whether a file exists is not asked at Navigate(); the missing file shows up as a load that
    // ends with an error page.
    QTest::newRow("drive path of nothing") << R"(C:\no\such\file.htm)" << true;
}

void TestEngineWebBrowser::badAddressesLeaveComponentUsable()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    TestDrives drives;
    // Sends the rows that are searched for to the loopback server, so that the test asks no search
    // service on the network.
    searchOnServer(drives);

    const bool result = m_browser->Navigate(address);
    if (accepted) {
        // The engine shows its error page; the load ends like any other.
        QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    } else {
        QVERIFY(!result);
        QVERIFY(!m_browser->Busy());
        waitQuietPeriod();
        // A refused address leaves no trace at all: not even a status line or a progress event may
        // have been sent.
        QVERIFY2(m_events->events().isEmpty(), qPrintable(m_events->events().join(" | ")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_browser->Busy(), LoadTimeout);

    // Whatever the address did before, an ordinary page must load afterwards, with its events
    // counted from zero again.
    m_events->clear();
    QVERIFY(m_browser->Navigate(m_server.url("/a").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Page A"));
}

void TestEngineWebBrowser::searchOnServer(const TestDrives &drives)
{
    QVERIFY(drives.isValid());
    ProgramSettings settings;
    // setValue() returns an error text, so an empty string means that the template was stored. The
    // words typed take the place of %s.
    QCOMPARE(settings.setValue(SearchTemplate::Key, m_server.url("/search").toString() + "?q=%s"), QString());
}

// Words typed as an address are searched for with the template of the settings, read at
// each navigation.
void TestEngineWebBrowser::wordsAreSearched()
{
    TestDrives drives;
    searchOnServer(drives);
    // The page is set under the address as it is requested: the blanks around the words are cut
    // off, and those between them become %20.
    m_server.setPage("/search?q=weather%20in%20town", titledPage("Results"));

    QVERIFY(m_browser->Navigate(QStringLiteral(" weather in town ")));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Results"));
    // LocationURL() gives the address in readable form, with plain blanks, while the server's list
    // below holds the encoded form that was sent.
    QCOMPARE(m_browser->LocationURL(), m_server.url("/search").toString() + "?q=weather in town");
    QVERIFY(m_server.requestedPaths().contains(QStringLiteral("/search?q=weather%20in%20town")));

    // An address is still an address.
    QVERIFY(m_browser->Navigate(m_server.url("/a").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 2, LoadTimeout);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Page A"));
}

int main(int argc, char **argv)
{
    // The engine is loaded after the application object exists, as in the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The attribute above has to be set before this object is made, or the engine cannot share its
    // OpenGL contexts.
    QApplication app(argc, argv);
    TestEngineWebBrowser test;
    // The number of failed tests becomes the exit code, so 0 means that all of them passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginewebbrowser.moc"
