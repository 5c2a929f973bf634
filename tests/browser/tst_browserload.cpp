#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "busycaption.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "fakewebbrowser.h"
#include "framestandin.h"
#include "platform/twips.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// What is put at the start page path before a window opens: nothing, a file with the given bytes,
// or a folder where the file should be.
enum StartPageKind { NoFile, AFile, AFolder };

// The start page files that give no address.
struct NoStartPage {
    // Serves as the row name in one test and as the failure message in another.
    const char *name;
    // Written to disk only when the kind is AFile; the other kinds leave it empty.
    QByteArray file;
    StartPageKind kind;
};

// Used by startPageGivesNothing(), with one row for each entry, and by
// noStartPageStartsNoBusyTimer(), with one window for each, so a new entry is covered by both.
QList<NoStartPage> noStartPages()
{
    // The last two entries do contain a readable address, but not in an RTF document, and so count
    // as giving none.
    return {
        {"missing", QByteArray(), NoFile},
        {"a folder of that name", QByteArray(), AFolder},
        {"empty file", QByteArray(), AFile},
        {"empty document", BrowserFixture::rtf(""), AFile},
        {"plain text", QByteArray("www.example.com\r\n"), AFile},
        {"html", QByteArray("<html><body>www.example.com</body></html>"), AFile},
    };
}
} // namespace

// A browser window's life: what it makes of the start page file when it loads, its
// busy timer, and what closing it does to the frame.
class TestBrowserLoad : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startPageIsNavigated_data();
    void startPageIsNavigated();
    void startPageGivesNothing_data();
    void startPageGivesNothing();
    void noStartPageStartsNoBusyTimer();
    void unusableStartPagesOpenTheWindow_data();
    void unusableStartPagesOpenTheWindow();
    void eachNewWindowReadsTheStartPageItself();
    void pageAskingForANewWindowGetsOneWithoutTheStartPage();
    void newWindowRequestWithoutAFrameOpensNothing();
    void pageClosingItsWindowClosesOnlyThatWindow();
    void closingShowsTheStatusBarAgain();
    void closingAllWindowsOfTheFrame();
    void closingWithoutAFrame();
    void timerTick_data();
    void timerTick();
    void runningTimerStopsOnceIdle();
    void withoutTheEngine();

private:
    std::unique_ptr<BrowserFixture> m_fixture;
};

void TestBrowserLoad::init()
{
    // QtTest calls init() before each data row as well, so no row sees the start page of the one
    // before.
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
}

void TestBrowserLoad::cleanup()
{
    m_fixture.reset();
}

void TestBrowserLoad::startPageIsNavigated_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("address");

    QTest::newRow("address without scheme") << BrowserFixture::rtf("www.example.com") << QStringLiteral("www.example.com");
    // The address is taken as it stands in the document, without trimming.
    QTest::newRow("blanks kept") << BrowserFixture::rtf(" www.example.com ") << QStringLiteral(" www.example.com ");
    QTest::newRow("full address") << BrowserFixture::rtf("http://www.example.com/a?b=c") << QStringLiteral("http://www.example.com/a?b=c");
    // Four backslashes in this literal are two in the file, which is how RTF writes a single one.
    // The expected address therefore has one backslash between its folders.
    QTest::newRow("local page") << BrowserFixture::rtf("file://C:\\\\Program Files\\\\Zarneth\\\\Pellisto\\\\help.htm")
                                << QStringLiteral("file://C:\\Program Files\\Zarneth\\Pellisto\\help.htm");
    // Text that is no address is passed on all the same: the window leaves the judgement to the
    // browser.
    QTest::newRow("not an address") << BrowserFixture::rtf("hello there") << QStringLiteral("hello there");
}

void TestBrowserLoad::startPageIsNavigated()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, address);
    QVERIFY(m_fixture->writeStartPage(file));

    QMdiArea area;
    area.resize(900, 700);
    area.show();
    frmBrowser *window = m_fixture->openInFrame(&area);

    QCOMPARE(window->StartingAddress, address);
    QCOMPARE(addressBox(window)->currentText(), address);
    QCOMPARE(addressBox(window)->count(), 1);
    QCOMPARE(addressBox(window)->itemText(0), address);
    // Comparing the whole list also proves that the address was navigated only once.
    QCOMPARE(BrowserFixture::fakeOf(window)->navigatedAddresses(), QStringList{address});
    // The busy timer runs: while the page loads, the caption says so.
    BrowserFixture::fakeOf(window)->setBusy(true);
    // The caption changes on a timer tick, which needs the event loop, hence the retrying
    // comparison.
    QTRY_COMPARE(window->windowTitle(), BusyCaption);
    // Moved below the label: 50, 60 + 255 + 15.
    QCOMPARE(addressBox(window)->pos(), QPoint(Twips::toPixelsX(50), Twips::toPixelsY(330)));
}

