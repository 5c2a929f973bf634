#include "addressbox.h"
#include "browser/browsertoolbar.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "busycaption.h"
#include "components/richtextbox.h"
#include "eventloopwait.h"
#include "fakewebbrowser.h"
#include "framestandin.h"
#include "windowteardown.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const QString HomeAddress = QStringLiteral("http://home.example/");
const QString SearchAddress = QStringLiteral("http://search.example/find");
const QString HelpAddress = QStringLiteral("file://C:\\Program Files\\Zarneth\\Pellisto\\help.htm");
// What the user has typed into the address box before clicking.
const QString Typed = QStringLiteral("typed but not sent");
const QStringList ButtonKeys = {"Back", "Forward", "Stop",      "Refresh",   "Home",
                                "Print", "Search", "StartPage", "Favorites", "Question"};

// Records the key presses that reach a widget.
class KeyRecorder : public QObject
{
public:
    QList<QKeyCombination> pressed;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            pressed.append(static_cast<QKeyEvent *>(event)->keyCombination());
        return false;
    }
};
} // namespace

// The browser window's toolbar: what each button does to its window, with a fake engine.
class TestBrowserToolBar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buttons_data();
    void buttons();
    void refusedStepIsSkipped_data();
    void refusedStepIsSkipped();
    void stopShowsThePageNameAtOnce();
    void pageFileIsReadAtEveryClick_data();
    void pageFileIsReadAtEveryClick();
    void printPostsCtrlPAfterPrinting();
    void keyDifferingInCaseDoesNothing_data();
    void keyDifferingInCaseDoesNothing();
    void startPageOpensAnotherWindow();
    void favoritesShowsTheOneWindow();
    void clickActsOnItsOwnWindow();
    // The keyboard alone: the address box from anywhere in one step, and the buttons on
    // the way round with Tab.
    void addressBoxInOneStep_data();
    void addressBoxInOneStep();
    void keysStayInTheirWindow();
    void tabGoesRoundTheButtons();
    void clickKeepsTheFocusInItsWindow_data();
    void clickKeepsTheFocusInItsWindow();

private:
    static void click(frmBrowser *window, const QString &key);
    // Tabs from the address box to the button, then presses it with Space.
    static void pressWithKeyboard(frmBrowser *window, const QString &key);
    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<FrameStandIn> m_frame;
    frmBrowser *m_window = nullptr;
    FakeWebBrowser *m_fake = nullptr;
};

void TestBrowserToolBar::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(m_fixture->writePageAddress(BrowserFixture::StartPage, HomeAddress));
    QVERIFY(m_fixture->writePageAddress(BrowserFixture::SearchPage, SearchAddress));
    m_frame = std::make_unique<FrameStandIn>();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));

    m_window = m_frame->newBrowserWindow();
    m_fake = BrowserFixture::fakeOf(m_window);
    QVERIFY(m_fake);
    QCOMPARE(m_fake->navigatedAddresses(), QStringList{HomeAddress});
    m_fake->clearCalls();
    // A page is loading: the busy timer, once on, stays on.
    m_fake->setBusy(true);
    m_window->stopBusyTimer();
    addressBox(m_window)->setEditText(Typed);
    // So the busy caption, when it comes, is the busy timer's doing.
    QVERIFY(m_window->windowTitle() != BusyCaption);
}

void TestBrowserToolBar::cleanup()
{
    deleteSingleInstanceWindows();
    m_frame.reset();
    m_fixture.reset();
}

void TestBrowserToolBar::click(frmBrowser *window, const QString &key)
{
    QAction *button = window->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))->button(key);
    QVERIFY2(button, qPrintable(key));
    QTest::mouseClick(
        window->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))->widgetForAction(button),
        Qt::LeftButton);
}

void TestBrowserToolBar::pressWithKeyboard(frmBrowser *window, const QString &key)
{
    QToolButton *target =
        window->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))
            ->widgetForAction(window->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))->button(key));
    QVERIFY2(target, qPrintable(key));
    addressBox(window)->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(addressBox(window)->hasFocus());
    for (int steps = 0; steps < 20 && QApplication::focusWidget() != target; ++steps)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Space);
}

