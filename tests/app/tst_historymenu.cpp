/*
 * Checks the frame's History menu, its keys, and how visits in browser windows reach the history
 * store. Each test gets its own drives from init(), then showFrame() hands a history to the frame
 * before the frame is built; a test may prepare m_history first, or pass none. A fake browser
 * stands in for the engine, so page events are signals that the test emits. cleanup() takes
 * everything down in the reverse order of use.
 */
#include "addressbox.h"
#include "app/frmmain.h"
#include "app/mdiworkspace.h"
#include "browser/frmbrowser.h"
#include "commands/historywindow.h"
#include "components/webbrowserfactory.h"
#include "fakewebbrowser.h"
#include "platform/browsinghistory.h"
#include "testdrives.h"
#include "windowteardown.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QtTest>

#include <memory>

// The frame's History menu and what the frame does with the program's history.
class TestHistoryMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuAfterTheProgramsOwn();
    void controlHIsNoOtherCommandsKey();
    void controlHOpensTheOneWindow();
    void framesWindowsKeepTheirPages();
    void damagedFileToldOnTheStatusLine();
    void withoutHistoryTheItemIsOff();

private:
    // Shows the frame with m_history, which is made at the default path unless the test has set
    // one already.
    void showFrame();

    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<BrowsingHistory> m_history;
    frmMain *m_frame = nullptr;
};

void TestHistoryMenu::init()
{
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
    WebBrowserFactory::setCreator([](QWidget *parent) -> WebBrowser * { return new FakeWebBrowser(parent); });
}

void TestHistoryMenu::showFrame()
{
    if (!m_history)
        m_history = std::make_unique<BrowsingHistory>(BrowsingHistory::defaultFilePath());
    // Has to come before the frame is built: whether a history is set decides if the menu item is
    // enabled.
    frmMain::setHistory(m_history.get());
    frmMain::showFrame();
    m_frame = frmMain::existing();
    QVERIFY(m_frame);
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
}

// The order matters. The windows use the history, so they go first; the frame class then lets go
// of its pointer before the history is deleted; the drives go last, because the history file lies
// in the folders they provide.
void TestHistoryMenu::cleanup()
{
    deleteSingleInstanceWindows();
    m_frame = nullptr;
    frmMain::setHistory(nullptr);
    m_history.reset();
    WebBrowserFactory::setCreator({});
    m_drives.reset();
}