void TestBrowserLoad::startPageGivesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("kind");

    for (const NoStartPage &page : noStartPages())
        QTest::newRow(page.name) << page.file << int(page.kind);
}

void TestBrowserLoad::startPageGivesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(int, kind);
    // NoFile has no branch: it relies on the new fixture having nothing at that path.
    if (kind == AFile)
        QVERIFY(m_fixture->writeStartPage(file));
    else if (kind == AFolder)
        QVERIFY(QDir().mkpath(m_fixture->drives.hostPath(BrowserFixture::StartPage)));

    QMdiArea area;
    area.show();
    frmBrowser *window = m_fixture->openInFrame(&area);

    QCOMPARE(window->StartingAddress, QString());
    QCOMPARE(addressBox(window)->currentText(), QString());
    QCOMPARE(addressBox(window)->count(), 0);
    // An empty address must not reach the browser at all, not even as a call with an empty string.
    QCOMPARE(BrowserFixture::fakeOf(window)->callCount(FakeWebBrowser::OpNavigate), 0);
    QCOMPARE(window->windowTitle(), QString());
    // The box is still moved under its label.
    QCOMPARE(addressBox(window)->pos(), QPoint(Twips::toPixelsX(50), Twips::toPixelsY(330)));
}

// Nothing to go to, so no busy timer: the caption stays as it is although the browser is
// busy. One window for each file that gives nothing, all watched over one quiet period.
void TestBrowserLoad::noStartPageStartsNoBusyTimer()
{
    const QString path = m_fixture->drives.hostPath(BrowserFixture::StartPage);
    QMdiArea area;
    area.show();
    // The names outlive the list they were copied from because they point to string literals.
    QList<QPair<const char *, frmBrowser *>> windows;
    for (const NoStartPage &page : noStartPages()) {
        // One fixture serves all the entries here, so the path is cleared before each. Whichever
        // of the two calls does not fit what is there fails without effect.
        QFile::remove(path);
        QDir().rmdir(path);
        if (page.kind == AFile)
            QVERIFY(m_fixture->writeStartPage(page.file));
        else if (page.kind == AFolder)
            QVERIFY(QDir().mkpath(path));
        frmBrowser *window = m_fixture->openInFrame(&area);
        QVERIFY2(window->StartingAddress.isEmpty(), page.name);
        // Makes a timer that runs by mistake visible: its tick would put the busy caption on this
        // window.
        BrowserFixture::fakeOf(window)->setBusy(true);
        windows.append({page.name, window});
    }
    waitQuietPeriod();
    for (const auto &[name, window] : std::as_const(windows))
        QVERIFY2(window->windowTitle() != BusyCaption, name);
}

void TestBrowserLoad::unusableStartPagesOpenTheWindow_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qsizetype>("addressLength"); // -1: whatever the reader makes of it

    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    QByteArray garbage(256 * 1024, Qt::Uninitialized);
    for (char &c : garbage)
        c = char(random.bounded(256));
    // An RTF document begins with an opening brace. Setting the first byte to something else keeps
    // the expected length of 0 independent of the random bytes.
    garbage[0] = '\x7f';
    const QByteArray longAddress = "http://www.example.com/" + QByteArray(1024 * 1024, 'a');

    QTest::newRow("binary garbage") << garbage << qsizetype(0);
    QTest::newRow("rtf header then garbage") << QByteArray("{\\rtf1\\ansi ") + garbage << qsizetype(-1);
    // All 6 * 1024 * 1024 = 6291456 characters are expected back, so a long text must not be cut.
    QTest::newRow("several MB of text") << BrowserFixture::rtf(QByteArray(6 * 1024 * 1024, 'w')) << qsizetype(6 * 1024 * 1024);
    // The part before the letters has 23 characters, so the expected length is 1048576 + 23 =
    // 1048599.
    QTest::newRow("1 MB address") << BrowserFixture::rtf(longAddress) << longAddress.size();
    // None of the 200000 inner groups is closed, which tries both the nesting depth and the early
    // end of the file.
    QTest::newRow("deeply nested groups") << QByteArray("{\\rtf1") + QByteArray(200000, '{') + "x" << qsizetype(-1);
    QTest::newRow("unterminated") << QByteArray("{\\rtf1\\ansi www.example.com") << qsizetype(-1);
}

