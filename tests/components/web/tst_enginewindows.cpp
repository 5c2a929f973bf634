/*
 * Drives the browser component with the real web engine against a loopback HTTP server, with the
 * test object standing in for the host. init() makes a fresh component and answers its NewWindow2
 * signal by creating another one, kept in m_opened and handed back through the signal's reference
 * argument. Tests click at fixed page positions or call the component, then poll with a timeout,
 * because the engine answers through the event loop. Where nothing should happen there is nothing
 * to poll for, so those tests wait out a quiet period and then check counters. cleanup() destroys
 * the components between tests, while the server and its request counts live on for the whole run.
 */
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "eventrecorder.h"
#include "loopbackhttpserver.h"
#include "testpdf.h"
#include "webtestpages.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <vector>

using namespace WebTestPages;

namespace {
// Blocks of 100 pixels, one under another from the top of the page, so a click at
// y = 50 + 100 * n lands on the n-th.
const QByteArray LinksPage =
    "<html><head><title>Links</title></head><body style='margin:0'>"
    "<a id='blank' target='_blank' href='/b' style='display:block;height:100px'>new window</a>"
    "<div id='script' onclick=\"window.open('/b')\" style='height:100px'>script</div>"
    "<div id='closing' onclick=\"window.open('/closing')\" style='height:100px'>closing</div>"
    "<div id='full' onclick='document.fullscreenElement ? document.exitFullscreen()"
    " : document.body.requestFullscreen()' style='height:100px'>full screen</div>"
    "</body></html>";

// block(2) is (50, 250), the middle of the "closing" div. The lowest block used, block(3) at y =
// 350, still fits the 480 pixels of height that init() gives the component.
QPoint block(int index) { return QPoint(50, 50 + 100 * index); }

QWebEngineView *viewOf(WebBrowser *browser) { return browser->findChild<QWebEngineView *>(); }

// How a test asks for a new window.
enum class Ask { Click, ViewSource, LinkMenu };

// The engine takes the user's input through the view's focus proxy, which it makes once
// the page has a renderer.
void clickView(QWebEngineView *view, QPoint position, Qt::MouseButton button = Qt::LeftButton)
{
    // The proxy is looked up for each click rather than kept. A failed QVERIFY here returns from
    // this helper alone, so the calling test runs on to its own next check.
    QWidget *input = view->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, button, {}, position);
}

void clickPage(WebBrowser *browser, QPoint position) { clickView(viewOf(browser), position); }

// The full screen view is a window of its own, so it is sought among the top-level widgets by
// object name. A null result while none is visible lets a test poll this function.
QWebEngineView *shownFullScreenView()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("fullScreenView") && top->isVisible())
            return qobject_cast<QWebEngineView *>(top);
    }
    return nullptr;
}
} // namespace

// What the real engine's component asks of its host: new windows, closing them; and the
// pages it shows itself instead of downloading: PDF documents, full screen.
class TestEngineWindows : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each test function, again
    // for every data row.
    void initTestCase();
    void init();
    void cleanup();

    void newWindowShowsThePageInTheHostsComponent_data();
    void newWindowShowsThePageInTheHostsComponent();
    void popUpWithoutGestureOpensNothing();
    void scriptOpenedPageClosesItsWindow();
    void pageNotOpenedByAPageCannotCloseItsWindow();
    void newWindowRefusedByTheHostOpensNothing();
    void pdfShowsInTheWindow();
    void fullScreenAndBack_data();
    void fullScreenAndBack();

private:
    void loadLinks();
    // The components the host made for new windows, in order.
    std::vector<std::unique_ptr<WebBrowser>> m_opened;
    int m_openedClosing = 0; // close requests of the components in m_opened
    // Request counts add up over the tests, so a test that expects no request compares with a
    // count taken at its own start.
    LoopbackHttpServer m_server;
    std::unique_ptr<WebBrowser> m_browser;
    // Made for m_browser in init() and dropped with it in cleanup(); not to be used after the
    // component has gone.
    EventRecorder *m_events = nullptr;
    // When false, the NewWindow2 handler leaves its target as it came, which is the host's
    // refusal.
    bool m_hostAnswers = true;
    int m_asked = 0;   // requests the host had
};

