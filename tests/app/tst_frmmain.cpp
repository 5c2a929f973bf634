/*
 * Runs the real main window with a fake browser engine in place of the web engine. Before each
 * case the frame is shown and the windows it opened by itself are closed, so a case starts with an
 * empty work area; afterwards the single-instance windows are deleted. The cases trigger menu
 * items by object name, as a user's click would, and read the result from the child windows, the
 * fake engine's call log, the file dialog or the settings. Cases about ending the program run a
 * real event loop and judge by its exit code.
 */
#include "addressbox.h"
#include "components/commondialog.h"
#include "app/frmmain.h"
#include "app/framestatusbar.h"
#include "app/mdiworkspace.h"
#include "commands/frmhelp.h"
#include "browser/browsertoolbar.h"
#include "browser/findbar.h"
#include "browser/frmbrowser.h"
#include "components/richtextbox.h"
#include "platform/makersettings.h"
#include "platform/programsettings.h"
#include "platform/textsize.h"
#include "preferences/frmpreferences.h"
#include "favorites/frminternetshortcut.h"
#include "platform/twips.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "fakewebbrowser.h"
#include "filedialoganswerer.h"
#include "testdrives.h"
#include "windowteardown.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

namespace {
// A child window that counts its close steps and may refuse to close.
class CountingChild : public QWidget
{
public:
    // The counter belongs to the caller and must outlive the window. Two windows given the same
    // counter add up in it, which the cases use to count the closes of the whole work area.
    explicit CountingChild(const QString &title, int *closes, bool refuse = false)
        : m_closes(closes), m_refuse(refuse)
    {
        setWindowTitle(title);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Counted before the refusal, so a close that was asked for and refused is seen as well.
        // An ignored close event makes close() return false and leaves the window open.
        ++*m_closes;
        if (m_refuse)
            event->ignore();
    }

private:
    int *m_closes;
    bool m_refuse;
};

// Runs `action` inside the application's event loop: returns 0 when the program was
// ended (QCoreApplication::exit(0)), 7 when it was still running after `wait` ms.
int runUntilEnded(const std::function<void()> &action, int wait = 300)
{
    // A timer of 0 ms runs the action only once exec() is under way. Called directly before it, an
    // exit(0) would be lost, as there would be no loop to end.
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, action);
    start.start(0);
    // Lives on the stack like the first timer, so when the program ends early the pending exit(7)
    // goes with it and cannot end the loop of a later case.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    giveUp.start(wait);
    // Gives back the code of whichever exit() ended the loop: 0 from the program itself, 7 from
    // the timer above.
    return QCoreApplication::exec();
}
} // namespace

class TestFrmMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startState();
    void menuTree_data();
    void menuTree();
    void noItemHasShortcut();
    void readAloudMenuAfterTheProgramsOwn();
    void pageMenuAfterTheProgramsOwn();
    void statusBarFollowsLockKeys();
    void statusBarToggle();
    void closeWithNoChildDoesNothing();
    void closeClosesActiveChild();
    void addWebPageDoesNothing();
    void addToFavoritesShowsTheOneWindow();
    void favoritesLaunchersAskForAFile_data();
    void favoritesLaunchersAskForAFile();
    void windowMenuListsChildren();
    void windowMenuMarksRestingWindows();
    void titleShowsMaximisedChild();
    void tile_data();
    void tile();
    void cascadeRestoresMaximised();
    void closingFrameClosesChildrenFirst();
    void refusingChildKeepsFrameOpen();
    void exitSkipsCloseSteps();
    void runCancelled();
    void runStartsChosenPath();
    void goItemsDriveTheActiveBrowser_data();
    void goItemsDriveTheActiveBrowser();
    void preferencesOpenOnce();
    void helpLinksDriveTheActiveBrowser_data();
    void helpLinksDriveTheActiveBrowser();
    void helpWindowInTheFrame();
    void installFailureIsToldOnce();
    void manyHandedOverAddressesAskFirst();

private:
    // Searches the whole frame by object name, so the callers do not depend on captions. An
    // unknown name gives null, and the callers trigger the result without a check.
    QAction *item(const char *name) const { return m_frame->findChild<QAction *>(QString::fromLatin1(name)); }
    QMdiSubWindow *addChild(QWidget *child);
    // A plain member, made with the test object before the first frame is shown and shared by all
    // cases.
    TestDrives m_drives;
    // Not owned here: init() fetches it from the frame's single instance and cleanup() forgets it
    // again.
    frmMain *m_frame = nullptr;
    // Object names of the windows the frame opened while loading, noted by init() before it closes
    // them and checked by startState().
    QStringList m_openedByLoad;
};

void TestFrmMain::init()
{
    frmMain::showFrame();
    m_frame = frmMain::existing();
    QVERIFY(m_frame);
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    // The load opened the first browser window; the cases below start from an empty
    // work area.
    m_openedByLoad.clear();
    // The names are noted first, because closing the windows below leaves nothing to ask.
    for (QMdiSubWindow *window : m_frame->mdiArea()->subWindowList())
        m_openedByLoad.append(window->widget()->objectName());
    m_frame->mdiArea()->closeAllSubWindows();
    // Closed windows are removed by deleteLater(), which waits for an event loop. Sending the
    // deferred deletes here empties the work area at once, so the check below can follow directly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
}

void TestFrmMain::cleanup()
{
    deleteSingleInstanceWindows();
    // The next init() sets it to the new frame; until then nothing may use it.
    m_frame = nullptr;
}

// The work area takes over the child, so the cases do not delete it. The new window is shown here,
// since addSubWindow() alone leaves it hidden.
QMdiSubWindow *TestFrmMain::addChild(QWidget *child)
{
    QMdiSubWindow *window = m_frame->mdiArea()->addSubWindow(child);
    window->show();
    return window;
}