void TestBrowserToolBar::buttons_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("navigated");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<bool>("timerOn");
    QTest::addColumn<bool>("byKeyboard");

    for (const bool byKeyboard : {false, true}) {
        const char *how = byKeyboard ? ", by keyboard" : "";
        QTest::addRow("Back%s", how) << "Back" << QStringList{"GoBack"} << QStringList{} << Typed << true
                                     << byKeyboard;
        QTest::addRow("Forward%s", how) << "Forward" << QStringList{"GoForward"} << QStringList{} << Typed
                                        << true << byKeyboard;
        QTest::addRow("Stop%s", how) << "Stop" << QStringList{"Stop"} << QStringList{} << Typed << false
                                     << byKeyboard;
        QTest::addRow("Refresh%s", how) << "Refresh" << QStringList{"Refresh"} << QStringList{} << Typed
                                        << true << byKeyboard;
        QTest::addRow("Home%s", how) << "Home" << QStringList{"Navigate"} << QStringList{HomeAddress}
                                     << HomeAddress << true << byKeyboard;
        QTest::addRow("Print%s", how) << "Print" << QStringList{"SetFocus", "ExecWB"} << QStringList{} << Typed
                                      << true << byKeyboard;
        QTest::addRow("Search%s", how) << "Search" << QStringList{"Navigate"} << QStringList{SearchAddress}
                                       << SearchAddress << true << byKeyboard;
        QTest::addRow("StartPage%s", how) << "StartPage" << QStringList{} << QStringList{} << Typed << true
                                          << byKeyboard;
        QTest::addRow("Favorites%s", how) << "Favorites" << QStringList{} << QStringList{} << Typed << true
                                          << byKeyboard;
        QTest::addRow("Question%s", how) << "Question" << QStringList{"Navigate"} << QStringList{HelpAddress}
                                         << HelpAddress << true << byKeyboard;
    }
}

// Each button's calls on its window's browser, and what it leaves in the address box and
// of the busy timer, which every click starts first.
void TestBrowserToolBar::buttons()
{
    QFETCH(QString, key);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, navigated);
    QFETCH(QString, boxText);
    QFETCH(bool, timerOn);
    QFETCH(bool, byKeyboard);

    if (byKeyboard)
        pressWithKeyboard(m_window, key);
    else
        click(m_window, key);

    QCOMPARE(m_fake->callLog(), calls);
    QCOMPARE(m_fake->navigatedAddresses(), navigated);
    QCOMPARE(addressBox(m_window)->currentText(), boxText);
    // The browser is busy: with the busy timer on, the caption says so.
    if (timerOn) {
        QTRY_COMPARE(m_window->windowTitle(), BusyCaption);
    } else {
        waitQuietPeriod();
        QVERIFY(m_window->windowTitle() != BusyCaption);
    }
    if (calls.contains("ExecWB"))
        QCOMPARE(m_fake->execWBCalls(), (QList<QPair<int, int>>{{WebBrowser::PrintCommand, WebBrowser::DontPromptUser}}));
}

void TestBrowserToolBar::refusedStepIsSkipped_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("Back with no earlier page")
        << "Back" << int(FakeWebBrowser::OpGoBack) << QStringList{"GoBack"};
    QTest::newRow("Forward with no later page") << "Forward" << int(FakeWebBrowser::OpGoForward)
                                                << QStringList{"GoForward"};
    QTest::newRow("Print with no printer") << "Print" << int(FakeWebBrowser::OpExecWB)
                                           << QStringList{"SetFocus", "ExecWB"};
}