void TestEngineWindows::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/links", LinksPage);
    m_server.setPage("/b", titledPage("Page B"));
    // The script runs while the page is being parsed, with no click behind it, unlike the
    // window.open calls in LinksPage.
    m_server.setPage("/opener", "<html><head><title>Opener</title>"
                                "<script>window.open('/b');</script></head><body></body></html>");
    // The zero timeout puts the close after the onload handler has returned, so the page gets to
    // load before it asks to go.
    m_server.setPage("/closing", "<html><head><title>Closing</title></head>"
                                 "<body onload='setTimeout(() => window.close(), 0)'></body></html>");
    LoopbackHttpServer::Response pdf;
    pdf.headers = {{"Content-Type", "application/pdf"}};
    pdf.body = testPdf(QStringLiteral("Pellisto shows this PDF"));
    m_server.setResponse("/doc.pdf", pdf);
    // A failure in initTestCase() makes Qt Test skip the test functions, so none runs without a
    // ready engine.
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestEngineWindows::init()
{
    m_hostAnswers = true;
    m_asked = 0;
    // Created without a parent, so the unique_ptr is the sole owner.
    m_browser.reset(WebBrowserFactory::create(nullptr));
    QVERIFY(m_browser);
    m_browser->resize(640, 480);
    m_browser->show();
    m_events = new EventRecorder(m_browser.get());
    // The host, as a browser window's frame: a new component for each request.
    connect(m_browser.get(), &WebBrowser::NewWindow2, this, [this](WebBrowser *&target) {
        // Counted before the refusal check, so a refused request shows in m_asked too.
        ++m_asked;
        if (!m_hostAnswers)
            return;
        m_opened.emplace_back(WebBrowserFactory::create(nullptr));
        // The signal passes the pointer by reference: what is written here is what the asking
        // component gets back. m_opened keeps the ownership.
        target = m_opened.back().get();
        // Counted from the start: a page may close its window as soon as it has loaded.
        connect(target, &WebBrowser::WindowClosing, this, [this] { ++m_openedClosing; });
        target->resize(640, 480);
        target->show();
    });
}

void TestEngineWindows::cleanup()
{
    m_opened.clear();
    // Reset after the components are destroyed, so nothing they might still report reaches the
    // next test's count.
    m_openedClosing = 0;
    m_browser.reset();
    m_events = nullptr;
}

// Call it once, as the first load of a test: it waits for the count of "download" events to be 1,
// which a previous load would already have satisfied.
void TestEngineWindows::loadLinks()
{
    QVERIFY(m_browser->Navigate(m_server.url("/links").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Links"));
}

void TestEngineWindows::newWindowShowsThePageInTheHostsComponent_data()
{
    QTest::addColumn<Ask>("ask");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");    // empty: not compared

    const QString b = m_server.url("/b").toString();
    QTest::newRow("target=_blank link") << Ask::Click << block(0) << b << "Page B";
    QTest::newRow("window.open from a click") << Ask::Click << block(1) << b << "Page B";
    QTest::newRow("link's menu: open in new window") << Ask::LinkMenu << block(0) << b << "Page B";
    // View source acts on the whole page, so its place is never read.
    QTest::newRow("view source") << Ask::ViewSource << QPoint()
                                 << QStringLiteral("view-source:") + m_server.url("/links").toString() << "";
}

void TestEngineWindows::newWindowShowsThePageInTheHostsComponent()
{
    QFETCH(Ask, ask);
    QFETCH(QPoint, place);
    QFETCH(QString, address);
    QFETCH(QString, name);
    loadLinks();
    // Drops the events of the first load, so the "navigate" check at the end sees just what the
    // request caused.
    m_events->clear();

    QWebEngineView *view = viewOf(m_browser.get());
    switch (ask) {
    case Ask::Click:
        clickPage(m_browser.get(), place);
        break;
    case Ask::ViewSource:
        view->page()->triggerAction(QWebEnginePage::ViewSource);
        break;
    case Ask::LinkMenu: {
        // The user's right click opens the page's own menu on the link; its item is the
        // page's action.
        clickView(view, place, Qt::RightButton);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), LoadTimeout);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *open = view->pageAction(QWebEnginePage::OpenLinkInNewWindow);
        QVERIFY(menu->actions().contains(open));
        QVERIFY(open->isEnabled());
        menu->close();
        // The action belongs to the page and not to the menu, so it can still be triggered once
        // the menu is closed.
        open->trigger();
        break;
    }
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), size_t(1), LoadTimeout);
    WebBrowser *opened = m_opened.front().get();
    // The address is awaited before Busy(): a component that has not begun to load might not be
    // busy either, and the test would go on too early.
    QTRY_COMPARE_WITH_TIMEOUT(opened->LocationURL(), address, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!opened->Busy(), LoadTimeout);
    if (!name.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(opened->LocationName(), name, LoadTimeout);

    // The page that asked stays where it was.
    QCOMPARE(m_browser->LocationURL(), m_server.url("/links").toString());
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Links"));
    QVERIFY2(m_events->events("navigate").isEmpty(), qPrintable(m_events->events().join(" | ")));
    // Checked again at the end, to catch a second component made for the same request while the
    // page loaded.
    QCOMPARE(m_opened.size(), size_t(1));
}