void TestBrowserLoad::unusableStartPagesOpenTheWindow()
{
    QFETCH(QByteArray, file);
    QFETCH(qsizetype, addressLength);
    QVERIFY(m_fixture->writeStartPage(file));

    QMdiArea area;
    area.show();
    frmBrowser *window = m_fixture->openInFrame(&area);

    QVERIFY(window->isVisible());
    // Rows with -1 skip this check, but what follows still requires the window to act consistently
    // on whatever address it got.
    if (addressLength >= 0)
        QCOMPARE(window->StartingAddress.size(), addressLength);
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    // Whatever the file gave, it is what is navigated, once, and only when not empty. The
    // busy timer runs only then: while the browser is busy, the caption says so.
    fake->setBusy(true);
    if (window->StartingAddress.isEmpty()) {
        QCOMPARE(fake->callCount(FakeWebBrowser::OpNavigate), 0);
        // That something does not happen can only be shown by giving it time to happen.
        waitQuietPeriod();
        QVERIFY(window->windowTitle() != BusyCaption);
    } else {
        QCOMPARE(fake->navigatedAddresses(), QStringList{window->StartingAddress});
        QCOMPARE(addressBox(window)->count(), 1);
        QTRY_COMPARE(window->windowTitle(), BusyCaption);
    }
    // A window that shows its frame is still usable: it lays out and closes.
    area.activeSubWindow()->showNormal();
    area.activeSubWindow()->resize(300, 200);
    // close() returns true only if the window accepted being closed.
    QVERIFY(area.activeSubWindow()->close());
}

void TestBrowserLoad::eachNewWindowReadsTheStartPageItself()
{
    QVERIFY(m_fixture->writeStartPage(BrowserFixture::rtf("www.example.com")));
    QMdiArea area;
    area.show();
    frmBrowser *first = m_fixture->openInFrame(&area);
    frmBrowser *second = m_fixture->openInFrame(&area);
    // Replaces the file while two windows are open: only the third may see the new address.
    QVERIFY(m_fixture->writeStartPage(BrowserFixture::rtf("www.example.org")));
    frmBrowser *third = m_fixture->openInFrame(&area);

    // One fake for each window, so no browser component is shared.
    QCOMPARE(m_fixture->fakes.size(), 3);
    QVERIFY(BrowserFixture::fakeOf(first) != BrowserFixture::fakeOf(second));
    QCOMPARE(BrowserFixture::fakeOf(first)->navigatedAddresses(), QStringList{QStringLiteral("www.example.com")});
    QCOMPARE(BrowserFixture::fakeOf(second)->navigatedAddresses(), QStringList{QStringLiteral("www.example.com")});
    QCOMPARE(BrowserFixture::fakeOf(third)->navigatedAddresses(), QStringList{QStringLiteral("www.example.org")});
    // Open windows keep their own start address and history.
    QCOMPARE(first->StartingAddress, QStringLiteral("www.example.com"));
    QCOMPARE(addressBox(first)->count(), 1);
    QCOMPARE(addressBox(second)->count(), 1);
    QCOMPARE(area.subWindowList().size(), 3);
    QCOMPARE(area.activeSubWindow()->widget(), third);
}

void TestBrowserLoad::pageAskingForANewWindowGetsOneWithoutTheStartPage()
{
    QVERIFY(m_fixture->writeStartPage(BrowserFixture::rtf("www.example.com")));
    FrameStandIn frame;
    frame.show();
    // The frame is passed along because the window needs it to open another one;
    // newWindowRequestWithoutAFrameOpensNothing() covers the case without it.
    frmBrowser *first = m_fixture->openInFrame(frame.mdiArea, &frame);
    FakeWebBrowser *firstFake = BrowserFixture::fakeOf(first);
    firstFake->completeLoad(QStringLiteral("http://www.example.com/"), QStringLiteral("Example"));
    // Empties the log so that the check at the end sees only calls made because of the new window.
    firstFake->clearCalls();

    // Returns the component offered to the page that asked, which has to be the one inside the new
    // window.
    WebBrowser *target = firstFake->emitNewWindow();
    QCOMPARE(frame.mdiArea->subWindowList().size(), 2);
    // subWindowList() is in order of creation by default, so the last entry is the new window.
    auto *second = qobject_cast<frmBrowser *>(frame.mdiArea->subWindowList().last()->widget());
    QVERIFY(second && second != first);
    QCOMPARE(target, second->browser());
    // The new window reads the start page file but neither shows it nor goes there: the
    // component shows the page that asked, and the history follows it.
    FakeWebBrowser *secondFake = BrowserFixture::fakeOf(second);
    QCOMPARE(second->StartingAddress, QStringLiteral("www.example.com"));
    QVERIFY(secondFake->navigatedAddresses().isEmpty());
    QCOMPARE(addressBox(second)->count(), 0);
    QVERIFY(addressBox(second)->currentText().isEmpty());
    // Its busy timer runs: while the page loads, the caption says so.
    secondFake->setBusy(true);
    QTRY_COMPARE(second->windowTitle(), BusyCaption);
    secondFake->completeLoad(QStringLiteral("http://www.example.org/"), QStringLiteral("Other"));
    // The history had no entry until now; the finished load adds the first.
    QCOMPARE(addressBox(second)->count(), 1);
    QCOMPARE(addressBox(second)->currentText(), QStringLiteral("http://www.example.org/"));
    QTRY_COMPARE(second->windowTitle(), QStringLiteral("Other"));

    // The first window stays where it was.
    QVERIFY(firstFake->callLog().isEmpty());
    QCOMPARE(addressBox(first)->currentText(), QStringLiteral("http://www.example.com/"));
}

