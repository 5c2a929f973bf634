#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browser/pagecommands.h"
#include "busycaption.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "enginewindow.h"
#include "eventloopwait.h"
#include "loopbackhttpserver.h"
#include "platform/programpaths.h"
#include "testdrives.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTcpServer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <csignal>

#include <memory>

namespace {
constexpr int LoadTimeout = 30000;

QByteArray titledPage(const QByteArray &title)
{
    return "<html><head><title>" + title + "</title></head><body><p>" + title + "</p></body></html>";
}
} // namespace

// A browser window with the real engine, driven through its address box, against the
// pages of a loopback server.
class TestBrowserEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slowPageShowsTheBusyCaptionWhileLoading();
    void redirectPutsTheFinalAddressOnTop();
    void sameAddressRewritesTheHistoryOnce();
    void failedLoadGoesIntoTheHistory();
    void endedPageProcessShowsErrorPageUntilRefresh();
    void refusedPageFileSaysSo_data();
    void refusedPageFileSaysSo();

private:
    // Types the address into the box and presses Enter.
    void typeAndEnter(const QString &address);
    // The caption shows the page's name once the load has ended.
    bool loadEnded() const
    {
        const WebBrowser *browser = m_window->browser();
        return !browser->Busy() && m_window->windowTitle() == browser->LocationName();
    }

    LoopbackHttpServer m_server;
    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<frmBrowser> m_window;
};

void TestBrowserEngine::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/a", titledPage("Page A"));
    m_server.setPage("/b", titledPage("Page B"));
    // Held until released, then sent in pieces over about half a second: the engine reports
    // the load's progress while the rest of the page comes. (Sent at once, a loaded machine
    // may see the load go from its start to its end with no report between.)
    LoopbackHttpServer::Response slow;
    slow.held = true;
    slow.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    slow.body = "<html><head><title>Slow Page</title></head><body><p>Slow Page</p>" + QByteArray(20000, ' ')
                + "</body></html>";
    slow.chunkBytes = 2000;
    slow.chunkIntervalMs = 50;
    m_server.setResponse("/slow", slow);
    m_server.setRedirect("/moved", m_server.url("/b").toString(), 302);
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestBrowserEngine::init()
{
    QVERIFY(openEngineWindow(m_drives, m_window));
}

void TestBrowserEngine::cleanup()
{
    closeEngineWindow(m_drives, m_window);
}

void TestBrowserEngine::typeAndEnter(const QString &address)
{
    addressBox(m_window.get())->setFocus();
    addressBox(m_window.get())->lineEdit()->selectAll();
    QTest::keyClicks(addressBox(m_window.get()), address);
    QTest::keyClick(addressBox(m_window.get()), Qt::Key_Return);
}

// While the server holds the page back, the caption asks for patience and the progress
// bar shows; the page's title replaces the caption once it is there, the bar is hidden.
void TestBrowserEngine::slowPageShowsTheBusyCaptionWhileLoading()
{
    QSignalSpy requests(&m_server, &LoopbackHttpServer::requestReceived);
    QList<bool> barShownWhileLoading;
    connect(m_window->browser(), &WebBrowser::ProgressChange, m_window.get(),
            [this, &barShownWhileLoading](qint32 progress, qint32 progressMax) {
                if (progress > 0 && progress < progressMax)
                    barShownWhileLoading.append(
                        m_window->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
            });
    const QString address = m_server.url("/slow").toString();
    typeAndEnter(address);

    QTRY_VERIFY_WITH_TIMEOUT(requests.count() > 0, LoadTimeout);
    QTRY_COMPARE(m_window->windowTitle(), BusyCaption);

    m_server.release("/slow");
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Slow Page"));
    QVERIFY(!m_window->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
    QVERIFY(!barShownWhileLoading.isEmpty());
    QVERIFY(!barShownWhileLoading.contains(false));
    QCOMPARE(addressBox(m_window.get())->itemText(0), address);
    QCOMPARE(addressBox(m_window.get())->currentText(), address);
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("Label6"))->text(), QStringLiteral("Done"));
}

// A redirect ends at another address: that one, not the one typed, goes to the top.
void TestBrowserEngine::redirectPutsTheFinalAddressOnTop()
{
    typeAndEnter(m_server.url("/a").toString());
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);

    typeAndEnter(m_server.url("/moved").toString());
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);
    waitQuietPeriod();

    const QComboBox *box = addressBox(m_window.get());
    const QStringList history{box->itemText(0), box->itemText(1)};
    QCOMPARE(history, (QStringList{m_server.url("/b").toString(), m_server.url("/a").toString()}));
    QCOMPARE(addressBox(m_window.get())->count(), 2);
    QCOMPARE(addressBox(m_window.get())->currentText(), m_server.url("/b").toString());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Page B"));
}