void TestFrmMain::startState()
{
    QCOMPARE(m_frame->objectName(), QStringLiteral("frmMain"));
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Zarneth Pellisto"));
    QVERIFY(m_frame->isMaximized());
    QVERIFY(!m_frame->windowIcon().isNull());
    QVERIFY(qobject_cast<QMdiArea *>(m_frame->centralWidget()));
    // The designed size can be seen only while the frame is not maximised. With 15 twips to a
    // pixel, 4680 by 3195 is 312 by 213 pixels; the window system may apply it late, hence the
    // waiting comparison.
    m_frame->showNormal();
    QTRY_COMPARE(m_frame->size(), Twips::toPixels(4680, 3195));
    m_frame->showMaximized();
    // Loading opens exactly one window, a browser. init() has closed it by now, so the noted name
    // is what is left to check.
    QCOMPARE(m_openedByLoad, QStringList{QStringLiteral("frmBrowser")});

    QStatusBar *bar = m_frame->StatusBar1();
    QCOMPARE(bar->objectName(), QStringLiteral("StatusBar1"));
    QVERIFY(bar->isVisible());
    QAction *statusItem = m_frame->mnuOptionsStatusBar();
    // The accessor and the search by name must lead to the same object, as the cases below use
    // both.
    QCOMPARE(statusItem, item("mnuOptionsStatusBar"));
    QVERIFY(statusItem->isCheckable());
    QVERIFY(statusItem->isChecked());

    QCOMPARE(m_frame->CMDialog1()->objectName(), QStringLiteral("CMDialog1"));
    // The work area is painted: the workspace colour with the picture drawn over it.
    const QImage background = m_frame->mdiArea()->background().textureImage();
    // The image is as large as the visible area. A smaller one would be repeated side by side by
    // the brush.
    QCOMPARE(background.size(), m_frame->mdiArea()->viewport()->size());
    const QRgb workspace = m_frame->mdiArea()->palette().color(QPalette::Dark).rgb();
    // The pixel near the top left corner shows the bare colour, so the picture does not reach that
    // far.
    QCOMPARE(background.pixel(1, 1), workspace);
    // Looks for any pixel of another colour in the lower right quarter, testing every third one
    // each way. Both loops stop at the first hit.
    bool pictureDrawn = false;
    for (int x = background.width() / 2; x < background.width() && !pictureDrawn; x += 3) {
        for (int y = background.height() / 2; y < background.height() && !pictureDrawn; y += 3)
            pictureDrawn = background.pixel(x, y) != workspace;
    }
    QVERIFY(pictureDrawn);
}

void TestFrmMain::menuTree_data()
{
    // One row for each of the program's own menus; the object name also decides, through the order
    // list in menuTree(), where the menu has to stand.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items"); // "name|caption", "-" for a separator
    // The program's newer items after the ones above, as the menu opens ("!" before an
    // item that is disabled).
    QTest::addColumn<QStringList>("added");
    // Blanks at the end of a caption, as in "New Browser ", belong to it and are compared as they
    // stand.
    QTest::newRow("file") << "mnufile" << "&File"
                          << QStringList{"mnufilebrowser|New Browser ", "-", "mnufileclose|&Close ", "-",
                                         "mnufilechay|&Run", "-", "mnuFileExit|&Exit"}
                          << QStringList{"-", "mnuFileNewPrivateWindow|New &Private Window"};
    QTest::newRow("options") << "mnuOptions" << "&Options" << QStringList{"mnuOptionsStatusBar|Status Bar"}
                             << QStringList{"mnuOptionsRestWindows|Rest Windows Out of Sight"};
    QTest::newRow("window") << "mnuWindow" << "&Window"
                            << QStringList{"mnuWindowCascade|&Cascade", "mnuWindowTileHorizontal|Tile Horizontal",
                                           "mnuWindowTileVertical|Tile Vertical"} << QStringList();
    QTest::newRow("favorites") << "mnufavorites" << "F&avorites"
                               << QStringList{"mnufileaddtofavorites|Add To Olvane and Internet Explorer Favorites",
                                              "mnufilesavewebpage|Add Web Page To Local Drive", "-",
                                              "mnufavoriteszarnethfavorites|Launch Olvane Favorites",
                                              "mnufileopenfavorites|Launch Internet Explorer Favorites ",
                                              "mnufileopenweblocaldrivewebpage|Launch Web Page From Local Drive"}
                               // This test's drives folder has no favorites folder.
                               << QStringList{"-", "!mnufavoritesorganize|Organize Favorites", "-",
                                              "!|(No favorites folder)"};
    QTest::newRow("go") << "mnugo" << "&Go"
                        << QStringList{"mnugosau|&Back", "mnugotruoc|&Forward", "mnugostop|&Stop",
                                       "mnugonrefresh|&Refresh", "mnugohome|&Home", "mnugoprintwebpage|Print",
                                       "mnugosearch|Search", "-", "mnugointernetoptions|Preferences"} << QStringList();
    QTest::newRow("help") << "mnuhelp" << "&Help"
                          << QStringList{"mnuHelpContents|&Help Topics In HTML",
                                         "mnuhelponwordprocess|Help Topics In Word Process", "-",
                                         "mnuhelpvplexa|&Zarneth Home Page", "mnuhelpemailtovall|Send Mail",
                                         "mnuhelppurchase|Purchase Now", "-",
                                         "mnuhelpdownload|Download Free Software", "-",
                                         "mnuhelpfeedback|Feedback or Suggestion", "-",
                                         "mnuHelpAbout|&About Zarneth"} << QStringList();
}

void TestFrmMain::menuTree()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QFETCH(QStringList, added);
    // From here on both parts are one list, so the newer items have to follow the older ones
    // directly.
    items += added;

    // The menu's place in the menu bar follows the table's row order.
    static const QStringList order = {"mnufile", "mnuOptions", "mnuWindow", "mnufavorites", "mnugo", "mnuhelp"};
    // Menus of newer commands follow these.
    const QList<QAction *> bar = m_frame->menuBar()->actions();
    // More menus may follow the six, but fewer would put the index below out of range.
    QVERIFY(bar.size() >= order.size());
    // The place is part of the check: "mnuWindow" is at index 2 in the list, so it must be the
    // third menu on the bar.
    QMenu *found = bar.at(order.indexOf(menu))->menu();
    QVERIFY(found);
    QCOMPARE(found->objectName(), menu);
    QCOMPARE(found->title(), caption);

    // Some entries are made or brought up to date only when the menu opens. The signal does that
    // without a menu popping up on screen.
    emit found->aboutToShow();
    const QList<QAction *> actions = found->actions();
    // Equal lengths are checked first, so that the loop below can index both lists with the same
    // number.
    QCOMPARE(actions.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        QAction *action = actions.at(i);
        if (items.at(i) == QLatin1String("-")) {
            QVERIFY2(action->isSeparator(), qPrintable(QString::number(i)));
            continue;
        }
        const bool disabled = items.at(i).startsWith(QLatin1Char('!'));
        // "!mnufavoritesorganize|Organize Favorites" loses its first character and splits into
        // name and caption. "!|(No favorites folder)" gives an empty name, so that entry must have
        // no object name.
        const QStringList parts = items.at(i).mid(disabled ? 1 : 0).split(QLatin1Char('|'));
        QCOMPARE(action->objectName(), parts.at(0));
        QCOMPARE(action->text(), parts.at(1));
        QVERIFY(action->isVisible());
        QCOMPARE(action->isEnabled(), !disabled);
    }
}

