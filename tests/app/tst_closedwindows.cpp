/*
 * Closes browser windows the way a user does and checks what ClosedWindows and the session keep of
 * them. init() makes new drives for each test, start() builds a ProgramSession on them and shows
 * the frame, and cleanup() takes down session, windows and drives in that order. The tests find
 * ClosedWindows among the frame's children and work it through its action, its list or a key sent
 * to the frame. The server runs on through the whole class, and its pages are titled like their
 * paths, which is how a finished load is recognised.
 */
#include "addressbox.h"
#include "app/clearbrowsingdata.h"
#include "app/closedwindows.h"
#include "app/frmmain.h"
#include "app/mdiworkspace.h"
#include "app/programsession.h"
#include "browser/frmbrowser.h"
#include "commands/frmhelp.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "loopbackhttpserver.h"
#include "testdrives.h"
#include "windowteardown.h"

#include <QAction>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
// Milliseconds, as the QTRY macros below take them.
constexpr int LoadTimeout = 30000;

QByteArray titledPage(const QByteArray &title)
{
    return "<html><head><title>" + title + "</title></head><body><p>" + title + "</p></body></html>";
}

QStringList addressListOf(const frmBrowser *window)
{
    QStringList list;
    for (int i = 0; i < addressBox(window)->count(); ++i)
        list << addressBox(window)->itemText(i);
    return list;
}

// The caption shows the page's title once the load has ended.
bool loaded(const frmBrowser *window, const QString &title)
{
    // An idle browser alone is not enough, as it may not have begun the new load yet. The title
    // tells the new page from the one before it, so two pages visited in a row need different
    // titles.
    return !window->browser()->Busy() && window->windowTitle() == title;
}
} // namespace

// Browser windows closed by the user come back with Window > Reopen Closed Window or
// Ctrl+Shift+T, with the real engine: their page, history, address list and zoom.
class TestClosedWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void closedWindowComesBack();
    void keepsTheLastTen();
    void privateWindowLeavesNoTrace();
    void clearingForgetsClosedAndEarlierWindows();

private:
    frmMain *start();
    QList<frmBrowser *> browsers() const;
    // Closes a window as its close box does and waits until it is gone.
    static bool closeWindow(QWidget *window);
    bool navigated(frmBrowser *window, const QStringList &paths);

    std::unique_ptr<TestDrives> m_drives;
    LoopbackHttpServer m_server;
    std::unique_ptr<ProgramSession> m_session;
};

void TestClosedWindows::initTestCase()
{
    QVERIFY(m_server.listen());
    for (const char *name : {"first", "second", "other"})
        m_server.setPage(QStringLiteral("/%1").arg(QLatin1String(name)), titledPage(name));
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestClosedWindows::init()
{
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
}

void TestClosedWindows::cleanup()
{
    // The drives go last, since the session's state folder and settings file lie in them.
    m_session.reset();
    deleteSingleInstanceWindows();
    m_drives.reset();
}

frmMain *TestClosedWindows::start()
{
    m_session = std::make_unique<ProgramSession>(m_drives->stateHome() + "/pellisto",
                                                 m_drives->configHome() + "/pellisto/settings.json");
    ProgramSession *session = m_session.get();
    // Set before showFrame(), so that the frame opens its first windows through this session. The
    // callback holds a plain pointer that is good only until cleanup() resets m_session; the next
    // start() sets a new one.
    frmMain::setFirstWindows([session](frmMain &frame) { session->openFirstWindows(frame); });
    frmMain::showFrame();
    frmMain *frame = frmMain::existing();
    // Shortcuts work only in the active window, and the tests press Ctrl+Shift+T and Ctrl+Shift+N.
    // A frame that does not become active in time is returned as null, like a missing one.
    if (frame)
        frame->activateWindow();
    return frame && QTest::qWaitForWindowActive(frame) ? frame : nullptr;
}

QList<frmBrowser *> TestClosedWindows::browsers() const
{
    QList<frmBrowser *> windows;
    // In creation order the newest window is last, whichever is in front. Subwindows that hold
    // something else, such as the help window, are passed over.
    for (QMdiSubWindow *subWindow : frmMain::existing()->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *browser = qobject_cast<frmBrowser *>(subWindow->widget()))
            windows.append(browser);
    }
    return windows;
}

bool TestClosedWindows::closeWindow(QWidget *window)
{
    // The QPointer turns null when the subwindow is destroyed, which may happen only once the
    // event loop runs. A window that refuses to close gives false without a wait.
    QPointer<QWidget> subWindow = window->parentWidget();
    if (!subWindow || !subWindow->close())
        return false;
    return runEventLoopUntil([&] { return subWindow.isNull(); }, 5000);
}