// The browser refuses; the step is skipped without a word and the busy timer, started
// first, is on all the same.
void TestBrowserToolBar::refusedStepIsSkipped()
{
    QFETCH(QString, key);
    QFETCH(int, refused);
    QFETCH(QStringList, calls);
    m_fake->setResult(FakeWebBrowser::Operation(refused), false);

    click(m_window, key);

    QCOMPARE(m_fake->callLog(), calls);
    QTRY_COMPARE(m_window->windowTitle(), BusyCaption);
}

void TestBrowserToolBar::stopShowsThePageNameAtOnce()
{
    m_fake->setLocationName(QStringLiteral("Half Loaded Page"));
    m_window->startBusyTimer();
    QTRY_COMPARE(m_window->windowTitle(), BusyCaption);

    click(m_window, QStringLiteral("Stop"));

    QCOMPARE(m_fake->callLog(), QStringList{"Stop"});
    // The browser still says it is busy: only the button put the name there.
    QVERIFY(m_fake->Busy());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Half Loaded Page"));
    // And the busy timer is off, or its next tick would bring the busy caption back.
    waitQuietPeriod();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Half Loaded Page"));
}

void TestBrowserToolBar::pageFileIsReadAtEveryClick_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("first");  // the file's address before each click;
    QTest::addColumn<QString>("second"); // a null string: no file
    const QString home = BrowserFixture::StartPage;

    QTest::newRow("Home, same file") << "Home" << home << HomeAddress << HomeAddress;
    QTest::newRow("Home, file changed between clicks")
        << "Home" << home << HomeAddress << "www.elsewhere.example";
    QTest::newRow("Home, file removed") << "Home" << home << HomeAddress << QString();
    QTest::newRow("Search, file changed between clicks")
        << "Search" << BrowserFixture::SearchPage << SearchAddress << "http://search.example/other";
    QTest::newRow("Search, no file") << "Search" << BrowserFixture::SearchPage << QString() << QString();
}

// Home and Search read their page address file afresh each time; a missing file empties the
// address box and navigates to the empty text.
void TestBrowserToolBar::pageFileIsReadAtEveryClick()
{
    QFETCH(QString, key);
    QFETCH(QString, file);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const auto writeOrRemove = [&](const QString &address) {
        if (!address.isNull())
            return m_fixture->writePageAddress(file, address);
        QFile::remove(m_fixture->drives.hostPath(file));
        return !QFile::exists(m_fixture->drives.hostPath(file));
    };

    // A null address compares equal to the empty text.
    QVERIFY(writeOrRemove(first));
    click(m_window, key);
    QCOMPARE(addressBox(m_window)->currentText(), first);
    QVERIFY(writeOrRemove(second));
    click(m_window, key);

    QCOMPARE(m_fake->navigatedAddresses(), (QStringList{first, second}));
    QCOMPARE(addressBox(m_window)->currentText(), second);
    QTRY_COMPARE(m_window->windowTitle(), BusyCaption);
}

// The browser gets the focus, Ctrl+P is posted to it and reaches it only after the page
// has been sent to the printer.
void TestBrowserToolBar::printPostsCtrlPAfterPrinting()
{
    KeyRecorder keys;
    m_fake->installEventFilter(&keys);
    QWidget *elsewhere = addressBox(m_window);
    elsewhere->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), elsewhere);

    click(m_window, QStringLiteral("Print"));

    QCOMPARE(m_fake->callLog(), (QStringList{"SetFocus", "ExecWB"}));
    QCOMPARE(QApplication::focusWidget(), m_fake);
    QVERIFY(keys.pressed.isEmpty());
    QTRY_COMPARE(keys.pressed, QList<QKeyCombination>{QKeyCombination(Qt::ControlModifier, Qt::Key_P)});
}

void TestBrowserToolBar::keyDifferingInCaseDoesNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("lower case") << "back";
    QTest::newRow("upper case") << "HOME";
    QTest::newRow("one letter") << "QuestioN";
    QTest::newRow("start page") << "startpage";
    QTest::newRow("trailing blank") << "Stop ";
    QTest::newRow("empty") << "";
}