void TestFrmMain::noItemHasShortcut()
{
    // With a child open, the Window menu also holds its list of windows, and those entries are
    // checked too.
    addChild(new QWidget)->showMaximized();
    int items = 0;
    // The program's own menus; menus of newer commands give them the keys other browsers use.
    static const QStringList own = {"mnufile", "mnuOptions", "mnuWindow", "mnufavorites", "mnugo", "mnuhelp"};
    for (QAction *top : m_frame->menuBar()->actions()) {
        QVERIFY(top->shortcut().isEmpty());
        QMenu *menu = top->menu();
        // Entries without a menu and menus not in the list are passed over.
        if (!menu || !own.contains(menu->objectName()))
            continue;
        emit menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            ++items;
            QVERIFY2(action->shortcuts().isEmpty(), qPrintable(action->objectName() + action->text()));
        }
    }
    // Separators count as well. If the names no longer matched, the loop would check little or
    // nothing and still pass; this total prevents that.
    QVERIFY(items > 30);
}

void TestFrmMain::readAloudMenuAfterTheProgramsOwn()
{
    const QList<QAction *> bar = m_frame->menuBar()->actions();
    QMenu *menu = m_frame->menuBar()->findChild<QMenu *>(QStringLiteral("mnuReadAloudMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("Read &Aloud"));
    // The program's own menus take the places 0 to 5.
    QVERIFY(bar.indexOf(menu->menuAction()) >= 6);
    const QStringList items = {"mnuReadAloud|&Read Aloud", "mnuReadAloudPause|&Pause",
                               "mnuReadAloudStop|&Stop Reading", "-", "mnuReadAloudVoice|&Voice and Speed..."};
    const QList<QAction *> actions = menu->actions();
    // Guards the indexes below and shows that nothing else is in the menu.
    QCOMPARE(actions.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i) == QLatin1String("-")) {
            QVERIFY(actions.at(i)->isSeparator());
            continue;
        }
        const QStringList parts = items.at(i).split(QLatin1Char('|'));
        QCOMPARE(actions.at(i)->objectName(), parts.at(0));
        QCOMPARE(actions.at(i)->text(), parts.at(1));
    }
    // The key other browsers use; Pause and Stop wait for a reading.
    QCOMPARE(actions.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    // Without a browser window the first item is enabled all the same, unlike the items of the
    // Page menu.
    QVERIFY(actions.at(0)->isEnabled());
    QVERIFY(!actions.at(1)->isEnabled());
    QVERIFY(!actions.at(2)->isEnabled());

    // The active browser window's page offers Read Aloud on its menu for a selection.
    m_frame->mnufilebrowser_Click();
    auto *window = qobject_cast<frmBrowser *>(m_frame->ActiveForm());
    QVERIFY(window);
    auto *fake = qobject_cast<FakeWebBrowser *>(window->browser());
    QVERIFY(fake);
    // The page must offer the very action object of the menu, not a copy, so text and state are
    // the same in both places. The waiting comparison gives the window time to hand it over.
    QTRY_COMPARE(fake->selectionMenuActions(), QList<QAction *>{actions.at(0)});
}

// Finding, print preview and the text size, in a menu of their own after the program's
// menus; the find keys belong to the browser windows, the menu shows them. Its items act on the active
// browser window, and are off without one.
void TestFrmMain::pageMenuAfterTheProgramsOwn()
{
    const QList<QAction *> bar = m_frame->menuBar()->actions();
    auto *menu = m_frame->menuBar()->findChild<QMenu *>(QStringLiteral("mnuPageMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("&Page"));
    QVERIFY(bar.indexOf(menu->menuAction()) >= 6);
    // Each entry is name, caption and key. The last one opens a submenu, which has neither an
    // object name on its action nor a key.
    const QStringList items = {"mnuPageFind|&Find in Page...|Ctrl+F", "mnuPageFindNext|Find &Next|F3",
                               "mnuPageFindPrevious|Find &Previous|Shift+F3", "-",
                               "mnuPagePrintPreview|Print Pre&view...|", "|&Text Size|"};
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i) == QLatin1String("-")) {
            QVERIFY(actions.at(i)->isSeparator());
            continue;
        }
        const QStringList parts = items.at(i).split(QLatin1Char('|'));
        QCOMPARE(actions.at(i)->objectName(), parts.at(0));
        QCOMPARE(actions.at(i)->text(), parts.at(1));
        // An item without a key gives an empty string, which matches the empty third part of its
        // entry.
        QCOMPARE(actions.at(i)->shortcut().toString(), parts.at(2));
        // Shown and told, but answered by the browser window (only inside the menu by the
        // item): with two shortcuts for the key, neither would work.
        if (!parts.at(2).isEmpty())
            QCOMPARE(actions.at(i)->shortcutContext(), Qt::WidgetShortcut);
    }

    // init() left no browser window, so finding and the print preview, at 0 and 4 with the
    // separator at 3, have nothing to act on.
    emit menu->aboutToShow();
    QVERIFY(!actions.at(0)->isEnabled());
    QVERIFY(!actions.at(4)->isEnabled());
    m_frame->mnufilebrowser_Click();
    auto *window = qobject_cast<frmBrowser *>(m_frame->ActiveForm());
    QVERIFY(window);
    // Emitted again after the window has opened, since this is the moment at which the menu takes
    // over the new state.
    emit menu->aboutToShow();
    QVERIFY(actions.at(0)->isEnabled());
    // The key in the window, within the frame and its menus.
    addressBox(window)->setFocus();
    // Sent to the address box on purpose: the key has to work while the focus is outside the page.
    // The item itself cannot answer it, because its shortcut is limited to the menu.
    QTest::keyClick(addressBox(window), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window->findBar()->isVisible());
    QTest::keyClick(window->findBar()->textBox(), Qt::Key_Escape);
    QVERIFY(!window->findBar()->isVisible());
    // The item must lead to the same find bar as the key, which is why the bar was closed in
    // between.
    actions.at(0)->trigger();
    QVERIFY(window->findBar()->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), window->findBar()->textBox());

    // The text size: one checked, the choice written to the settings at once.
    QMenu *sizes = menu->findChild<QMenu *>(QStringLiteral("mnuPageTextSize"));
    QVERIFY(sizes);
    const QList<QAction *> levels = sizes->actions();
    QStringList captions;
    for (QAction *level : levels)
        captions << level->text();
    QCOMPARE(captions, (QStringList{"&Normal", "&Large", "La&rger", "Lar&gest"}));
    // The check marks are read only after this signal, here and after the change below.
    emit sizes->aboutToShow();
    QVERIFY(levels.at(0)->isChecked());
    levels.at(2)->trigger();
    // Read through a new settings object, so the value must really have been stored and not just
    // kept by the menu.
    QCOMPARE(TextSize::from(ProgramSettings()), TextSize::Level::Larger);
    emit sizes->aboutToShow();
    QVERIFY(levels.at(2)->isChecked());
    QVERIFY(!levels.at(0)->isChecked());
    // Goes back to Normal, which is stored as well, so the larger text does not stay in the
    // settings for later cases.
    levels.at(0)->trigger();
    QCOMPARE(TextSize::from(ProgramSettings()), TextSize::Level::Normal);
}