void TestHistoryMenu::menuAfterTheProgramsOwn()
{
    showFrame();
    const QList<QAction *> bar = m_frame->menuBar()->actions();
    auto *menu = m_frame->menuBar()->findChild<QMenu *>(QStringLiteral("mnuHistoryMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("Hi&story"));
    // After the program's own menus and the newer ones: last in the bar.
    QCOMPARE(bar.indexOf(menu->menuAction()), bar.size() - 1);
    // Being last proves little in a short bar, so the menus that should come before must be there
    // too.
    QVERIFY(bar.size() > 6);
    const QList<QAction *> items = menu->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0)->objectName(), QStringLiteral("mnuHistoryShow"));
    QCOMPARE(items.at(0)->text(), QStringLiteral("Show &All History"));
    QCOMPARE(items.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    QVERIFY(items.at(0)->isEnabled());
    QVERIFY(items.at(1)->isSeparator());
    QCOMPARE(items.at(2)->objectName(), QStringLiteral("mnuHistoryClearData"));
    QCOMPARE(items.at(2)->text(), QStringLiteral("Clear Browsing &Data..."));
    QCOMPARE(items.at(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    QVERIFY(items.at(2)->isEnabled());
    // No other menu of the bar uses its access key.
    for (QAction *top : bar) {
        if (top != menu->menuAction())
            QVERIFY2(!top->text().contains(QLatin1String("&s"), Qt::CaseInsensitive), qPrintable(top->text()));
    }
}

void TestHistoryMenu::controlHIsNoOtherCommandsKey()
{
    showFrame();
    const QKeySequence key(Qt::CTRL | Qt::Key_H);
    QList<QAction *> withKey;
    // Qt treats a key held by two enabled actions as ambiguous and runs neither, so exactly one
    // action anywhere below the frame may have it.
    for (QAction *action : m_frame->findChildren<QAction *>()) {
        if (action->shortcuts().contains(key))
            withKey.append(action);
    }
    QCOMPARE(withKey.size(), 1);
    QCOMPARE(withKey.at(0)->objectName(), QStringLiteral("mnuHistoryShow"));
    // Nor a key of a browser window.
    QVERIFY(m_frame->newBrowserWindow());
    // QShortcut objects are not actions, so the search above misses them. The browser window was
    // opened first so that its shortcuts are among those found.
    for (QShortcut *shortcut : m_frame->findChildren<QShortcut *>())
        QVERIFY(!shortcut->keys().contains(key));
}

void TestHistoryMenu::controlHOpensTheOneWindow()
{
    showFrame();
    frmBrowser *browser = m_frame->newBrowserWindow();
    QVERIFY(browser);
    // The key is pressed while a text field has the focus, where the field could take it before
    // the menu does.
    addressBox(browser)->setFocus();
    QTest::keyClick(addressBox(browser), Qt::Key_H, Qt::ControlModifier);
    HistoryWindow *window = nullptr;
    // The window is looked up anew at each try, and the last result stays in the variable for the
    // checks below.
    QTRY_VERIFY((window = m_frame->findChild<HistoryWindow *>()) && window->isVisible());
    QVERIFY(window->isWindow());
    QTRY_VERIFY(window->searchBox()->hasFocus());
    // Asked again, the same window comes to the front.
    m_frame->activateWindow();
    m_frame->findChild<QAction *>(QStringLiteral("mnuHistoryShow"))->trigger();
    QCOMPARE(m_frame->findChildren<HistoryWindow *>().size(), 1);
    QVERIFY(m_frame->findChild<HistoryWindow *>() == window);
}

void TestHistoryMenu::framesWindowsKeepTheirPages()
{
    showFrame();
    frmBrowser *browser = m_frame->newBrowserWindow();
    QVERIFY(browser);
    auto *fake = qobject_cast<FakeWebBrowser *>(browser->browser());
    QVERIFY(fake);
    // The page event gives the address and the later title event gives the name; together they
    // must make one visit, not two.
    emit fake->NavigateComplete2(QStringLiteral("http://127.0.0.1/kept"));
    emit fake->TitleChange(QStringLiteral("Kept page"));
    // Has the waiting writes done before the search reads the store.
    m_history->writer().flush();
    const QList<HistoryVisit> visits = m_history->search(QString(), 10);
    QCOMPARE(visits.size(), 1);
    QCOMPARE(visits.at(0).url, QStringLiteral("http://127.0.0.1/kept"));
    QCOMPARE(visits.at(0).title, QStringLiteral("Kept page"));
    // Kept in the user's data folder.
    QVERIFY(m_history->writer().filePath().startsWith(QDir::cleanPath(m_drives->root() + QStringLiteral("/.."))));
}

void TestHistoryMenu::damagedFileToldOnTheStatusLine()
{
    const QString path = BrowsingHistory::defaultFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Enough bytes of one letter to give a file that is present but unreadable as a history.
    file.write(QByteArray(8192, 'x'));
    file.close();
    m_history = std::make_unique<BrowsingHistory>(path);
    // The spy is attached after the history is made, so the single notice counted below must come
    // later than the constructor.
    QSignalSpy notices(m_history.get(), &BrowsingHistory::notice);
    showFrame();
    QTRY_VERIFY(m_frame->statusBar()->currentMessage().contains(QLatin1String("damaged")));
    QCOMPARE(notices.count(), 1);
    // The start went on: the frame has its first window.
    QVERIFY(!m_frame->mdiArea()->subWindowList().isEmpty());
}

void TestHistoryMenu::withoutHistoryTheItemIsOff()
{
    frmMain::setHistory(nullptr);
    frmMain::showFrame();
    m_frame = frmMain::existing();
    QVERIFY(m_frame);
    QAction *item = m_frame->findChild<QAction *>(QStringLiteral("mnuHistoryShow"));
    QVERIFY(item);
    QVERIFY(!item->isEnabled());
    // Triggering a disabled action does nothing, so no history window may appear.
    item->trigger();
    QVERIFY(!m_frame->findChild<HistoryWindow *>());
}

QTEST_MAIN(TestHistoryMenu)
#include "tst_historymenu.moc"