// Only the busy timer starts.
void TestBrowserToolBar::keyDifferingInCaseDoesNothing()
{
    QFETCH(QString, key);
    QAction button;
    button.setObjectName(key);

    m_window->tbToolBar_ButtonClick(&button);

    QCOMPARE(m_fake->callLog(), QStringList());
    QCOMPARE(addressBox(m_window)->currentText(), Typed);
    QCOMPARE(m_frame->mdiArea->subWindowList().size(), 1);
    QTRY_COMPARE(m_window->windowTitle(), BusyCaption);
}

// The button without a caption opens a new browser window, as File > New Browser does.
void TestBrowserToolBar::startPageOpensAnotherWindow()
{
    click(m_window, QStringLiteral("StartPage"));

    const QList<QMdiSubWindow *> windows = m_frame->mdiArea->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(windows.size(), 2);
    auto *opened = qobject_cast<frmBrowser *>(windows.at(1)->widget());
    QVERIFY(opened);
    QCOMPARE(m_frame->mdiArea->currentSubWindow(), windows.at(1));
    QCOMPARE(BrowserFixture::fakeOf(opened)->navigatedAddresses(), QStringList{HomeAddress});
    QCOMPARE(addressBox(opened)->currentText(), HomeAddress);
    QCOMPARE(m_fake->callLog(), QStringList());
    QCOMPARE(addressBox(m_window)->currentText(), Typed);
}

// The button asks for the add-to-favorites window, once a click; the page is left alone.
void TestBrowserToolBar::favoritesShowsTheOneWindow()
{
    QSignalSpy asked(m_window, &frmBrowser::addToFavoritesRequested);
    click(m_window, QStringLiteral("Favorites"));
    QCOMPARE(asked.count(), 1);
    click(m_window, QStringLiteral("Favorites"));
    QCOMPARE(asked.count(), 2);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(m_fake->callLog(), QStringList());
    QTRY_COMPARE(m_window->windowTitle(), BusyCaption);
}

// Clicking the toolbar of a window behind another makes it the active one; the click's
// commands reach that window only.
void TestBrowserToolBar::clickActsOnItsOwnWindow()
{
    frmBrowser *front = m_frame->newBrowserWindow();
    FakeWebBrowser *frontFake = BrowserFixture::fakeOf(front);
    frontFake->clearCalls();
    front->stopBusyTimer();
    frontFake->setBusy(true);
    QCOMPARE(m_frame->mdiArea->currentSubWindow()->widget(), front);

    for (const QString key : {"Home", "Print"})
        click(m_window, key);

    QCOMPARE(m_frame->mdiArea->currentSubWindow()->widget(), m_window);
    QCOMPARE(m_fake->callLog(), (QStringList{"Navigate", "SetFocus", "ExecWB"}));
    QCOMPARE(frontFake->callLog(), QStringList());
    // Its busy timer stays off: the caption does not turn to the busy one.
    waitQuietPeriod();
    QVERIFY(front->windowTitle() != BusyCaption);
}

void TestBrowserToolBar::addressBoxInOneStep_data()
{
    QTest::addColumn<QString>("from"); // "page" or a toolbar button's key
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"F6", Qt::Key_F6, Qt::NoModifier},
        {"Alt+D", Qt::Key_D, Qt::AltModifier},
        {"Ctrl+L", Qt::Key_L, Qt::ControlModifier},
    };
    for (const auto &key : keys) {
        QTest::addRow("%s from the page", key.name) << "page" << int(key.key) << int(key.modifiers);
        QTest::addRow("%s from a toolbar button", key.name)
            << "Refresh" << int(key.key) << int(key.modifiers);
    }
}