void TestFrmMain::statusBarFollowsLockKeys()
{
    // Keys typed into the frame come from the window system to its window.
    auto *bar = qobject_cast<FrameStatusBar *>(m_frame->StatusBar1());
    QVERIFY(bar);
    QWindow *typedInto = m_frame->windowHandle();
    QVERIFY(typedInto);
    const struct {
        Qt::Key key;
        int panel;
    } keys[] = {{Qt::Key_CapsLock, 2}, {Qt::Key_NumLock, 3}, {Qt::Key_Insert, 4}, {Qt::Key_ScrollLock, 5}};
    for (const auto &[key, panel] : keys) {
        QLabel *label = bar->panel(panel);
        // Whether the key is on at the start depends on the machine, so the case only asks for the
        // opposite after one press and for the old state after two.
        const bool before = label->font().bold();
        QCOMPARE(label->accessibleName().endsWith(QLatin1String(" on")), before);
        QTest::keyClick(typedInto, key);
        QCOMPARE(label->font().bold(), !before);
        QCOMPARE(label->accessibleName().endsWith(QLatin1String(" on")), !before);
        // The second press also leaves the key as it was found.
        QTest::keyClick(typedInto, key);
        QCOMPARE(label->font().bold(), before);
    }
}

void TestFrmMain::statusBarToggle()
{
    QAction *toggle = item("mnuOptionsStatusBar");
    // Each trigger must change the bar and the check mark together: hidden and unchecked first,
    // then visible and checked.
    toggle->trigger();
    QVERIFY(!m_frame->StatusBar1()->isVisible());
    QVERIFY(!toggle->isChecked());
    toggle->trigger();
    QVERIFY(m_frame->StatusBar1()->isVisible());
    QVERIFY(toggle->isChecked());

    // The check mark decides, not what is on screen.
    m_frame->StatusBar1()->hide();
    // The item is still checked while the bar is already hidden. The trigger unchecks it and the
    // bar stays hidden; code that flipped the bar's visibility would have shown it here.
    toggle->trigger();
    QVERIFY(!m_frame->StatusBar1()->isVisible());
    QVERIFY(!toggle->isChecked());
}

void TestFrmMain::closeWithNoChildDoesNothing()
{
    // With no child open, the command must not fall through to the frame and close that.
    item("mnufileclose")->trigger();
    // Lets a close that was only queued take effect before the checks, which would otherwise pass
    // too early.
    deliverPostedEvents();
    QCOMPARE(frmMain::existing(), m_frame);
    QVERIFY(m_frame->isVisible());
    QVERIFY(m_frame->StatusBar1()->isVisible());
}

void TestFrmMain::closeClosesActiveChild()
{
    // Separate counters show which of the two windows was asked to close.
    int firstCloses = 0;
    int secondCloses = 0;
    QMdiSubWindow *first = addChild(new CountingChild(QStringLiteral("first"), &firstCloses));
    QPointer<QMdiSubWindow> second = addChild(new CountingChild(QStringLiteral("second"), &secondCloses));
    // The second window was added last, so the first is made active explicitly; the case then
    // shows that the active one is closed and not the newest.
    m_frame->mdiArea()->setActiveSubWindow(first);
    QCOMPARE(m_frame->ActiveForm(), first->widget());

    item("mnufileclose")->trigger();
    QCOMPARE(firstCloses, 1);
    QCOMPARE(secondCloses, 0);
    // The closed window leaves the list only when it is deleted, which needs the event loop.
    QTRY_COMPARE(m_frame->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(m_frame->mdiArea()->subWindowList().constFirst(), second.data());
}

// The browser windows report their pages, and no add-to-favorites window is made for
// that; the menu item makes it, with the last page reported. Reports reach it while it is
// open. Again from the menu or from a window's toolbar: the same window, as it was.
void TestFrmMain::addToFavoritesShowsTheOneWindow()
{
    frmBrowser *first = m_frame->newBrowserWindow();
    frmBrowser *second = m_frame->newBrowserWindow();
    QVERIFY(first && second);
    // A page is reported when its download completes, with the address taken from the address box.
    // Setting the text and letting the fake engine finish therefore stands for a loaded page.
    addressBox(first)->setEditText(QStringLiteral("http://first.example/"));
    qobject_cast<FakeWebBrowser *>(first->browser())->emitDownloadComplete();
    addressBox(second)->setEditText(QStringLiteral("http://second.example/"));
    qobject_cast<FakeWebBrowser *>(second->browser())->emitDownloadComplete();
    qobject_cast<FakeWebBrowser *>(first->browser())->emitTitle(QStringLiteral("A page"));
    QVERIFY(!frminternetshortcut::existing());

    item("mnufileaddtofavorites")->trigger();
    frminternetshortcut *loaded = frminternetshortcut::existing();
    QVERIFY(loaded);
    QVERIFY(loaded->isVisible());
    QVERIFY(!loaded->isModal());
    // Without a parent and not modal, it stands beside the frame and leaves the browser windows
    // usable.
    QCOMPARE(loaded->parentWidget(), nullptr);
    QCOMPARE(loaded->Text1->text(), QStringLiteral("http://second.example/"));
    QCOMPARE(loaded->Text2->text(), QStringLiteral("A page"));
    // Sent while the favorites window is open, so the new title has to reach its text box
    // directly.
    qobject_cast<FakeWebBrowser *>(second->browser())->emitTitle(QStringLiteral("Second page"));
    QCOMPARE(loaded->Text2->text(), QStringLiteral("Second page"));

    item("mnufileaddtofavorites")->trigger();
    auto *toolBar = first->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"));
    QVERIFY(toolBar);
    QAction *button = toolBar->button(QStringLiteral("Favorites"));
    QVERIFY(button);
    // Clicks the button's widget instead of triggering the action, which covers the whole way from
    // the toolbar to the window.
    QTest::mouseClick(toolBar->widgetForAction(button), Qt::LeftButton);
    QCOMPARE(frminternetshortcut::existing(), loaded);
    QCOMPARE(loaded->Text1->text(), QStringLiteral("http://second.example/"));
    QCOMPARE(loaded->Text2->text(), QStringLiteral("Second page"));
    // Counts the real windows, because existing() knows one at most and would not show a second.
    int windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += qobject_cast<frminternetshortcut *>(widget) ? 1 : 0;
    QCOMPARE(windows, 1);
    // It has no parent, so it is not deleted along with the frame.
    delete loaded;
}

void TestFrmMain::favoritesLaunchersAskForAFile_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("firstFilter");
    // The expected filter is the one selected when the dialog opens, in the form Qt shows it.
    QTest::newRow("Launch Olvane Favorites") << "mnufavoriteszarnethfavorites"
                                             << "Zarneth Favorites *.favorites (*.favorites)";
    QTest::newRow("Launch Internet Explorer Favorites") << "mnufileopenfavorites" << "Internet Shortcut *.url (*.url)";
    QTest::newRow("Launch Web Page From Local Drive") << "mnufileopenweblocaldrivewebpage" << "HTML *.html (*.html)";
}