void TestBrowserLoad::newWindowRequestWithoutAFrameOpensNothing()
{
    frmBrowser window(nullptr);
    // Called by hand, since no frame opens this window.
    window.Form_Load();
    QCOMPARE(BrowserFixture::fakeOf(&window)->emitNewWindow(), nullptr);
    // The only fake is that of the window itself, so no second browser was made and then dropped.
    QCOMPARE(m_fixture->fakes.size(), 1);
}

void TestBrowserLoad::pageClosingItsWindowClosesOnlyThatWindow()
{
    FrameStandIn frame;
    frame.show();
    // A QPointer turns null when its window is destroyed, which lets the test tell a deleted
    // window from a hidden one.
    QPointer<frmBrowser> first = m_fixture->openInFrame(frame.mdiArea, &frame);
    BrowserFixture::fakeOf(first)->emitNewWindow();
    QCOMPARE(frame.mdiArea->subWindowList().size(), 2);
    QPointer<frmBrowser> second = qobject_cast<frmBrowser *>(frame.mdiArea->subWindowList().last()->widget());
    QVERIFY(second);
    // Hides the bar and unticks its menu item after both windows are open, so that closing one has
    // something to restore.
    frame.statusBar()->hide();
    frame.statusItem->setChecked(false);

    BrowserFixture::fakeOf(second)->emitWindowClosing();
    // Closed as by its close button: its close steps ran.
    QVERIFY(!frame.statusBar()->isHidden());
    // The close steps run at once, but the window is deleted later from the event loop, so this
    // check has to wait.
    QTRY_VERIFY(!second);
    QVERIFY(first);
    QCOMPARE(frame.mdiArea->subWindowList().size(), 1);
}

void TestBrowserLoad::closingShowsTheStatusBarAgain()
{
    FrameStandIn frame;
    frame.show();
    frame.statusBar()->hide();
    frame.statusItem->setChecked(false);
    m_fixture->openInFrame(frame.mdiArea, &frame);
    // Opening a window leaves the bar hidden, so its return below is due to the closing.
    QVERIFY(frame.statusBar()->isHidden());

    QVERIFY(frame.mdiArea->activeSubWindow()->close());
    QVERIFY(!frame.statusBar()->isHidden());
    QVERIFY(frame.statusItem->isChecked());
    QTRY_VERIFY(frame.mdiArea->subWindowList().isEmpty());
}

void TestBrowserLoad::closingAllWindowsOfTheFrame()
{
    FrameStandIn frame;
    frame.show();
    QPointer<frmBrowser> first = m_fixture->openInFrame(frame.mdiArea, &frame);
    QPointer<frmBrowser> second = m_fixture->openInFrame(frame.mdiArea, &frame);
    frame.statusBar()->hide();
    frame.statusItem->setChecked(false);

    // Each window runs its close steps in turn; the bar and the item must end up the same as after
    // closing a single one.
    frame.mdiArea->closeAllSubWindows();
    QVERIFY(!frame.statusBar()->isHidden());
    QVERIFY(frame.statusItem->isChecked());
    QTRY_VERIFY(!first && !second);
}

