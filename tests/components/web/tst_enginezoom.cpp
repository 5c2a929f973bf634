#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "eventrecorder.h"
#include "loopbackhttpserver.h"
#include "platform/programsettings.h"
#include "platform/sitezoom.h"
#include "testdrives.h"
#include "webtestpages.h"

#include <QApplication>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace WebTestPages;

namespace {
constexpr int ViewWidth = 600;
// The status line tells a new zoom for two seconds.
constexpr int MomentTimeout = 5000;

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
} // namespace
Q_DECLARE_METATYPE(QList<Key>)

// Page zoom with the real engine: what the keys and the wheel do to the page, each
// component with its own zoom, and the zoom kept on every page a component shows.
class TestEngineZoom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void wheel_data();
    void wheel();
    void eachComponentItsOwn();
    void keptOnEveryPage();
    void keptForTheSite();
    void statusLineTellsForAMoment();

private:
    std::unique_ptr<WebBrowser> openBrowser(const QUrl &page) const;
    static QWebEngineView *viewOf(WebBrowser *browser);
    // The widget that draws the page and takes its keys and wheel.
    static QWidget *pageWidget(WebBrowser *browser);
    static void focusPage(WebBrowser *browser);
    // The page's own idea of its width in CSS pixels, or -1: the view's width over the zoom.
    static int pageWidth(WebBrowser *browser);
    // Whether the page is laid out at that zoom (its width rounded down by the engine).
    static bool laidOutAt(WebBrowser *browser, double factor);
    static void turnWheel(WebBrowser *browser, int angle, Qt::KeyboardModifiers modifiers);

    LoopbackHttpServer m_server;
    // The settings that keep each site's zoom, the test's own.
    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<WebBrowser> m_browser;
};

void TestEngineZoom::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/a", titledPage("Page A"));
    m_server.setPage("/b", titledPage("Page B"));
    m_server.setPage("/tall", "<html><head><title>Tall</title></head><body>"
                              "<div style='height:5000px'>top</div></body></html>");
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestEngineZoom::init()
{
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
    m_browser = openBrowser(m_server.url("/a"));
    QVERIFY(m_browser);
}

void TestEngineZoom::cleanup()
{
    m_browser.reset();
    m_drives.reset();
}

std::unique_ptr<WebBrowser> TestEngineZoom::openBrowser(const QUrl &page) const
{
    std::unique_ptr<WebBrowser> browser(WebBrowserFactory::create(nullptr));
    if (!browser)
        return nullptr;
    browser->resize(ViewWidth, 400);
    browser->show();
    QSignalSpy done(browser.get(), &WebBrowser::DownloadComplete);
    browser->Navigate(page.toString());
    if (!done.wait(LoadTimeout))
        return nullptr;
    return browser;
}

QWebEngineView *TestEngineZoom::viewOf(WebBrowser *browser) { return browser->findChild<QWebEngineView *>(); }

QWidget *TestEngineZoom::pageWidget(WebBrowser *browser)
{
    QWidget *widget = browser;
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

void TestEngineZoom::focusPage(WebBrowser *browser)
{
    browser->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(browser));
    QVERIFY(browser->SetFocus());
    QTRY_VERIFY(QApplication::focusWidget() && browser->isAncestorOf(QApplication::focusWidget()));
}

int TestEngineZoom::pageWidth(WebBrowser *browser)
{
    QVariant width;
    viewOf(browser)->page()->runJavaScript(QStringLiteral("window.innerWidth"),
                                           [&width](const QVariant &result) { width = result; });
    if (!QTest::qWaitFor([&width] { return width.isValid(); }, LoadTimeout))
        return -1;
    return width.toInt();
}

bool TestEngineZoom::laidOutAt(WebBrowser *browser, double factor)
{
    return qAbs(pageWidth(browser) - ViewWidth / factor) < 1.0;
}