// Each launcher asks for its kind of file in the main window's dialog.
void TestFrmMain::favoritesLaunchersAskForAFile()
{
    QFETCH(QString, item);
    QFETCH(QString, firstFilter);
    // Has to exist before the item is triggered: the dialog blocks the trigger until it is
    // answered. Made without a path, it cancels.
    FileDialogAnswerer cancel;
    // The test value named `item` hides the method of that name here, so the action is looked up
    // directly.
    m_frame->findChild<QAction *>(item)->trigger();
    // Exactly one dialog was opened and answered.
    QCOMPARE(cancel.answered, 1);
    QCOMPARE(cancel.selectedNameFilter, firstFilter);
    // A cancelled dialog leaves no file name behind for the next user of the shared dialog object.
    QCOMPARE(m_frame->CMDialog1()->FileName(), QString());
}

// A resting browser window says so after its caption; chosen, it is woken.
void TestFrmMain::windowMenuMarksRestingWindows()
{
    QMenu *menu = m_frame->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    QVERIFY(menu);
    QList<FakeWebBrowser *> fakes;
    for (int i = 0; i < 3; ++i) {
        // init() closed the window from loading, so these three become the entries 1 to 3 of the
        // list.
        frmBrowser *window = m_frame->newBrowserWindow();
        QVERIFY(window);
        fakes.append(qobject_cast<FakeWebBrowser *>(window->browser()));
        QVERIFY(fakes.last());
    }
    // Set on the fakes directly, as if the engine had put the pages to rest; the third stays awake
    // for comparison.
    fakes[0]->setRest(WebBrowser::Rest::Frozen);
    fakes[1]->setRest(WebBrowser::Rest::Discarded);

    emit menu->aboutToShow();
    QStringList listed;
    for (QAction *action : menu->actions()) {
        // Entries of the window list begin with "&" and a digit. "&Cascade" also begins with "&"
        // but goes on with a letter, so it is left out.
        if (action->text().startsWith(QLatin1Char('&')) && action->text().at(1).isDigit())
            listed.append(action->text());
    }
    QCOMPARE(listed.size(), 3);
    QVERIFY2(listed[0].startsWith(QLatin1String("&1 ")) && listed[0].endsWith(QLatin1String(" (resting)")),
             qPrintable(listed[0]));
    // A discarded page has to be loaded again, and its entry says so, unlike the frozen one above.
    QVERIFY2(listed[1].startsWith(QLatin1String("&2 ")) && listed[1].endsWith(QLatin1String(" (resting, reloads when shown)")),
             qPrintable(listed[1]));
    QVERIFY2(!listed[2].contains(QLatin1String("resting")), qPrintable(listed[2]));

    // Chosen from the list, the discarded window is shown, and woken.
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(QLatin1String("&2 ")))
            action->trigger();
    }
    // Identifies the shown window by its engine, so the entry must have led to exactly the window
    // it was made for.
    QCOMPARE(m_frame->mdiArea()->currentSubWindow()->widget()->findChild<FakeWebBrowser *>(), fakes[1]);
    QTRY_COMPARE(fakes[1]->rest(), WebBrowser::Rest::Awake);
    QCOMPARE(fakes[1]->restLimit(), WebBrowser::Rest::Awake);
}