void TestEngineWindows::popUpWithoutGestureOpensNothing()
{
    const int requested = m_server.requestCount(QStringLiteral("/b"));
    QVERIFY(m_browser->Navigate(m_server.url("/opener").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    waitQuietPeriod();
    // Zero means the pop-up was stopped before the host was even asked, unlike a refusal by the
    // host, where m_asked becomes 1.
    QCOMPARE(m_asked, 0);
    QCOMPARE(m_server.requestCount(QStringLiteral("/b")), requested);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Opener"));
    QCOMPARE(m_browser->LocationURL(), m_server.url("/opener").toString());
}

void TestEngineWindows::scriptOpenedPageClosesItsWindow()
{
    loadLinks();
    QSignalSpy firstClosing(m_browser.get(), &WebBrowser::WindowClosing);
    clickPage(m_browser.get(), block(2));
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), size_t(1), LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_openedClosing, 1, LoadTimeout);
    // The component is still there to be questioned, since the handler merely counts the close
    // request and deletes nothing.
    QCOMPARE(m_opened.front()->LocationURL(), m_server.url("/closing").toString());
    QVERIFY(firstClosing.isEmpty());
    // The host closes it by deleting the component, the page with it.
    m_opened.clear();
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Links"));
}

void TestEngineWindows::pageNotOpenedByAPageCannotCloseItsWindow()
{
    QSignalSpy closing(m_browser.get(), &WebBrowser::WindowClosing);
    // The same page as in scriptOpenedPageClosesItsWindow(), but reached by Navigate(), so its
    // window.close() must not come out as WindowClosing.
    QVERIFY(m_browser->Navigate(m_server.url("/closing").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    waitQuietPeriod();
    QVERIFY(closing.isEmpty());
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Closing"));
}

void TestEngineWindows::newWindowRefusedByTheHostOpensNothing()
{
    loadLinks();
    m_hostAnswers = false;
    m_events->clear();
    const int requested = m_server.requestCount(QStringLiteral("/b"));
    clickPage(m_browser.get(), block(0));
    // Waiting for the request first proves that the click arrived; without it, the unchanged count
    // for /b would also fit a click that missed.
    QTRY_COMPARE_WITH_TIMEOUT(m_asked, 1, LoadTimeout);
    waitQuietPeriod();
    QCOMPARE(m_server.requestCount(QStringLiteral("/b")), requested);
    QCOMPARE(m_browser->LocationURL(), m_server.url("/links").toString());
    QVERIFY(!m_browser->Busy());
}

void TestEngineWindows::pdfShowsInTheWindow()
{
    // The program's own profile, the one its pages use.
    QWebEngineProfile *profile = m_browser->findChild<QWebEngineView *>()->page()->profile();
    QVERIFY(profile && !profile->isOffTheRecord());
    QSignalSpy downloads(profile, &QWebEngineProfile::downloadRequested);
    const QString address = m_server.url("/doc.pdf").toString();
    QVERIFY(m_browser->Navigate(address));
    // The "download" event marks a load here, as in loadLinks(); a file download would show in the
    // downloads spy instead.
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QVERIFY(!m_browser->Busy());
    QCOMPARE(m_browser->LocationURL(), address);
    // Exactly one navigation, to the document's own address: nothing the engine loads to display
    // the PDF may be reported as another.
    QCOMPARE(m_events->events("navigate"), QStringList{QStringLiteral("navigate ") + address});
    waitQuietPeriod();
    QVERIFY(downloads.isEmpty());
}

void TestEngineWindows::fullScreenAndBack_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Escape") << true;
    QTest::newRow("the page's own exit") << false;
}

void TestEngineWindows::fullScreenAndBack()
{
    QFETCH(bool, byEscape);
    loadLinks();
    QWebEngineView *view = viewOf(m_browser.get());
    QWebEnginePage *page = view->page();
    // Taken before full screen, to check afterwards that the view came back to the same place.
    const QRect place = view->geometry();

    clickPage(m_browser.get(), block(3));
    QTRY_VERIFY_WITH_TIMEOUT(shownFullScreenView(), LoadTimeout);
    // The QPointer turns null when the view is deleted, which is how the test sees full screen
    // end.
    QPointer<QWebEngineView> fullView = shownFullScreenView();
    QVERIFY(fullView->isFullScreen());
    // The same page object moves to the full screen view, and the component's view holds a
    // different one meanwhile.
    QCOMPARE(fullView->page(), page);
    QVERIFY(view->page() != page);

    if (byEscape) {
        fullView->activateWindow();
        // The key press is meant for an active window, so activation is awaited first.
        QVERIFY(QTest::qWaitForWindowActive(fullView));
        QTest::keyClick(fullView, Qt::Key_Escape);
    } else {
        // The body fills the screen with its blocks still stacked from the top, so the same
        // position hits the same div, whose handler now finds a fullscreenElement and exits.
        clickView(fullView, block(3));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!fullView, LoadTimeout);
    QCOMPARE(view->page(), page);
    QCOMPARE(view->geometry(), place);
    QCOMPARE(m_browser->LocationURL(), m_server.url("/links").toString());
    QVERIFY(!m_browser->Busy());
}

int main(int argc, char **argv)
{
    // Must be set before the QApplication is constructed; Qt WebEngine needs the shared contexts
    // when it is loaded later.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestEngineWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginewindows.moc"