// The engine commits no new address when the one shown loads again; the history is
// rewritten all the same, once.
void TestBrowserEngine::sameAddressRewritesTheHistoryOnce()
{
    m_server.setPage("/again", titledPage("Again"));
    const QString address = m_server.url("/again").toString();
    typeAndEnter(address);
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);
    typeAndEnter(m_server.url("/b").toString());
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);
    typeAndEnter(address);
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);
    QCOMPARE(addressBox(m_window.get())->itemText(0), address);

    const int requests = m_server.requestCount("/again");
    // Held back this time, so that the busy timer shows in the caption while it loads.
    m_server.setHeldPage("/again", titledPage("Again"));
    QSignalSpy inserted(addressBox(m_window.get())->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(addressBox(m_window.get())->model(), &QAbstractItemModel::rowsRemoved);
    QTest::keyClick(addressBox(m_window.get()), Qt::Key_Return);
    QTRY_COMPARE(m_window->windowTitle(), BusyCaption);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requestCount("/again") == requests + 1, LoadTimeout);
    m_server.release("/again");
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);
    waitQuietPeriod();

    QCOMPARE(m_server.requestCount("/again"), requests + 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(addressBox(m_window.get())->count(), 2);
    QCOMPARE(addressBox(m_window.get())->itemText(0), address);
    QCOMPARE(addressBox(m_window.get())->currentText(), address);
}

// A page that could not be reached completes like any other: its address goes on top of
// the history, where the user can pick it to try again, and the caption follows.
void TestBrowserEngine::failedLoadGoesIntoTheHistory()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/page").arg(closed.serverPort());
    closed.close();
    typeAndEnter(m_server.url("/a").toString());
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);

    typeAndEnter(refused);
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);
    waitQuietPeriod();

    QCOMPARE(addressBox(m_window.get())->itemText(0), refused);
    QCOMPARE(addressBox(m_window.get())->itemText(1), m_server.url("/a").toString());
    QVERIFY(!m_window->browser()->Busy());
    QCOMPARE(m_window->windowTitle(), m_window->browser()->LocationName());
    QVERIFY(m_window->windowTitle() != QLatin1String("Page A"));
    QVERIFY(!m_window->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
}

// Killing the page's process leaves a page that says so, under the same address; the
// toolbar's Refresh loads the page again.
void TestBrowserEngine::endedPageProcessShowsErrorPageUntilRefresh()
{
    const QString address = m_server.url("/a").toString();
    typeAndEnter(address);
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Page A"));
    auto *view = m_window->browser()->findChild<QWebEngineView *>();
    QVERIFY(view);
    const qint64 pid = view->page()->renderProcessPid();
    QVERIFY(pid > 0);

    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), QStringLiteral("Page stopped"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->browser()->Busy(), LoadTimeout);
    QVERIFY(loadEnded());
    QCOMPARE(addressBox(m_window.get())->itemText(0), address);
    QCOMPARE(addressBox(m_window.get())->currentText(), address);

    auto *refresh = m_window->findChild<QAction *>(QStringLiteral("Refresh"));
    QVERIFY(refresh);
    refresh->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), QStringLiteral("Page A"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(loadEnded(), LoadTimeout);
    QCOMPARE(addressBox(m_window.get())->itemText(0), address);
}


void TestBrowserEngine::refusedPageFileSaysSo_data()
{
    QTest::addColumn<bool>("atStart");  // a new window, else the toolbar's Home or Search
    QTest::addColumn<bool>("search");   // the search page file, else the start page file
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("title");

    // Over the 2 MiB an address may have: refused whole, never cut to a shorter one.
    const QByteArray huge = "http://127.0.0.1/" + QByteArray(2 * 1024 * 1024, 'a');
    QTest::newRow("new window, start page over 2 MiB") << true << false << huge << "Start page not opened";
    QTest::newRow("Home, start page over 2 MiB") << false << false << huge << "Start page not opened";
    QTest::newRow("Search, a scheme not opened") << false << true << QByteArray("javascript:alert(1)")
                                                 << "Search page not opened";
}

// A page file whose text the engine refuses shows a page in the window that says so.
void TestBrowserEngine::refusedPageFileSaysSo()
{
    QFETCH(bool, atStart);
    QFETCH(bool, search);
    QFETCH(QByteArray, address);
    QFETCH(QString, title);

    const QString file = search ? ProgramPaths::SearchPageFile : ProgramPaths::StartPageFile;
    QVERIFY(m_drives->writeFile(file, "{\\rtf1\\ansi " + address + "\\par }"));
    if (atStart)
        m_window->Form_Load(frmBrowser::StartPage::Show);
    else
        PageCommands::navigateToPageFile(m_window.get(), file, frmBrowser::TestHoldFlag);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), title, LoadTimeout);
}

QTEST_MAIN(TestBrowserEngine)
#include "tst_browserengine.moc"