void TestFrmMain::addWebPageDoesNothing()
{
    // The item exists but has no effect, so the number of top-level windows before and after must
    // be the same, with no child window and no dialog either.
    const int topLevels = int(QApplication::topLevelWidgets().size());
    item("mnufilesavewebpage")->trigger();
    deliverPostedEvents();
    QVERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(int(QApplication::topLevelWidgets().size()), topLevels);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestFrmMain::windowMenuListsChildren()
{
    QMenu *menu = m_frame->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    QVERIFY(menu);
    QMdiSubWindow *one = addChild(new QWidget);
    one->widget()->setWindowTitle(QStringLiteral("One"));
    QMdiSubWindow *two = addChild(new QWidget);
    two->widget()->setWindowTitle(QStringLiteral("Two & more"));
    QMdiSubWindow *three = addChild(new QWidget);
    three->widget()->setWindowTitle(QStringLiteral("Three"));
    m_frame->mdiArea()->setActiveSubWindow(two);

    // Opens the menu anew on each call and reads from index 3 on, behind Cascade and the two Tile
    // items. A "*" is added to the checked entry, which is the active window.
    auto listed = [menu] {
        emit menu->aboutToShow();
        QStringList texts;
        const QList<QAction *> actions = menu->actions();
        for (int i = 3; i < actions.size(); ++i) {
            QAction *action = actions.at(i);
            texts.append(action->isSeparator() ? QStringLiteral("-")
                                               : action->text() + (action->isChecked() ? "*" : ""));
        }
        return texts;
    };
    // The "&" of the title is doubled in the menu. Single, it would mark the next character as an
    // access key and not be shown.
    QCOMPARE(listed(), (QStringList{"-", "&1 One", "&2 Two && more*", "&3 Three"}));
    // Shown again: rebuilt, not appended.
    QCOMPARE(listed(), (QStringList{"-", "&1 One", "&2 Two && more*", "&3 Three"}));

    // Indexes 0 to 2 are the fixed items and 3 is the separator, so the third window is at 4 + 2 =
    // 6.
    menu->actions().at(6)->trigger(); // "&3 Three"
    QCOMPARE(m_frame->mdiArea()->currentSubWindow(), three);
    QCOMPARE(listed(), (QStringList{"-", "&1 One", "&2 Two && more", "&3 Three*"}));

    // A minimised window chosen from the list comes back.
    one->showMinimized();
    // Called only to rebuild the menu before an entry is taken from it; the texts are not needed.
    listed();
    menu->actions().at(4)->trigger();
    QCOMPARE(m_frame->mdiArea()->currentSubWindow(), one);
    QVERIFY(!one->isMinimized());

    one->close();
    two->close();
    three->close();
    // The windows leave the list only when the event loop deletes them.
    QTRY_VERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
    // With the last child gone, the separator goes too and only the three fixed items remain.
    QCOMPARE(listed(), QStringList());
}

void TestFrmMain::titleShowsMaximisedChild()
{
    QMdiSubWindow *one = addChild(new QWidget);
    one->widget()->setWindowTitle(QStringLiteral("One"));
    QMdiSubWindow *two = addChild(new QWidget);
    two->widget()->setWindowTitle(QStringLiteral("Two"));
    // While no child is maximised, the frame shows its own title alone.
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Zarneth Pellisto"));

    two->showMaximized();
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Zarneth Pellisto - [Two]"));
    // The title must follow a change while the child stays maximised, as when a page is loading.
    two->widget()->setWindowTitle(QStringLiteral("Loading"));
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Zarneth Pellisto - [Loading]"));

    // Another window made active while one is maximised becomes maximised as well, so its title
    // takes the place of the old one.
    m_frame->mdiArea()->setActiveSubWindow(one);
    QVERIFY(one->isMaximized());
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Zarneth Pellisto - [One]"));
    // The window left behind no longer steers the title.
    two->widget()->setWindowTitle(QStringLiteral("Elsewhere"));
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Zarneth Pellisto - [One]"));

    one->showNormal();
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Zarneth Pellisto"));
    // Maximised again before closing, so that the end of the case shows the child's title going
    // away with the window and not only with its maximised state.
    one->showMaximized();
    one->close();
    two->close();
    QTRY_VERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Zarneth Pellisto"));
}

void TestFrmMain::tile_data()
{
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<bool>("sideBySide");
    // "Horizontal" means rows: the windows lie one above the other at full width. "Vertical" puts
    // them side by side.
    QTest::newRow("tile horizontal") << "mnuWindowTileHorizontal" << false;
    QTest::newRow("tile vertical") << "mnuWindowTileVertical" << true;
}

void TestFrmMain::tile()
{
    QFETCH(QString, itemName);
    QFETCH(bool, sideBySide);
    QList<QMdiSubWindow *> windows;
    for (int i = 0; i < 3; ++i)
        windows.append(addChild(new QWidget));
    // Takes no part in the tiling, but its bar at the bottom must stay uncovered.
    QMdiSubWindow *minimised = addChild(new QWidget);
    minimised->showMinimized();
    // A maximised window has to be restored first, or it would not take its tile.
    windows.at(1)->showMaximized();

    m_frame->findChild<QAction *>(itemName)->trigger();
    QVERIFY(minimised->isMinimized());
    const QRect area = m_frame->mdiArea()->viewport()->rect();
    QList<QRect> places;
    for (QMdiSubWindow *window : std::as_const(windows)) {
        QVERIFY(!window->isMaximized());
        places.append(window->geometry());
    }
    // Which window gets which tile is left open. Sorted by position, each place can be compared
    // with its neighbour.
    std::sort(places.begin(), places.end(), [sideBySide](const QRect &a, const QRect &b) {
        return sideBySide ? a.left() < b.left() : a.top() < b.top();
    });
    for (int i = 0; i < places.size(); ++i) {
        const QRect place = places.at(i);
        if (sideBySide) {
            QCOMPARE(place.top(), area.top());
            QCOMPARE(place.height(), places.constFirst().height());
            // The columns end above the minimised window too and do not run to the bottom of the
            // area.
            QVERIFY(place.bottom() < minimised->geometry().top());
            if (i > 0)
                QCOMPARE(place.left(), places.at(i - 1).right() + 1);
        } else {
            QCOMPARE(place.left(), area.left());
            QCOMPARE(place.width(), area.width());
            if (i > 0)
                QCOMPARE(place.top(), places.at(i - 1).bottom() + 1);
        }
    }
    if (sideBySide) {
        QCOMPARE(places.constFirst().left(), area.left());
        // Together the columns fill the whole width, so what is left over in the division must not
        // stay free at the right edge.
        QCOMPARE(places.constLast().right(), area.right());
    } else {
        QCOMPARE(places.constFirst().top(), area.top());
        QVERIFY(places.constLast().bottom() < minimised->geometry().top());
        // bottom() is the last row inside a window. With the minimised one at 500, the lowest tile
        // may end at 499, touching it, or at 498, leaving one row free.
        QVERIFY(places.constLast().bottom() >= minimised->geometry().top() - 2);
    }
}

void TestFrmMain::cascadeRestoresMaximised()
{
    QMdiSubWindow *a = addChild(new QWidget);
    QMdiSubWindow *b = addChild(new QWidget);
    // One window is maximised, so that the cascade has something to restore.
    b->showMaximized();
    item("mnuWindowCascade")->trigger();
    QVERIFY(!a->isMaximized());
    QVERIFY(!b->isMaximized());
    QVERIFY(a->pos() != b->pos());
    // Narrower than the visible area, so the other windows can be seen behind it.
    QVERIFY(a->width() < m_frame->mdiArea()->viewport()->width());
}

void TestFrmMain::closingFrameClosesChildrenFirst()
{
    // Both children count into the same number, so 2 means that each was asked once.
    int closes = 0;
    addChild(new CountingChild(QStringLiteral("a"), &closes));
    addChild(new CountingChild(QStringLiteral("b"), &closes));
    bool closed = false;
    // Closed from inside the running loop, as by a user, so that the end of the program shows in
    // the exit code.
    const int result = runUntilEnded([&] { closed = m_frame->close(); });
    QVERIFY(closed);
    QCOMPARE(closes, 2);
    QCOMPARE(result, 0);
}

void TestFrmMain::refusingChildKeepsFrameOpen()
{
    int closes = 0;
    addChild(new CountingChild(QStringLiteral("refuses"), &closes, true));
    // Starts as true, so that only a close() that really ran and was refused can turn it to false.
    bool closed = true;
    const int result = runUntilEnded([&] { closed = m_frame->close(); });
    QVERIFY(!closed);
    QCOMPARE(closes, 1);
    // 7 comes from the timer: the program was still running after the wait, so a refused close
    // does not end it.
    QCOMPARE(result, 7);
    QVERIFY(m_frame->isVisible());
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 1);
}

