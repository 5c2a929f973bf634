/*
 * Runs the program's session through start, end and start again, and checks what the user gets
 * back: windows, pages, geometry, zoom and history. A test builds up windows through the frame,
 * waits until the session file holds them, drops session and frame, then starts again over the
 * same folder and compares. The pages come from a loopback server whose request log shows what was
 * loaded and in which order. Session, frame and temporary drives are shared state: the drives must
 * exist before a start and outlast the session that writes to them.
 */
#include "addressbox.h"
#include "app/frmmain.h"
#include "app/mdiworkspace.h"
#include "app/programsession.h"
#include "browser/frmbrowser.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "platform/sessionfolder.h"
#include "eventloopwait.h"
#include "loopbackhttpserver.h"
#include "testdrives.h"
#include "windowteardown.h"

#include <QAction>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {
// In milliseconds. It bounds page loads, and also some waits for windows to appear or for the
// session file to change.
constexpr int LoadTimeout = 30000;

// The title is also the last part of the page's address, so one string such as "b2" serves both to
// navigate and to recognise the loaded page.
QByteArray titledPage(const QByteArray &title)
{
    return "<html><head><title>" + title + "</title></head><body><p>" + title + "</p></body></html>";
}

// Holds copies of plain values, because the windows they are taken from are deleted before the
// comparison with the restored ones.
struct WindowLook
{
    QString title;
    QStringList addressList;
    bool maximized = false;
    QRect geometry;   // when not maximised
};
} // namespace

// The browser windows of one run come back in the next, through the program's session
// and the real engine: after an unclean end, after a clean exit when the user chose so,
// and never a page that ended its renderer.
class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowsComeBackAfterUncleanEnd();
    void pageThatEndedItsRendererComesBackUnloaded();
    void cleanExit_data();
    void cleanExit();
    void damagedSessionStartsAsUsual();

private:
    // Starts the program's session and opens the frame, as the program's start does.
    frmMain *start();
    // The program ends without any of its end steps (a kill).
    void endAbruptly();
    // In creation order, so an index means the same window whichever one is active.
    QList<frmBrowser *> browsers() const;
    frmBrowser *navigated(frmBrowser *window, const QStringList &paths);
    static bool loaded(const frmBrowser *window, const QString &title);
    // Reads the file afresh on each call, so a polling check sees new writes. The session in the
    // result can be missing, which is why the checks test it before looking inside.
    SessionFolder::Reading onDisk() const { return SessionFolder(m_drives->stateHome() + "/pellisto").read(); }

    std::unique_ptr<TestDrives> m_drives;
    LoopbackHttpServer m_server;
    std::unique_ptr<ProgramSession> m_session;
};