void TestEngineZoom::turnWheel(WebBrowser *browser, int angle, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = pageWidget(browser);
    const QPointF inside(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(inside, target->mapToGlobal(inside), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void TestEngineZoom::keys_data()
{
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<double>("factor");

    const Key plus{Qt::Key_Plus, Qt::ControlModifier};
    const Key minus{Qt::Key_Minus, Qt::ControlModifier};
    const Key zero{Qt::Key_0, Qt::ControlModifier};
    QTest::newRow("Ctrl+plus twice") << QList<Key>{plus, plus} << 1.25;
    QTest::newRow("Ctrl+= (plus unshifted)") << QList<Key>{{Qt::Key_Equal, Qt::ControlModifier}} << 1.1;
    QTest::newRow("keypad plus") << QList<Key>{{Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier}} << 1.1;
    QTest::newRow("Ctrl+minus") << QList<Key>{minus} << 0.9;
    QTest::newRow("keypad minus") << QList<Key>{{Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier}}
                                  << 0.9;
    QTest::newRow("Ctrl+0 resets") << QList<Key>{plus, plus, plus, zero} << 1.0;
    QTest::newRow("no further than 300%") << QList<Key>(14, plus) << 3.0;
    QTest::newRow("no further than 50%") << QList<Key>(7, minus) << 0.5;
    QTest::newRow("plus without Ctrl is the page's") << QList<Key>{{Qt::Key_Plus, Qt::NoModifier}} << 1.0;
}

void TestEngineZoom::keys()
{
    QFETCH(QList<Key>, keys);
    QFETCH(double, factor);

    const int normalWidth = pageWidth(m_browser.get());
    QCOMPARE(normalWidth, ViewWidth);
    focusPage(m_browser.get());
    for (const Key &key : keys)
        QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);

    QCOMPARE(m_browser->zoomFactor(), factor);
    QTRY_COMPARE(viewOf(m_browser.get())->zoomFactor(), factor);
    // The page itself is laid out larger: fewer CSS pixels fit across the view.
    QTRY_VERIFY(laidOutAt(m_browser.get(), factor));
}

void TestEngineZoom::wheel_data()
{
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<double>("factor");

    QTest::newRow("two notches up") << QList<int>{120, 120} << Qt::KeyboardModifiers(Qt::ControlModifier) << 1.25;
    QTest::newRow("one notch down") << QList<int>{-120} << Qt::KeyboardModifiers(Qt::ControlModifier) << 0.9;
    QTest::newRow("two half notches are one") << QList<int>{60, 60} << Qt::KeyboardModifiers(Qt::ControlModifier)
                                              << 1.1;
    QTest::newRow("half a notch is none") << QList<int>{60} << Qt::KeyboardModifiers(Qt::ControlModifier) << 1.0;
    QTest::newRow("turning back starts afresh")
        << QList<int>{60, -60, 60} << Qt::KeyboardModifiers(Qt::ControlModifier) << 1.0;
    QTest::newRow("without Ctrl, no zoom") << QList<int>{120, 120} << Qt::KeyboardModifiers() << 1.0;
}

void TestEngineZoom::wheel()
{
    QFETCH(QList<int>, angles);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(double, factor);

    for (int angle : angles)
        turnWheel(m_browser.get(), angle, modifiers);
    QCOMPARE(m_browser->zoomFactor(), factor);
    QTRY_VERIFY(laidOutAt(m_browser.get(), factor));
}

void TestEngineZoom::eachComponentItsOwn()
{
    // The same site in both: the engine keeps zoom per site unless told otherwise.
    std::unique_ptr<WebBrowser> other = openBrowser(m_server.url("/b"));
    QVERIFY(other);

    focusPage(m_browser.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
    QTRY_VERIFY(laidOutAt(m_browser.get(), 1.25));

    QCOMPARE(other->zoomFactor(), 1.0);
    QCOMPARE(pageWidth(other.get()), ViewWidth);
    // A page of another site loaded there afterwards is not zoomed either (one of the
    // zoomed site would be: keptForTheSite).
    QSignalSpy done(other.get(), &WebBrowser::DownloadComplete);
    QUrl otherSite = m_server.url("/a");
    otherSite.setHost(QStringLiteral("localhost"));
    QVERIFY(other->Navigate(otherSite.toString()));
    QVERIFY(done.wait(LoadTimeout));
    QCOMPARE(pageWidth(other.get()), ViewWidth);

    // And its own zoom leaves the first one alone.
    focusPage(other.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
    QTRY_VERIFY(laidOutAt(other.get(), 0.9));
    QCOMPARE(m_browser->zoomFactor(), 1.25);
    QVERIFY(laidOutAt(m_browser.get(), 1.25));
}

void TestEngineZoom::keptOnEveryPage()
{
    focusPage(m_browser.get());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(m_browser->zoomFactor(), 1.5);
    const int zoomedWidth = qRound(ViewWidth / 1.5);
    QTRY_COMPARE(pageWidth(m_browser.get()), zoomedWidth);

    QSignalSpy done(m_browser.get(), &WebBrowser::DownloadComplete);
    auto load = [&](const std::function<bool()> &step) {
        done.clear();
        return step() && done.wait(LoadTimeout);
    };
    // Another site, back, forward, a reload, a page of no site at all.
    QUrl otherSite = m_server.url("/b");
    otherSite.setHost(QStringLiteral("localhost"));
    QVERIFY(load([&] { return m_browser->Navigate(otherSite.toString()); }));
    QCOMPARE(pageWidth(m_browser.get()), zoomedWidth);
    QVERIFY(load([&] { return m_browser->GoBack(); }));
    QCOMPARE(pageWidth(m_browser.get()), zoomedWidth);
    QVERIFY(load([&] { return m_browser->GoForward(); }));
    QCOMPARE(pageWidth(m_browser.get()), zoomedWidth);
    QVERIFY(load([&] { return m_browser->Refresh(); }));
    QCOMPARE(pageWidth(m_browser.get()), zoomedWidth);
    QVERIFY(load([&] { return m_browser->Navigate(QStringLiteral("about:blank")); }));
    QCOMPARE(pageWidth(m_browser.get()), zoomedWidth);
    QVERIFY(load([&] { return m_browser->Navigate(m_server.url("/tall").toString()); }));
    QCOMPARE(pageWidth(m_browser.get()), zoomedWidth);

    // A page after the renderer died is drawn by a new one.
    QWebEnginePage *page = viewOf(m_browser.get())->page();
    QSignalSpy died(page, &QWebEnginePage::renderProcessTerminated);
    page->load(QUrl(QStringLiteral("chrome://crash")));
    QVERIFY(died.wait(LoadTimeout));
    QVERIFY(load([&] { return m_browser->Navigate(m_server.url("/a").toString()); }));
    QCOMPARE(pageWidth(m_browser.get()), zoomedWidth);
    QCOMPARE(m_browser->zoomFactor(), 1.5);
}

// The zoom chosen for a site comes back for its pages in another component, and in a
// component made after the first has gone, as in a later run: the program's settings
// file is all that carries it. Ctrl+0 forgets it; other sites keep their own.
void TestEngineZoom::keptForTheSite()
{
    focusPage(m_browser.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
    QTRY_VERIFY(laidOutAt(m_browser.get(), 1.25));
    QCOMPARE(SiteZoom::kept(ProgramSettings(), QStringLiteral("127.0.0.1")), 1.25);

    std::unique_ptr<WebBrowser> other = openBrowser(m_server.url("/b"));
    QVERIFY(other);
    QCOMPARE(other->zoomFactor(), 1.25);
    QTRY_VERIFY(laidOutAt(other.get(), 1.25));
    other.reset();
    m_browser.reset();

    std::unique_ptr<WebBrowser> later = openBrowser(m_server.url("/a"));
    QVERIFY(later);
    QCOMPARE(later->zoomFactor(), 1.25);
    QTRY_VERIFY(laidOutAt(later.get(), 1.25));

    QUrl otherSite = m_server.url("/a");
    otherSite.setHost(QStringLiteral("localhost"));
    std::unique_ptr<WebBrowser> elsewhere = openBrowser(otherSite);
    QVERIFY(elsewhere);
    QCOMPARE(elsewhere->zoomFactor(), 1.0);
    QCOMPARE(pageWidth(elsewhere.get()), ViewWidth);

    focusPage(later.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
    QTRY_VERIFY(laidOutAt(later.get(), 1.0));
    QCOMPARE(SiteZoom::kept(ProgramSettings(), QStringLiteral("127.0.0.1")), 0.0);
    std::unique_ptr<WebBrowser> afterReset = openBrowser(m_server.url("/b"));
    QVERIFY(afterReset);
    QCOMPARE(afterReset->zoomFactor(), 1.0);
    QCOMPARE(pageWidth(afterReset.get()), ViewWidth);
}

void TestEngineZoom::statusLineTellsForAMoment()
{
    EventRecorder events(m_browser.get());
    focusPage(m_browser.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(events.events(), QStringList{"status Zoom: 110%"});
    turnWheel(m_browser.get(), 120, Qt::ControlModifier);
    QCOMPARE(events.events().last(), QStringLiteral("status Zoom: 125%"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(events.events().mid(2), QStringList{"status Zoom: 100%"});

    // Then the load's state again, and nothing else changes.
    QTRY_COMPARE_WITH_TIMEOUT(events.events().last(), QStringLiteral("status Done"), MomentTimeout);
    waitQuietPeriod();
    QCOMPARE(events.events().size(), 4);

    // A key at the end of the range, once the moment is over, says the zoom again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(events.events().last(), QStringLiteral("status Zoom: 100%"));
}

int main(int argc, char **argv)
{
    // The engine is loaded after the application object exists, as in the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestEngineZoom test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginezoom.moc"