void TestFrmMain::exitSkipsCloseSteps()
{
    int closes = 0;
    addChild(new CountingChild(QStringLiteral("a"), &closes));
    addChild(new CountingChild(QStringLiteral("b"), &closes));
    // Exit ends the program directly. No child is asked, even one that would refuse, and so the
    // counter stays at 0 with both windows still in the list.
    const int result = runUntilEnded([this] { item("mnuFileExit")->trigger(); });
    QCOMPARE(result, 0);
    QCOMPARE(closes, 0);
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 2);
}

void TestFrmMain::runCancelled()
{
    // A name left from an earlier use must not be taken for a choice when the user cancels.
    m_frame->CMDialog1()->setFileName(QStringLiteral("/left/over"));
    QStringList filters;
    QString selected;
    // Queued before the item is triggered, because the dialog runs its own loop and blocks until
    // it is closed. The timer fires inside that loop and rejects the dialog.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Copied out and compared after the dialog is gone. If none had opened, both would stay
        // empty and the comparisons would fail.
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        dialog->reject();
    });
    item("mnufilechay")->trigger();
    // The dialog gets the pairs in Qt's form. "*.*" has turned into "*", since many programs here
    // have no dot in their name and would not be listed.
    QCOMPARE(filters, (QStringList{"Programs (*.exe)", "Batch (*.bat)", "All Files (*)"}));
    QCOMPARE(selected, QStringLiteral("Programs (*.exe)"));
    // The property itself keeps the form it was set in; only the dialog sees the translated one.
    QCOMPARE(m_frame->CMDialog1()->Filter(), QStringLiteral("Programs |*.exe|Batch |*.bat|All Files |*.*"));
    QCOMPARE(m_frame->CMDialog1()->FileName(), QString());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestFrmMain::runStartsChosenPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Both the folder and the program have a blank in their name, so a path split at blanks would
    // start nothing.
    const QString folder = dir.path() + QStringLiteral("/my programs");
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/start me.exe");
    const QString marker = dir.path() + QStringLiteral("/started");
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // A small shell script that leaves a marker file. Its first line makes it runnable whatever
    // its extension.
    script.write("#!/bin/sh\ntouch '" + marker.toLocal8Bit() + "'\n");
    script.close();
    // Without the execute permission the system would refuse to start it.
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));

    FileDialogAnswerer answer(program);
    item("mnufilechay")->trigger();
    QCOMPARE(answer.answered, 1);
    QCOMPARE(m_frame->CMDialog1()->FileName(), program);
    // The program runs as a process of its own, so the marker can appear some time after the item
    // has returned.
    QTRY_VERIFY(QFile::exists(marker));
}

void TestFrmMain::goItemsDriveTheActiveBrowser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("back") << "mnugosau" << QStringList{"GoBack"};
    QTest::newRow("forward") << "mnugotruoc" << QStringList{"GoForward"};
    QTest::newRow("stop") << "mnugostop" << QStringList{"Stop"};
    QTest::newRow("refresh") << "mnugonrefresh" << QStringList{"Refresh"};
    // Home has no call of its own in the engine: it is a navigation, and so is Search.
    QTest::newRow("home") << "mnugohome" << QStringList{"Navigate"};
    // The order counts: the page gets the focus before the print command is sent.
    QTest::newRow("print") << "mnugoprintwebpage" << QStringList{"SetFocus", "ExecWB"};
    QTest::newRow("search") << "mnugosearch" << QStringList{"Navigate"};
}

void TestFrmMain::goItemsDriveTheActiveBrowser()
{
    QFETCH(QString, name);
    QFETCH(QStringList, calls);
    frmBrowser *window = m_frame->newBrowserWindow();
    auto *fake = qobject_cast<FakeWebBrowser *>(window->browser());
    QVERIFY(fake);
    // Opening the window may already have made calls, and the comparison below takes the whole
    // log.
    fake->clearCalls();

    item(qPrintable(name))->trigger();

    QCOMPARE(fake->callLog(), calls);
}

// Qt Test runs this once before the first init(), so the fake engine is in place when the frame
// opens its first browser window.
void TestFrmMain::initTestCase()
{
    // Browser windows that the frame opens get a fake engine.
    WebBrowserFactory::setCreator([](QWidget *parent) { return new FakeWebBrowser(parent); });
}

// Go > "Preferences" shows the one preferences window beside the frame, which stays
// usable; choosing it again keeps what was typed.
void TestFrmMain::preferencesOpenOnce()
{
    item("mnugointernetoptions")->trigger();
    Frmpreferences *preferences = Frmpreferences::existing();
    QVERIFY(preferences);
    QVERIFY(QTest::qWaitForWindowExposed(preferences));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(m_frame->isEnabled());
    // Typed into the inner text edit, where the keys of a user would arrive, and read back later
    // through the box around it.
    QTest::keyClicks(preferences->RichTextBox10->findChild<QTextEdit *>(), QStringLiteral("home.example"));

    item("mnugointernetoptions")->trigger();
    QCOMPARE(Frmpreferences::existing(), preferences);
    QVERIFY(preferences->isVisible());
    QCOMPARE(preferences->RichTextBox10->Text(), QStringLiteral("home.example"));
    // Counts the top-level windows, since existing() alone would not show a second one left open.
    int windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += qobject_cast<Frmpreferences *>(widget) ? 1 : 0;
    QCOMPARE(windows, 1);
}