bool TestClosedWindows::navigated(frmBrowser *window, const QStringList &paths)
{
    for (const QString &path : paths) {
        // The path is also the title to wait for: "first" loads /first and ends when the caption
        // reads "first". Waiting for each page makes each its own step in the history.
        window->navigationRequest(m_server.url(QLatin1Char('/') + path).toString(), frmBrowser::WriteAddressBox);
        if (!runEventLoopUntil([&] { return loaded(window, path); }, LoadTimeout))
            return false;
    }
    return true;
}

void TestClosedWindows::closedWindowComesBack()
{
    frmMain *frame = start();
    QVERIFY(frame);
    auto *closedWindows = frame->findChild<ClosedWindows *>();
    QVERIFY(closedWindows);
    QAction *item = closedWindows->action();
    QVERIFY(!item->isEnabled());

    // After the Window menu's own items and its list of windows.
    auto *menu = frame->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    QVERIFY(menu);
    // Stands in for opening the menu, which is when its entries are brought up to date.
    emit menu->aboutToShow();
    const QList<QAction *> items = menu->actions();
    QCOMPARE(items.first()->objectName(), QStringLiteral("mnuWindowCascade"));
    QCOMPARE(items.last(), item);
    QVERIFY(items.size() > 5); // three arrangements, a separator, the window list
    // Counted from the end: the reopen item is last, one entry stands before it, and the third
    // from the end is the last window in the list. The first three characters of its text come
    // before the caption.
    QCOMPARE(items.at(items.size() - 3)->text().mid(3), frame->mdiArea()->currentSubWindow()->windowTitle());
    QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+T")));

    frmBrowser *window = browsers().value(0);
    QVERIFY(window);
    QVERIFY(navigated(window, {"first", "second"}));
    window->browser()->restoreZoom(1.5);
    // Copied now, because closing destroys the window and its address box.
    const QStringList addressList = addressListOf(window);
    QCOMPARE(addressList.size(), 2);

    // The help window is never kept.
    frmhelp::showHelp(*frame);
    QVERIFY(frmhelp::existing());
    QVERIFY(closeWindow(frmhelp::existing()));
    QVERIFY(!item->isEnabled());

    QVERIFY(closeWindow(window));
    QVERIFY(browsers().isEmpty());
    QVERIFY(item->isEnabled());
    QCOMPARE(closedWindows->windows().size(), 1);

    // The key, from the frame.
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    // The window is there as soon as the key is handled, but its page loads later, hence the wait
    // below.
    QCOMPARE(browsers().size(), 1);
    frmBrowser *back = browsers().first();
    QTRY_VERIFY_WITH_TIMEOUT(loaded(back, QStringLiteral("second")), LoadTimeout);
    QCOMPARE(back->browser()->LocationURL(), m_server.url("/second").toString());
    QCOMPARE(addressListOf(back), addressList);
    QCOMPARE(back->browser()->zoomFactor(), 1.5);
    QVERIFY(!item->isEnabled());
    QVERIFY(closedWindows->windows().isEmpty());

    // Its history came back with it.
    auto *backButton = back->findChild<QAction *>(QStringLiteral("Back"));
    QVERIFY(backButton);
    backButton->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(loaded(back, QStringLiteral("first")), LoadTimeout);

    // Nothing left to reopen: the key does nothing.
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(browsers().size(), 1);
}

// The most recently closed ten, newest first: the eleventh closed before them is gone.
void TestClosedWindows::keepsTheLastTen()
{
    frmMain *frame = start();
    QVERIFY(frame);
    auto *closedWindows = frame->findChild<ClosedWindows *>();
    QVERIFY(closedWindows);
    QVERIFY(closeWindow(browsers().value(0)));

    // With the first window closed above, this makes 12 closings for 10 places. The first window
    // and /other?0 drop out, leaving /other?10 as the newest and /other?1 as the oldest.
    for (int i = 0; i < ClosedWindows::Capacity + 1; ++i) {
        frmBrowser *window = frame->newPageWindow();
        QVERIFY(window);
        // Only the text is set and nothing is loaded. It gives each window an address by which its
        // entry in the list can be told apart.
        addressBox(window)->setEditText(m_server.url(QStringLiteral("/other?%1").arg(i)).toString());
        QVERIFY(closeWindow(window));
    }
    QCOMPARE(closedWindows->windows().size(), ClosedWindows::Capacity);
    const auto shown = [this](int i) { return m_server.url(QStringLiteral("/other?%1").arg(i)).toString(); };
    QCOMPARE(closedWindows->windows().first().addressText, shown(10));
    QCOMPARE(closedWindows->windows().last().addressText, shown(1));

    closedWindows->action()->trigger();
    QCOMPARE(browsers().size(), 1);
    QCOMPARE(addressBox(browsers().first())->currentText(), shown(10));
    // Reopening took /other?10 off the list, so /other?9 is now the newest.
    QCOMPARE(closedWindows->windows().first().addressText, shown(9));
}