void TestBrowserLoad::closingWithoutAFrame()
{
    QVERIFY(m_fixture->writeStartPage(BrowserFixture::rtf("www.example.com")));
    frmBrowser window(nullptr);
    window.Form_Load();
    QVERIFY(window.isVisible());
    QVERIFY(window.isMaximized());
    QCOMPARE(BrowserFixture::fakeOf(&window)->navigatedAddresses(), QStringList{QStringLiteral("www.example.com")});
    QVERIFY(window.close());
    // The window is a local variable, so it must survive close() and merely be hidden.
    QVERIFY(!window.isVisible());
}

void TestBrowserLoad::timerTick_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("timerStaysOn");

    QTest::newRow("idle") << false << QStringLiteral("Example Domain") << false;
    QTest::newRow("busy") << true << BusyCaption << true;
}

// One tick of the busy timer; whether it stays on shows in what the caption does next,
// once the browser turns the other way.
void TestBrowserLoad::timerTick()
{
    QFETCH(bool, busy);
    QFETCH(QString, caption);
    QFETCH(bool, timerStaysOn);

    frmBrowser window(nullptr);
    FakeWebBrowser *fake = BrowserFixture::fakeOf(&window);
    fake->setBusy(busy);
    fake->setLocationName(QStringLiteral("Example Domain"));
    // The timer has to run before the tick below, or there would be nothing for an idle tick to
    // stop.
    window.startBusyTimer();

    // Calls the handler directly, without the event loop, so that exactly one tick has happened
    // when the caption is compared.
    window.timTimer_Timer();
    QCOMPARE(window.windowTitle(), caption);
    // In the busy row the browser is now idle, and a timer still running sets "Next Page". In the
    // idle row it is now busy, and a timer still running would set the busy caption, so an
    // unchanged "Example Domain" shows that it stopped.
    fake->setBusy(!busy);
    fake->setLocationName(QStringLiteral("Next Page"));
    if (timerStaysOn) {
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Next Page"));
    } else {
        waitQuietPeriod();
        QCOMPARE(window.windowTitle(), caption);
    }
}

void TestBrowserLoad::runningTimerStopsOnceIdle()
{
    QVERIFY(m_fixture->writeStartPage(BrowserFixture::rtf("www.example.com")));
    QMdiArea area;
    area.show();
    frmBrowser *window = m_fixture->openInFrame(&area);
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    // Set before the waiting starts, because a tick that finds the browser idle stops the timer
    // and the busy caption would never appear.
    fake->setBusy(true);
    QTRY_COMPARE(window->windowTitle(), BusyCaption);
    // The subwindow's title has to follow that of the window inside it.
    QCOMPARE(area.activeSubWindow()->windowTitle(), BusyCaption);

    fake->setLocationName(QStringLiteral("Example Domain"));
    fake->setBusy(false);
    // The first tick that finds the browser idle takes over the location name and stops the timer.
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("Example Domain"));
    QCOMPARE(area.activeSubWindow()->windowTitle(), QStringLiteral("Example Domain"));
    // Stopped: the browser busy again leaves the caption alone.
    fake->setBusy(true);
    waitQuietPeriod();
    QCOMPARE(window->windowTitle(), QStringLiteral("Example Domain"));
}

void TestBrowserLoad::withoutTheEngine()
{
    // Set before the window is opened, since the window gets its browser while it is being
    // created.
    WebBrowserFactory::setCreator([](QWidget *) -> WebBrowser * { return nullptr; });
    QVERIFY(m_fixture->writeStartPage(BrowserFixture::rtf("www.example.com")));
    QMdiArea area;
    area.show();
    frmBrowser *window = m_fixture->openInFrame(&area);

    QVERIFY(!window->browser());
    QVERIFY(window->isVisible());
    // The start page is still read, shown and added to the history, although nothing can navigate
    // to it.
    QCOMPARE(addressBox(window)->currentText(), QStringLiteral("www.example.com"));
    QCOMPARE(addressBox(window)->count(), 1);
    // No browser to ask whether it is busy and no caption to change: the busy timer stops
    // rather than tick for nothing, which only the timer itself shows.
    QTRY_VERIFY(!window->findChild<QTimer *>(QStringLiteral("timTimer"))->isActive());
    // Resizing has to work without a browser to lay out. At 96 dpi the 600 pixels are 9000 twips;
    // less 100 that is 8900 twips, or about 593 pixels for the address box.
    window->resize(10, 10);
    window->resize(600, 400);
    QCOMPARE(addressBox(window)->width(), Twips::toPixelsX(Twips::fromPixelsX(600) - 100));
    QVERIFY(area.activeSubWindow()->close());
}

QTEST_MAIN(TestBrowserLoad)
#include "tst_browserload.moc"