void TestFrmMain::helpLinksDriveTheActiveBrowser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    // Built from the settings, so the rows stay right when the host there changes.
    const QString site = QStringLiteral("http://") + MakerSettings::host();
    // The path goes to the engine as it is written, backslashes and blank included.
    QTest::newRow("help page") << "mnuHelpContents" << "file://C:\\Program Files\\Zarneth\\Pellisto\\help.htm";
    QTest::newRow("home page") << "mnuhelpvplexa" << site + "/";
    // The blank after the colon is part of the expected address.
    QTest::newRow("mail") << "mnuhelpemailtovall" << "mailto: " + MakerSettings::mailbox();
    QTest::newRow("purchase") << "mnuhelppurchase" << site + "/plexa/ordercd.html";
    QTest::newRow("download") << "mnuhelpdownload" << site + "/plexa/freesoftware.html";
    QTest::newRow("feedback") << "mnuhelpfeedback" << site + "/plexa/forms/feedback.html";
}

void TestFrmMain::helpLinksDriveTheActiveBrowser()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    frmBrowser *window = m_frame->newBrowserWindow();
    auto *fake = qobject_cast<FakeWebBrowser *>(window->browser());
    QVERIFY(fake);
    // Drops whatever opening the window has called, so that only the navigation of the item is
    // compared.
    fake->clearCalls();

    item(qPrintable(name))->trigger();

    QCOMPARE(fake->navigatedAddresses(), QStringList{address});
    // The address box must show the address as well, not only the engine receive it.
    QCOMPARE(addressBox(window)->currentText(), address);
}

// The help window is a child of the frame: listed in the Window menu, closed by File > Close.
void TestFrmMain::helpWindowInTheFrame()
{
    // Opened first, so the help window is the second entry of the Window menu, and one child is
    // left when it closes.
    m_frame->newBrowserWindow();
    item("mnuhelponwordprocess")->trigger();
    frmhelp *help = frmhelp::existing();
    QVERIFY(help);
    QCOMPARE(m_frame->ActiveForm(), help);
    // ActiveForm() gives whatever child is active, activeBrowser() only a browser window. With the
    // help window in front it is null, although a browser window is open behind it.
    QCOMPARE(m_frame->activeBrowser(), nullptr);
    QVERIFY(m_frame->mdiArea()->currentSubWindow()->isMaximized());

    QMenu *windowMenu = m_frame->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    emit windowMenu->aboutToShow();
    QStringList listed;
    for (QAction *action : windowMenu->actions())
        listed.append(action->text());
    QVERIFY2(listed.contains(QStringLiteral("&2 Zarneth Help Topics")), qPrintable(listed.join(", ")));

    // Becomes null when the window is really deleted. existing() must be null right after the
    // close, while the object itself may go a little later.
    const QPointer<frmhelp> closing(help);
    item("mnufileclose")->trigger();
    QCOMPARE(frmhelp::existing(), nullptr);
    QTRY_VERIFY(!closing);
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 1);
}


void TestFrmMain::installFailureIsToldOnce()
{
    // init() has already shown a frame. It is removed, because the failure has to be told before
    // the frame first shows.
    deleteSingleInstanceWindows();
    frmMain::tellInstallFailed(QStringLiteral("/drives/c/Program Files/Zarneth/Pellisto"),
                               QStringLiteral("/drives/c is a file, not a folder"));
    // The frame is told only when it shows, in front of it.
    frmMain *frame = frmMain::instance();
    // Making the frame alone must not create the message yet.
    QVERIFY(!frame->findChild<QMessageBox *>(QStringLiteral("installFailedMessage")));
    frmMain::showFrame();
    // The frame from init() is gone, so the shared pointer is set to the new one.
    m_frame = frame;
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    auto *message = frame->findChild<QMessageBox *>(QStringLiteral("installFailedMessage"));
    QVERIFY(message);
    QTRY_VERIFY(message->isVisible());
    QVERIFY(message->text().contains(QStringLiteral("/drives/c/Program Files/Zarneth/Pellisto")));
    QVERIFY(message->text().contains(QStringLiteral("/drives/c is a file, not a folder")));
    QCOMPARE(message->icon(), QMessageBox::Warning);

    // Showing the frame again while the message is still open must not add a second one.
    frmMain::showFrame();
    QCOMPARE(frame->findChildren<QMessageBox *>(QStringLiteral("installFailedMessage")).size(), 1);
    message->accept();
    // The accepted box is deleted later; sending the deferred deletes removes it before the search
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame->findChildren<QMessageBox *>(QStringLiteral("installFailedMessage")).isEmpty());
    // The failure was told, so showing the frame once more brings nothing.
    frmMain::showFrame();
    QVERIFY(frame->findChildren<QMessageBox *>(QStringLiteral("installFailedMessage")).isEmpty());
}

// A hand-over of many addresses opens a few windows and asks before each next few.
void TestFrmMain::manyHandedOverAddressesAskFirst()
{
    // With 20 windows at once, 45 addresses make two full rounds and a rest of 5, so the question
    // comes twice.
    QList<QUrl> addresses;
    for (int i = 0; i < 45; ++i)
        addresses << QUrl(QStringLiteral("http://example.com/%1").arg(i));
    // Searched anew on each call, because every round has its own question and a kept pointer
    // would be to the deleted one.
    auto question = [this] {
        return m_frame->findChild<QMessageBox *>(QStringLiteral("moreAddressesQuestion"));
    };
    auto windows = [this] { return m_frame->mdiArea()->subWindowList().size(); };

    frmMain::openAddresses(addresses);
    QCOMPARE(windows(), frmMain::MaxWindowsAtOnce);
    QVERIFY(question());
    QTRY_VERIFY(question()->isVisible());
    // 45 addresses less the 20 opened.
    QVERIFY(question()->text().startsWith(QStringLiteral("25 more addresses")));

    question()->button(QMessageBox::Yes)->click();
    // Removes the answered box, so that the next search finds the new question and not the old
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second round opens as soon as Yes is chosen, and the next question says 45 - 40 = 5.
    QCOMPARE(windows(), 2 * frmMain::MaxWindowsAtOnce);
    QTRY_VERIFY(question() && question()->isVisible());
    QVERIFY(question()->text().startsWith(QStringLiteral("5 more addresses")));

    question()->button(QMessageBox::No)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // No drops the remaining addresses: neither a further question nor another window may follow.
    QVERIFY(!question());
    QCOMPARE(windows(), 2 * frmMain::MaxWindowsAtOnce);
    // The windows opened are those of the first addresses, in order.
    auto *last = qobject_cast<frmBrowser *>(m_frame->mdiArea()->subWindowList().last()->widget());
    QVERIFY(last);
    // Numbering starts at 0, so the last of the 40 windows holds address 39.
    QCOMPARE(qobject_cast<FakeWebBrowser *>(last->browser())->navigatedAddresses(),
             QStringList{QStringLiteral("http://example.com/39")});
}

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