void TestSession::initTestCase()
{
    QVERIFY(m_server.listen());
    for (const char *name : {"a1", "a2", "b1", "b2", "b3", "c1", "c2", "victim", "other"})
        m_server.setPage(QStringLiteral("/%1").arg(QLatin1String(name)), titledPage(name));
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestSession::init()
{
    // New drives for each test function and each data row, so a session or setting written by one
    // cannot reach the next.
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
}

void TestSession::cleanup()
{
    // Also reached when a check has failed halfway and left the frame open. The program goes
    // first, as its session still uses folders on these drives.
    endAbruptly();
    m_drives.reset();
}

frmMain *TestSession::start()
{
    // The paths are the same at each start within a test, so a second start finds what the first
    // one left there.
    m_session = std::make_unique<ProgramSession>(m_drives->stateHome() + "/pellisto",
                                                 m_drives->configHome() + "/pellisto/settings.json");
    ProgramSession *session = m_session.get();
    // Set before the frame is shown, since it decides the first windows. The lambda holds a bare
    // pointer that is valid only as long as m_session; the next start puts a new one in its place.
    frmMain::setFirstWindows([session](frmMain &frame) { session->openFirstWindows(frame); });
    frmMain::showFrame();
    return frmMain::existing();
}

void TestSession::endAbruptly()
{
    // The session goes before the windows, so it is no longer there to take their deletion for the
    // user closing them. A clean end needs finish() called before this.
    m_session.reset();
    deleteSingleInstanceWindows();
}

QList<frmBrowser *> TestSession::browsers() const
{
    QList<frmBrowser *> windows;
    if (frmMain *frame = frmMain::existing()) {
        for (QMdiSubWindow *subWindow : frame->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            // Subwindows holding some other widget are left out, so counts and indexes concern
            // browser windows alone.
            if (auto *browser = qobject_cast<frmBrowser *>(subWindow->widget()))
                windows.append(browser);
        }
    }
    return windows;
}

// The caption shows the page's title once the load has ended.
bool TestSession::loaded(const frmBrowser *window, const QString &title)
{
    return !window->browser()->Busy() && window->windowTitle() == title;
}

// Visits the pages one after another, waiting for each, so that each becomes a history entry of
// its own. Returns null at the first page that does not load in time, which lets callers wrap the
// call in QVERIFY. The paths must be among those set in initTestCase.
frmBrowser *TestSession::navigated(frmBrowser *window, const QStringList &paths)
{
    for (const QString &path : paths) {
        window->navigationRequest(m_server.url(QLatin1Char('/') + path).toString(), frmBrowser::WriteAddressBox);
        if (!runEventLoopUntil([&] { return loaded(window, path); }, LoadTimeout))
            return nullptr;
    }
    return window;
}

void TestSession::windowsComeBackAfterUncleanEnd()
{
    frmMain *frame = start();
    QVERIFY(frame);
    QCOMPARE(browsers().size(), 1);
    frame->newBrowserWindow();
    frame->newBrowserWindow();
    const QList<frmBrowser *> windows = browsers();
    QCOMPARE(windows.size(), 3);
    QVERIFY(navigated(windows[0], {"a1", "a2"}));
    QVERIFY(navigated(windows[1], {"b1", "b2", "b3"}));
    QVERIFY(navigated(windows[2], {"c1", "c2"}));
    // Only this window is zoomed, so the check after the restart can tell a zoom kept per window
    // (1.5 here, 1.0 in the first) from one applied to all.
    windows[1]->browser()->restoreZoom(1.5);

    // Two windows side by side in places of their own, the third maximised and active.
    MdiWorkspace *area = frame->mdiArea();
    // By default Qt maximises the next subwindow activated after a maximised one. Without this
    // option, activating the middle window below would maximise it and lose its place.
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    const QList<QRect> places = {QRect(10, 20, 400, 300), QRect(60, 70, 420, 330)};
    for (int i = 0; i < 2; ++i) {
        auto *subWindow = qobject_cast<QMdiSubWindow *>(windows[i]->parentWidget());
        // Back to the normal state first, so that the geometry set next is the one of the
        // unmaximised window.
        subWindow->showNormal();
        subWindow->setGeometry(places[i]);
    }
    auto *last = qobject_cast<QMdiSubWindow *>(windows[2]->parentWidget());
    area->setActiveSubWindow(last);
    last->showMaximized();
    // The middle one active: the order around it must hold.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(windows[1]->parentWidget()));
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
    QList<WindowLook> before;
    for (frmBrowser *window : windows) {
        auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QStringList list;
        for (int i = 0; i < addressBox(window)->count(); ++i)
            list << addressBox(window)->itemText(i);
        before.append({window->windowTitle(), list, subWindow->isMaximized(), subWindow->geometry()});
    }
    // Makes sure the arrangement took hold; otherwise the comparison after the restart could pass
    // without testing a mix of states.
    QVERIFY(!before[0].maximized && !before[1].maximized && before[2].maximized);

    // Written within the delay, and only the newest state.
    QTRY_VERIFY_WITH_TIMEOUT(onDisk().session && onDisk().session->windows.size() == 3
                                 && onDisk().session->windows[0].normalGeometry == places[0]
                                 && onDisk().session->windows[1].zoom == 1.5,
                             5000);
    QTRY_COMPARE_WITH_TIMEOUT(onDisk().session->active, 1, 5000);
    // The mark stays off while the program runs, so a run that is cut short is known as unclean at
    // the next start without having done anything at its end.
    QVERIFY(!onDisk().session->cleanExit);

    endAbruptly();
    // The log keeps growing over both runs: with n paths in it now, index n is the first request
    // of the second run.
    const int requestsBefore = int(m_server.requestedPaths().size());
    frame = start();
    QVERIFY(frame);
    QCOMPARE(frame->StatusBar1()->currentMessage(), QStringLiteral("3 windows came back from the last session."));
    QTRY_COMPARE_WITH_TIMEOUT(browsers().size(), 3, LoadTimeout);
    const QList<frmBrowser *> restored = browsers();
    for (int i = 0; i < 3; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(loaded(restored[i], before[i].title), LoadTimeout);
    // The active window's page came first.
    QCOMPARE(m_server.requestedPaths().value(requestsBefore), QStringLiteral("/b3"));
    QCOMPARE(frame->ActiveForm(), restored[1]);
    for (int i = 0; i < 3; ++i) {
        auto *subWindow = qobject_cast<QMdiSubWindow *>(restored[i]->parentWidget());
        QCOMPARE(subWindow->isMaximized(), before[i].maximized);
        // The maximised window is left out: its size follows the work area, not a place the user
        // gave it.
        if (!before[i].maximized)
            QCOMPARE(subWindow->geometry(), before[i].geometry);
        QStringList list;
        for (int j = 0; j < addressBox(restored[i])->count(); ++j)
            list << addressBox(restored[i])->itemText(j);
        QCOMPARE(list, before[i].addressList);
    }
    QCOMPARE(restored[1]->browser()->zoomFactor(), 1.5);
    QCOMPARE(restored[0]->browser()->zoomFactor(), 1.0);

    // The history came back with the page: Back goes where it went before.
    auto *back = restored[1]->findChild<QAction *>(QStringLiteral("Back"));
    QVERIFY(back);
    // The window came back at b3 with b1 and b2 behind it, so two steps back must show b2 and then
    // b1.
    back->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(loaded(restored[1], QStringLiteral("b2")), LoadTimeout);
    back->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(loaded(restored[1], QStringLiteral("b1")), LoadTimeout);
    auto *backInFirst = restored[0]->findChild<QAction *>(QStringLiteral("Back"));
    QVERIFY(backInFirst);
    backInFirst->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(loaded(restored[0], QStringLiteral("a1")), LoadTimeout);
}

void TestSession::pageThatEndedItsRendererComesBackUnloaded()
{
    start();
    frmMain::existing()->newBrowserWindow();
    QList<frmBrowser *> windows = browsers();
    QCOMPARE(windows.size(), 2);
    // The other window shows another site: windows of one site share their page process.
    QUrl other = m_server.url(QStringLiteral("/other"));
    other.setHost(QStringLiteral("localhost"));
    // Not through navigated(), which builds its addresses with the server's own host and would put
    // both windows on one site.
    windows[0]->navigationRequest(other.toString(), frmBrowser::WriteAddressBox);
    QVERIFY(runEventLoopUntil([&] { return loaded(windows[0], QStringLiteral("other")); }, LoadTimeout));
    QVERIFY(navigated(windows[1], {"victim"}));
    const QString address = m_server.url(QStringLiteral("/victim")).toString();
    auto *view = windows[1]->browser()->findChild<QWebEngineView *>();
    QVERIFY(view);
    const qint64 pid = view->page()->renderProcessPid();
    // Must hold before the signal is sent: kill() takes zero or a negative number as a whole group
    // of processes, which could include this test.
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    // Written at once, not after the delay: the program may be the next to go.
    QTRY_VERIFY_WITH_TIMEOUT(onDisk().session && onDisk().session->windows.size() == 2
                                 && onDisk().session->windows[1].pageCrashed,
                             LoadTimeout);
    QCOMPARE(onDisk().session->windows[1].address, address);

    endAbruptly();
    // Taken before the restart because the first run has already asked for the page; only the
    // difference counts.
    const int victimLoads = m_server.requestCount(QStringLiteral("/victim"));
    // An address handed over by another program at this start opens after the session's
    // windows, and its window is the active one.
    frmMain::openAddresses({m_server.url(QStringLiteral("/a1"))});
    start();
    QTRY_COMPARE_WITH_TIMEOUT(browsers().size(), 3, LoadTimeout);
    // Indexes 0 and 1 are the session's windows in their old order, 2 is the one for the address
    // handed over.
    windows = browsers();
    QTRY_VERIFY_WITH_TIMEOUT(loaded(windows[2], QStringLiteral("a1")), LoadTimeout);
    QTRY_COMPARE(frmMain::existing()->ActiveForm(), windows[2]);
    // The other window loads once the active one is settled; the victim has not.
    QTRY_VERIFY_WITH_TIMEOUT(loaded(windows[0], QStringLiteral("other")), LoadTimeout);
    QCOMPARE(m_server.requestCount(QStringLiteral("/victim")), victimLoads);
    QCOMPARE(addressBox(windows[1])->currentText(), address);
    QVERIFY(!windows[1]->browser()->Busy());
    // Still unloaded in the session kept now, should this run end too.
    QTRY_VERIFY_WITH_TIMEOUT(onDisk().session && onDisk().session->windows.size() == 3
                                 && onDisk().session->windows[0].address.endsWith(QLatin1String("/other"))
                                 && onDisk().session->windows[2].address.endsWith(QLatin1String("/a1")),
                             5000);
    // The wait for three windows has ruled out the file of the first run, which held two, so this
    // mark was written by the present one.
    QVERIFY(onDisk().session->windows[1].pageCrashed);
    QCOMPARE(onDisk().session->windows[1].address, address);

    auto *refresh = windows[1]->findChild<QAction *>(QStringLiteral("Refresh"));
    QVERIFY(refresh);
    refresh->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(loaded(windows[1], QStringLiteral("victim")), LoadTimeout);
    // Exactly one more request: the page is fetched when the user asks for it, and not a second
    // time.
    QCOMPARE(m_server.requestCount(QStringLiteral("/victim")), victimLoads + 1);
    QTRY_VERIFY_WITH_TIMEOUT(onDisk().session && !onDisk().session->windows[1].pageCrashed, 5000);
}

void TestSession::cleanExit_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::newRow("as always: the start page") << false;
    QTest::newRow("reopen my windows at start") << true;
}

void TestSession::cleanExit()
{
    QFETCH(bool, reopen);
    // The start page's address is read from this file, which is why the first window is expected
    // to show a1 without being navigated.
    QVERIFY(m_drives->writeFile(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf"),
                                "{\\rtf1\\ansi " + m_server.url(QStringLiteral("/a1")).toString().toLatin1() + "\\par}"));
    frmMain *frame = start();
    QTRY_VERIFY_WITH_TIMEOUT(loaded(browsers().value(0), QStringLiteral("a1")), LoadTimeout);
    frame->newBrowserWindow();
    QVERIFY(navigated(browsers().value(1), {"b1", "b2"}));

    // The item comes after the menu's own items.
    auto *options = frame->findChild<QMenu *>(QStringLiteral("mnuOptions"));
    QVERIFY(options);
    const QList<QAction *> items = options->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->objectName(), QStringLiteral("mnuOptionsStatusBar"));
    QCOMPARE(items[1]->objectName(), QStringLiteral("mnuOptionsRestWindows"));
    QCOMPARE(items[2]->objectName(), QStringLiteral("mnuOptionsReopenWindows"));
    QCOMPARE(items[2]->text(), QStringLiteral("Reopen my windows at start"));
    // Off in both rows to begin with, so the single trigger below switches it on for the reopen
    // row only.
    QVERIFY(items[2]->isCheckable() && !items[2]->isChecked());
    if (reopen)
        items[2]->trigger();

    // Marks the end as clean and has to run while the session still exists, so before
    // endAbruptly().
    m_session->finish();
    endAbruptly();
    // Expected in both rows: the session is kept even when the user did not ask for reopening, and
    // the next start decides whether to use it.
    QVERIFY(onDisk().session && onDisk().session->cleanExit);

    frame = start();
    auto *item = frame->findChild<QAction *>(QStringLiteral("mnuOptionsReopenWindows"));
    QVERIFY(item);
    // The menu item belongs to a new frame here, so its state can only come from what was stored.
    QCOMPARE(item->isChecked(), reopen);
    if (reopen) {
        QTRY_COMPARE_WITH_TIMEOUT(browsers().size(), 2, LoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(browsers().value(1), QStringLiteral("b2")), LoadTimeout);
        QCOMPARE(frame->StatusBar1()->currentMessage(), QStringLiteral("2 windows came back from the last session."));
    } else {
        // The start page in one window, as every start.
        QCOMPARE(browsers().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(browsers().value(0), QStringLiteral("a1")), LoadTimeout);
        // One entry means the list holds just the start page, with none of the addresses visited
        // in the last run.
        QCOMPARE(addressBox(browsers().value(0))->count(), 1);
        QCOMPARE(frame->StatusBar1()->currentMessage(), QString());
    }
}

void TestSession::damagedSessionStartsAsUsual()
{
    // The file lies in the folder that start() hands to the session, and its 5000 equal bytes do
    // not form a session.
    QVERIFY(m_drives->writeFile(m_drives->stateHome() + QStringLiteral("/pellisto/session.dat"),
                                QByteArray(5000, '\x01')));
    frmMain *frame = start();
    QCOMPARE(browsers().size(), 1);
    QCOMPARE(frame->StatusBar1()->currentMessage(),
             QStringLiteral("The last session could not be restored: the session file is damaged."));
    // Told once: the damaged file makes way for the session of this run.
    QVERIFY(navigated(browsers().value(0), {"a1"}));
    // Waits until the file can be read again and holds the one window; ending the run earlier
    // could leave nothing for the next start to bring back.
    QTRY_VERIFY_WITH_TIMEOUT(onDisk().session && onDisk().session->windows.size() == 1, 5000);
    endAbruptly();
    frame = start();
    // An unclean end again, now with a sound file: the damage is not reported a second time, and
    // the message uses the singular for one window.
    QCOMPARE(frame->StatusBar1()->currentMessage(), QStringLiteral("1 window came back from the last session."));
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