// From the page or a button, one key puts the focus into the address box with its text
// selected; typing replaces it and Enter loads the typed address.
void TestBrowserToolBar::addressBoxInOneStep()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QCOMPARE(addressBox(m_window)->currentText(), Typed);

    if (from == QLatin1String("page"))
        m_fake->SetFocus();
    else
        m_window->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))
            ->widgetForAction(
                m_window->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))->button(from))
            ->setFocus(Qt::TabFocusReason);
    QWidget *start = QApplication::focusWidget();
    QVERIFY(start);
    QVERIFY(start != addressBox(m_window));
    m_fake->clearCalls();

    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(QApplication::focusWidget(), addressBox(m_window));
    QCOMPARE(addressBox(m_window)->lineEdit()->selectedText(), Typed);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("example.org"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_fake->navigatedAddresses(), QStringList{QStringLiteral("example.org")});
    QTRY_COMPARE(m_window->windowTitle(), BusyCaption);
}

// With two browser windows, the key acts in the window that has the focus.
void TestBrowserToolBar::keysStayInTheirWindow()
{
    frmBrowser *other = m_frame->newBrowserWindow();
    QVERIFY(other);
    BrowserFixture::fakeOf(other)->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), addressBox(other));

    m_frame->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_window->parentWidget()));
    m_fake->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), addressBox(m_window));
}

// Tab from the address box goes through the ten buttons in their order and comes back;
// Shift+Tab goes the other way.
void TestBrowserToolBar::tabGoesRoundTheButtons()
{
    addressBox(m_window)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), addressBox(m_window));

    QStringList forward;
    for (int steps = 0; steps < 30; ++steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == addressBox(m_window))
            break;
        if (auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget()))
            forward.append(button->defaultAction()->objectName());
    }
    QCOMPARE(QApplication::focusWidget(), addressBox(m_window));
    QCOMPARE(forward, ButtonKeys);

    QStringList backward;
    for (int steps = 0; steps < 30; ++steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        if (QApplication::focusWidget() == addressBox(m_window))
            break;
        if (auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget()))
            backward.prepend(button->defaultAction()->objectName());
    }
    QCOMPARE(backward, ButtonKeys);
}

void TestBrowserToolBar::clickKeepsTheFocusInItsWindow_data()
{
    QTest::addColumn<bool>("inBox");        // where the focus was in the window: else the page
    QTest::addColumn<bool>("behind");       // another window was in front and had the focus

    QTest::newRow("page, window in front") << false << false;
    QTest::newRow("address box, window in front") << true << false;
    QTest::newRow("page, window behind") << false << true;
    QTest::newRow("address box, window behind") << true << true;
}

// A mouse click on a button takes no focus: keys still go where they went in the window
// (before, the focus went to the MDI frame around it, where no key does anything).
void TestBrowserToolBar::clickKeepsTheFocusInItsWindow()
{
    QFETCH(bool, inBox);
    QFETCH(bool, behind);
    // The page takes the focus by a click, as the engine's view does.
    m_fake->setFocusPolicy(Qt::StrongFocus);
    QWidget *had = inBox ? static_cast<QWidget *>(addressBox(m_window)) : m_fake;
    had->setFocus();
    QTRY_VERIFY(had->hasFocus());
    if (behind) {
        frmBrowser *front = m_frame->newBrowserWindow();
        BrowserFixture::fakeOf(front)->setFocus();
        QTRY_VERIFY(BrowserFixture::fakeOf(front)->hasFocus());
    }

    for (const QString key : {"Stop", "Refresh"}) {
        click(m_window, key);
        QCOMPARE(m_frame->mdiArea->currentSubWindow()->widget(), m_window);
        const auto focusName = [] { return QString::fromLatin1(QApplication::focusWidget()->metaObject()->className()); };
        if (!behind) {
            QTRY_VERIFY2(had->hasFocus(), qPrintable(key + " left it on " + focusName()));
            continue;
        }
        // A window brought to the front gets its focus back as the MDI area keeps it: the
        // page or the box, never the frame or a button.
        QTRY_VERIFY2(m_fake->hasFocus() || addressBox(m_window)->hasFocus(),
                     qPrintable(key + " left it on " + focusName()));
    }
}

QTEST_MAIN(TestBrowserToolBar)
#include "tst_browsertoolbar.moc"