// File > New Private Window (Ctrl+Shift+N): a window that says it is private, and that
// neither the session nor the closed windows keep.
void TestClosedWindows::privateWindowLeavesNoTrace()
{
    frmMain *frame = start();
    QVERIFY(frame);
    auto *closedWindows = frame->findChild<ClosedWindows *>();
    QVERIFY(closedWindows);
    auto *item = frame->findChild<QAction *>(QStringLiteral("mnuFileNewPrivateWindow"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("New &Private Window"));
    // After the File menu's own items.
    auto *file = frame->findChild<QMenu *>(QStringLiteral("mnufile"));
    QVERIFY(file);
    QCOMPARE(file->actions().last(), item);
    QVERIFY(navigated(browsers().value(0), {"first"}));
    const QList<frmBrowser *> before = browsers();

    QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(browsers().size(), before.size() + 1);
    frmBrowser *window = browsers().last();
    QVERIFY(window->isPrivate());
    QVERIFY(window->browser()->isPrivate());
    window->navigationRequest(m_server.url(QStringLiteral("/other")).toString(), frmBrowser::WriteAddressBox);
    // The caption adds the mark to the page's title "other", so navigated(), which waits for the
    // bare path, would not do here.
    QTRY_VERIFY_WITH_TIMEOUT(loaded(window, QStringLiteral("other (Private)")), LoadTimeout);
    // The Window menu and a screen reader name it so.
    auto *menu = frame->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    emit menu->aboutToShow();
    const QList<QAction *> entries = menu->actions();
    QVERIFY(std::any_of(entries.begin(), entries.end(),
                        [](QAction *entry) { return entry->text().endsWith(QStringLiteral("other (Private)")); }));
    QCOMPARE(window->parentWidget()->windowTitle(), QStringLiteral("other (Private)"));

    // The session holds the other windows only.
    const SessionFile::Session session = m_session->keeper().capture();
    QCOMPARE(session.windows.size(), before.size());
    for (const SessionFile::Window &kept : session.windows)
        QVERIFY(!kept.address.contains(QStringLiteral("/other")));

    QVERIFY(closeWindow(window));
    // The private window is the only one closed in this test, so a single entry here could come
    // from nowhere else.
    QVERIFY(!closedWindows->action()->isEnabled());
    QVERIFY(closedWindows->windows().isEmpty());
}

// Clear Browsing Data's "closed windows": the closed windows and the session copies of the
// runs before go; the windows open now stay kept.
void TestClosedWindows::clearingForgetsClosedAndEarlierWindows()
{
    frmMain *frame = start();
    QVERIFY(frame);
    auto *closedWindows = frame->findChild<ClosedWindows *>();
    QVERIFY(closedWindows);
    frmBrowser *window = browsers().value(0);
    QVERIFY(window);
    QVERIFY(navigated(window, {"first"}));
    QVERIFY(navigated(frame->newBrowserWindow(), {"second"}));
    // One window closed and one left open: the first must be forgotten, the second must still be
    // in the session at the end.
    QVERIFY(closeWindow(window));
    QVERIFY(closedWindows->action()->isEnabled());
    const QString folder = m_drives->stateHome() + QStringLiteral("/pellisto");
    // Stand in for the copies of two earlier runs. Their content is no real session, so they have
    // to go without being read as one.
    for (const char *copy : {"/session-1.dat", "/session-2.dat"})
        QVERIFY(m_drives->writeFile(folder + QLatin1String(copy), "an earlier run"));

    // No history is passed, as closed windows are the only kind chosen.
    const ClearBrowsingData::Outcome outcome = ClearBrowsingData::clear(
            ClearBrowsingData::Range::LastHour, ClearBrowsingData::Windows, nullptr, closedWindows, folder);
    QCOMPARE(outcome.problem, QString());
    QCOMPARE(outcome.summary, QStringLiteral("Cleared: closed windows."));
    QVERIFY(closedWindows->windows().isEmpty());
    QVERIFY(!closedWindows->action()->isEnabled());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/session-1.dat")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/session-2.dat")));
    QCOMPARE(m_session->keeper().capture().windows.size(), 1);
}

QTEST_MAIN(TestClosedWindows)
#include "tst_closedwindows.moc"
