/*
 * Runs a browser window against a fake engine and checks how it takes its start page, lays itself
 * out, closes and follows the engine with its timer. init gives each test fresh test drives and a
 * factory that hands out fakes; a test that needs a start page writes the file before it opens the
 * window, because opening reads it. The tests either put the window in an MDI area through
 * openInFrame or build it on the stack without a frame. Expected positions go through the same
 * Twips conversions as the layout, so they hold at different screen resolutions.
 */
#include "browser/frmbrowser.h"
#include "browser/browsertoolbar.h"
#include "browser/filenameholder.h"
#include "browser/mainframe.h"
#include "components/richtextbox.h"
#include "components/webbrowserfactory.h"
#include "fakewebbrowser.h"
#include "platform/twips.h"
#include "testdrives.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The path as the window reports it. The tests write to it through m_drives, which maps it to a
// place on the host.
const QString StartPage = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf");
// Compared with the whole window title while the engine is busy, so it has to match to the letter.
const QString BusyCaption = QStringLiteral(
    "Please be patient...I am trying to look for this Address in the Internet/Intranet for you...");

// The main frame as a browser window sees it: a status bar and the menu item that
// shows it, with a hidden status bar and no check mark to begin with.
class FrameStandIn : public QMainWindow, public MainFrame
{
public:
    FrameStandIn()
    {
        setCentralWidget(mdiArea);
        statusBar()->setObjectName(QStringLiteral("StatusBar1"));
        statusItem->setCheckable(true);
        resize(800, 600);
    }
    QStatusBar *StatusBar1() override { return statusBar(); }
    QAction *mnuOptionsStatusBar() override { return statusItem; }

    // Initialised before the constructor body runs, which hands it to setCentralWidget; from then
    // on the main window owns it.
    QMdiArea *mdiArea = new QMdiArea;
    QAction *statusItem = new QAction(QStringLiteral("Status Bar"), this);
};

// What stands at the start page's path. The data table carries it as int, hence the casts there
// and the int fetched in the test.
enum StartPageKind { NoFile, AFile, AFolder };

QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi " + body + "\\par }";
}

QRect twipsRect(double left, double top, double width, double height)
{
    return Twips::toPixels(left, top, width, height);
}
} // namespace

// Qt Test runs init and cleanup around each data row, not just each function, so rows share
// neither files nor fakes. A slot ending in _data fills the table for the test of the same name.
class TestFrmBrowser : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startPageIsNavigated_data();
    void startPageIsNavigated();
    void startPageGivesNothing_data();
    void startPageGivesNothing();
    void unusableStartPagesOpenTheWindow_data();
    void unusableStartPagesOpenTheWindow();
    void eachNewWindowReadsTheStartPageItself();

    void opensMaximisedInTheFrame();
    void layoutAtTheRestoredSize();
    void resizeFollowsTheWindow_data();
    void resizeFollowsTheWindow();
    void tinySizesKeepTheLastSize_data();
    void tinySizesKeepTheLastSize();
    void addressRowIsDrawnOverTheBrowser();
    void hiddenControlsAreNeverShown();

    void closingShowsTheStatusBarAgain();
    void closingAllWindowsOfTheFrame();
    void closingWithoutAFrame();

    void timerTick_data();
    void timerTick();
    void runningTimerStopsOnceIdle();

    void withoutTheEngine();

private:
    // Without a frame argument the window gets a null MainFrame, so most callers also exercise
    // that case.
    frmBrowser *openInFrame(QMdiArea *area, MainFrame *frame = nullptr);
    FakeWebBrowser *fakeOf(frmBrowser *window) const;

    std::unique_ptr<TestDrives> m_drives;
    // Fakes in order of creation. The pointers turn null once a window deletes its fake, but the
    // entries stay, so the size still tells how many were made.
    QList<QPointer<FakeWebBrowser>> m_fakes;
};

void TestFrmBrowser::init()
{
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
    m_fakes.clear();
    // Has to be set before a window is built, because the window already has its browser once its
    // constructor has run.
    WebBrowserFactory::setCreator([this](QWidget *parent) -> WebBrowser * {
        auto *fake = new FakeWebBrowser(parent);
        m_fakes.append(fake);
        return fake;
    });
}

void TestFrmBrowser::cleanup()
{
    // The creator captures this test object, so it is taken out of the factory again. Areas and
    // windows are locals of the tests and are gone by now, so the drives can go too.
    WebBrowserFactory::setCreator({});
    m_drives.reset();
}

// The area wraps the window in a subwindow and owns it from then on, so callers must not delete
// the result. Form_Load comes after addSubWindow because it shows the window maximised, and that
// has to apply to the subwindow. The start page file must be in place before this call.
frmBrowser *TestFrmBrowser::openInFrame(QMdiArea *area, MainFrame *frame)
{
    auto *window = new frmBrowser(frame);
    area->addSubWindow(window);
    window->Form_Load();
    return window;
}

// Null when the window has no browser, as in withoutTheEngine, so that test must not use it.
FakeWebBrowser *TestFrmBrowser::fakeOf(frmBrowser *window) const
{
    return qobject_cast<FakeWebBrowser *>(window->brwWebBrowser);
}

void TestFrmBrowser::startPageIsNavigated_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("address");

    QTest::newRow("address without scheme") << rtf("www.example.com") << QStringLiteral("www.example.com");
    QTest::newRow("blanks kept") << rtf(" www.example.com ") << QStringLiteral(" www.example.com ");
    QTest::newRow("full address") << rtf("http://www.example.com/a?b=c") << QStringLiteral("http://www.example.com/a?b=c");
    // A single backslash begins a control word in RTF, so each one is doubled in the file: four in
    // this literal are two in the file and one in the address.
    QTest::newRow("local page") << rtf("file://C:\\\\Program Files\\\\Zarneth\\\\Pellisto\\\\help.htm")
                                << QStringLiteral("file://C:\\Program Files\\Zarneth\\Pellisto\\help.htm");
    // The text is not checked for looking like an address; it is navigated as it stands.
    QTest::newRow("not an address") << rtf("hello there") << QStringLiteral("hello there");
}

void TestFrmBrowser::startPageIsNavigated()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, address);
    QVERIFY(m_drives->writeFile(StartPage, file));

    QMdiArea area;
    area.resize(900, 700);
    area.show();
    frmBrowser *window = openInFrame(&area);

    QCOMPARE(window->CMDialog1->FileName(), StartPage);
    QCOMPARE(window->StartingAddress, address);
    QCOMPARE(window->cboAddress->currentText(), address);
    QCOMPARE(window->cboAddress->count(), 1);
    QCOMPARE(window->cboAddress->itemText(0), address);
    // An idle tick stops the timer, but the test runs no event loop between opening and this
    // check, so the timer is still seen as it was started.
    QVERIFY(window->timTimer->isActive());
    QCOMPARE(window->timTimer->interval(), 5);
    QCOMPARE(fakeOf(window)->navigatedAddresses(), QStringList{address});
    // Moved below the label: 50, 60 + 255 + 15.
    QCOMPARE(window->cboAddress->pos(), QPoint(Twips::toPixelsX(50), Twips::toPixelsY(330)));
}

void TestFrmBrowser::startPageGivesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("kind");

    QTest::newRow("missing") << QByteArray() << int(NoFile);
    // The path exists here but cannot be read as a file, which has to end the same way as no file
    // at all.
    QTest::newRow("a folder of that name") << QByteArray() << int(AFolder);
    QTest::newRow("empty file") << QByteArray() << int(AFile);
    QTest::newRow("empty document") << rtf("") << int(AFile);
    // Only RTF counts: readable text without the RTF header is not taken as an address, even if it
    // would make a good one.
    QTest::newRow("plain text") << QByteArray("www.example.com\r\n") << int(AFile);
    QTest::newRow("html") << QByteArray("<html><body>www.example.com</body></html>") << int(AFile);
}

void TestFrmBrowser::startPageGivesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(int, kind);
    // For NoFile nothing is written, and the drives are new for each row, so no earlier row can
    // have left a file behind.
    if (kind == AFile)
        QVERIFY(m_drives->writeFile(StartPage, file));
    else if (kind == AFolder)
        QVERIFY(QDir().mkpath(m_drives->hostPath(StartPage)));

    QMdiArea area;
    area.show();
    frmBrowser *window = openInFrame(&area);

    QCOMPARE(window->StartingAddress, QString());
    QCOMPARE(window->cboAddress->currentText(), QString());
    QCOMPARE(window->cboAddress->count(), 0);
    QVERIFY(!window->timTimer->isActive());
    // An empty address must not reach the engine at all, not even as a navigation to nothing.
    QCOMPARE(fakeOf(window)->callCount(FakeWebBrowser::OpNavigate), 0);
    QCOMPARE(window->windowTitle(), QString());
    // The path is carried all the same, and the box is still moved under its label.
    QCOMPARE(window->CMDialog1->FileName(), StartPage);
    QCOMPARE(window->cboAddress->pos(), QPoint(Twips::toPixelsX(50), Twips::toPixelsY(330)));
}

void TestFrmBrowser::unusableStartPagesOpenTheWindow_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qsizetype>("addressLength"); // -1: whatever the reader makes of it

    // The fixed seed gives the same bytes on each run, so a failing row can be repeated.
    QRandomGenerator random(20240611);
    QByteArray garbage(256 * 1024, Qt::Uninitialized);
    for (char &c : garbage)
        c = char(random.bounded(256));
    // Makes sure that the file does not begin with the brace of an RTF header, so the row can
    // count on an empty address.
    garbage[0] = '\x7f';
    const QByteArray longAddress = "http://www.example.com/" + QByteArray(1024 * 1024, 'a');

    QTest::newRow("binary garbage") << garbage << qsizetype(0);
    QTest::newRow("rtf header then garbage") << QByteArray("{\\rtf1\\ansi ") + garbage << qsizetype(-1);
    // 6 * 1024 * 1024 characters have to come out again as 6291456, so a reader that cuts long
    // text fails here.
    QTest::newRow("several MB of text") << rtf(QByteArray(6 * 1024 * 1024, 'w')) << qsizetype(6 * 1024 * 1024);
    QTest::newRow("1 MB address") << rtf(longAddress) << longAddress.size();
    // 200000 groups are opened and none is closed; a reader that calls itself for each group could
    // run out of stack.
    QTest::newRow("deeply nested groups") << QByteArray("{\\rtf1") + QByteArray(200000, '{') + "x" << qsizetype(-1);
    QTest::newRow("unterminated") << QByteArray("{\\rtf1\\ansi www.example.com") << qsizetype(-1);
}

void TestFrmBrowser::unusableStartPagesOpenTheWindow()
{
    QFETCH(QByteArray, file);
    QFETCH(qsizetype, addressLength);
    QVERIFY(m_drives->writeFile(StartPage, file));

    QMdiArea area;
    area.show();
    frmBrowser *window = openInFrame(&area);

    QVERIFY(window->isVisible());
    // Rows with -1 leave the length open and check only that the address, the navigation, the list
    // and the timer agree with each other.
    if (addressLength >= 0)
        QCOMPARE(window->StartingAddress.size(), addressLength);
    FakeWebBrowser *fake = fakeOf(window);
    // Whatever the file gave, it is what is navigated, once, and only when not empty.
    if (window->StartingAddress.isEmpty()) {
        QCOMPARE(fake->callCount(FakeWebBrowser::OpNavigate), 0);
        QVERIFY(!window->timTimer->isActive());
    } else {
        QCOMPARE(fake->navigatedAddresses(), QStringList{window->StartingAddress});
        QCOMPARE(window->cboAddress->count(), 1);
        QVERIFY(window->timTimer->isActive());
    }
    // A window that shows its frame is still usable: it lays out and closes.
    area.activeSubWindow()->showNormal();
    area.activeSubWindow()->resize(300, 200);
    // close returns true only if the window accepts the close event, so a window that refuses
    // would fail here.
    QVERIFY(area.activeSubWindow()->close());
}

void TestFrmBrowser::eachNewWindowReadsTheStartPageItself()
{
    QVERIFY(m_drives->writeFile(StartPage, rtf("www.example.com")));
    QMdiArea area;
    area.show();
    frmBrowser *first = openInFrame(&area);
    frmBrowser *second = openInFrame(&area);
    // Rewritten after two windows have read it and before the third opens. Only the third may see
    // the new address, which rules out both a shared cached value and a later reread by the open
    // windows.
    QVERIFY(m_drives->writeFile(StartPage, rtf("www.example.org")));
    frmBrowser *third = openInFrame(&area);

    QCOMPARE(m_fakes.size(), 3);
    QVERIFY(fakeOf(first) != fakeOf(second));
    QCOMPARE(fakeOf(first)->navigatedAddresses(), QStringList{QStringLiteral("www.example.com")});
    QCOMPARE(fakeOf(second)->navigatedAddresses(), QStringList{QStringLiteral("www.example.com")});
    QCOMPARE(fakeOf(third)->navigatedAddresses(), QStringList{QStringLiteral("www.example.org")});
    // Open windows keep their own start address and history.
    QCOMPARE(first->StartingAddress, QStringLiteral("www.example.com"));
    QCOMPARE(first->cboAddress->count(), 1);
    QCOMPARE(second->cboAddress->count(), 1);
    QCOMPARE(area.subWindowList().size(), 3);
    QCOMPARE(area.activeSubWindow()->widget(), third);
}

void TestFrmBrowser::opensMaximisedInTheFrame()
{
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    frmBrowser *window = openInFrame(&area);
    // value(0) gives null on an empty list, where at(0) would assert, so the next check can report
    // the failure.
    QMdiSubWindow *sub = area.subWindowList().value(0);
    QVERIFY(sub);
    QVERIFY(sub->isMaximized());
    QVERIFY(window->isVisible());
    QVERIFY(!window->windowIcon().isNull());
    // Equal cache keys mean that the subwindow shows the very icon of the window and not a default
    // one.
    QCOMPARE(sub->windowIcon().cacheKey(), window->windowIcon().cacheKey());
    QCOMPARE(window->windowTitle(), QString());

    sub->showNormal();
    // The size is that of the subwindow, frame included. At 96 dpi, with 15 twips to a pixel, it
    // is 436 x 342 pixels.
    QCOMPARE(sub->size(), Twips::toPixels(6540, 5130));
}

void TestFrmBrowser::layoutAtTheRestoredSize()
{
    frmBrowser window(nullptr);
    window.resize(Twips::toPixels(6540, 5130));
    window.show();
    // Read back after show instead of reusing the requested size, since the platform may grant
    // another one.
    const int w = window.width();
    const int h = window.height();

    QCOMPARE(window.tbToolBar->geometry(), QRect(0, 0, w, Twips::toPixelsY(1170)));
    QCOMPARE(window.picAddress->geometry(), QRect(0, Twips::toPixelsY(1170), w, Twips::toPixelsY(1155)));
    QCOMPARE(window.picAddress->frameShape(), QFrame::NoFrame);
    QCOMPARE(window.lblAddress->geometry(), twipsRect(45, 60, 2475, 255));
    QCOMPARE(window.lblAddress->text(), QStringLiteral("Internet Address:"));
    QCOMPARE(window.lblAddress->font().family(), QStringLiteral(".VnTime"));
    QCOMPARE(window.lblAddress->font().pointSizeF(), 9.75);
    // Form_Load is not called here, so this is the place the box is built at; Form_Load moves it
    // up to 330.
    QCOMPARE(window.cboAddress->y(), Twips::toPixelsY(360));
    QCOMPARE(window.cboAddress->height(), Twips::toPixelsY(315));
    // The address row ends at 1170 + 1155 = 2325 twips, so the upper 1005 twips of the browser lie
    // behind it. addressRowIsDrawnOverTheBrowser depends on that overlap.
    QCOMPARE(window.brwWebBrowser->pos(), QPoint(0, Twips::toPixelsY(1320)));

    const int strip = Twips::toPixelsY(255);
    QCOMPARE(window.Picture1->geometry(), QRect(0, h - strip, w, strip));
    // Child positions count from the outer corner of the strip, so the expected places are shifted
    // by its frame width.
    const QPoint inside(window.Picture1->frameWidth(), window.Picture1->frameWidth());
    QCOMPARE(window.Label6->geometry(), twipsRect(0, 0, 6495, 255).translated(inside));
    QCOMPARE(window.Label6->text(), QString());
    QCOMPARE(window.ProgressBar1->geometry(), twipsRect(6600, 0, 5295, 300).translated(inside));
    // isVisible tells whether a widget is shown, not whether it is in sight: the bar starts at
    // 6600 twips, beyond the 6540 the window asks for.
    QVERIFY(window.ProgressBar1->isVisible());
    QCOMPARE(window.ProgressBar1->minimum(), 0);
    QCOMPARE(window.ProgressBar1->maximum(), 100);
    QCOMPARE(window.ProgressBar1->value(), 0);
    QVERIFY(!window.timTimer->isActive());
    QCOMPARE(window.cboAddress->count(), 0);
    QCOMPARE(window.cboAddress->currentText(), QString());
    // With NoInsert and no completer, the combo box adds no entries and completes nothing by
    // itself, so its list holds only what the program puts there.
    QCOMPARE(window.cboAddress->insertPolicy(), QComboBox::NoInsert);
    QVERIFY(window.cboAddress->isEditable());
    QVERIFY(!window.cboAddress->completer());
    QCOMPARE(window.RichTextBox10->Text(), QString());
    QCOMPARE(window.RichTextBox5->Text(), QString());

    // Everything the other windows and commands reach by name is found by name.
    for (const char *name : {"tbToolBar", "picAddress", "lblAddress", "cboAddress", "Combo3", "RichTextBox3",
                             "RichTextBox1", "brwWebBrowser", "Picture1", "Label6", "ProgressBar1", "timTimer",
                             "CMDialog1", "RichTextBox10", "RichTextBox5", "imlIcons"}) {
        // The search goes by object name through all descendants, so a control may move to another
        // parent but must keep its name.
        QVERIFY2(window.findChild<QObject *>(QLatin1String(name)), name);
    }
    // The status strip's children stay put when the window narrows; the bar may lie
    // beyond the strip's edge.
    window.resize(200, 400);
    QCOMPARE(window.Picture1->width(), 200);
    QCOMPARE(window.Label6->geometry(), twipsRect(0, 0, 6495, 255).translated(inside));
    QCOMPARE(window.ProgressBar1->geometry(), twipsRect(6600, 0, 5295, 300).translated(inside));
    QCOMPARE(window.tbToolBar->width(), 200);
    QCOMPARE(window.picAddress->width(), 200);
}

void TestFrmBrowser::resizeFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("restored") << Twips::toPixels(6540, 5130);
    QTest::newRow("large") << QSize(1600, 1000);
    // At 96 dpi 200 pixels are 3000 twips, which leaves the browser 3000 + 200 - 2325 = 875 twips
    // of height, so this low window is still laid out by the rules.
    QTest::newRow("wide and low") << QSize(1200, 200);
    QTest::newRow("odd pixels") << QSize(333, 777);
}

// The rules in twips: address box ScaleWidth - 100 wide, browser ScaleWidth - 65 wide
// and ScaleHeight + 200 - (bottom of the address row) high, at a fixed place.
void TestFrmBrowser::resizeFollowsTheWindow()
{
    QFETCH(QSize, size);
    frmBrowser window(nullptr);
    // Shown before the resize, because Qt holds back resize events from a hidden widget until it
    // is shown.
    window.show();
    window.resize(size);

    const double scaleWidth = Twips::fromPixelsX(window.width());
    const double scaleHeight = Twips::fromPixelsY(window.height());
    // QRect::bottom() is top + height - 1, so one is added to get the true lower edge.
    const double rowBottom = Twips::fromPixelsY(window.picAddress->geometry().bottom() + 1);
    QCOMPARE(window.cboAddress->width(), Twips::toPixelsX(scaleWidth - 100));
    QCOMPARE(window.brwWebBrowser->width(), Twips::toPixelsX(scaleWidth - 65));
    QCOMPARE(window.brwWebBrowser->height(), Twips::toPixelsY(scaleHeight + 200 - rowBottom));
    QCOMPARE(window.brwWebBrowser->pos(), QPoint(0, Twips::toPixelsY(1320)));
}

void TestFrmBrowser::tinySizesKeepTheLastSize_data()
{
    QTest::addColumn<QSize>("tiny");
    QTest::addColumn<bool>("keepsAddressWidth");
    QTest::addColumn<bool>("keepsBrowserWidth");
    QTest::addColumn<bool>("keepsBrowserHeight");

    // 96 dpi here would make 100 twips 6.67 pixels and 65 twips 4.33 pixels; the rows
    // below keep to sizes that are on one side of those limits at any common DPI.
    QTest::newRow("nothing at all") << QSize(0, 0) << true << true << true;
    QTest::newRow("one pixel") << QSize(1, 1) << true << true << true;
    // At 96 dpi 2 pixels are 30 twips, less than both 65 and 100, so the two widths would turn
    // negative and are kept. The height has room and changes.
    QTest::newRow("narrow, tall") << QSize(2, 900) << true << true << false;
    // At 96 dpi 20 pixels are 300 twips, and 300 + 200 - 2325 is negative, so only the browser's
    // height is kept. Each dimension is decided by itself.
    QTest::newRow("wide, short") << QSize(900, 20) << false << false << true;
}

void TestFrmBrowser::tinySizesKeepTheLastSize()
{
    QFETCH(QSize, tiny);
    QFETCH(bool, keepsAddressWidth);
    QFETCH(bool, keepsBrowserWidth);
    QFETCH(bool, keepsBrowserHeight);

    frmBrowser window(nullptr);
    window.show();
    window.resize(500, 400);
    // The sizes to fall back on come from an ordinary layout, taken before the window shrinks.
    const int addressWidth = window.cboAddress->width();
    const QSize browser = window.brwWebBrowser->size();

    window.resize(tiny);
    // If the window had a minimum size, the row would test some other size without notice.
    QCOMPARE(window.size(), tiny);
    if (keepsAddressWidth)
        QCOMPARE(window.cboAddress->width(), addressWidth);
    else
        QCOMPARE(window.cboAddress->width(), Twips::toPixelsX(Twips::fromPixelsX(tiny.width()) - 100));
    if (keepsBrowserWidth)
        QCOMPARE(window.brwWebBrowser->width(), browser.width());
    else
        QVERIFY(window.brwWebBrowser->width() != browser.width());
    if (keepsBrowserHeight)
        QCOMPARE(window.brwWebBrowser->height(), browser.height());
    else
        QVERIFY(window.brwWebBrowser->height() != browser.height());
    QCOMPARE(window.brwWebBrowser->pos(), QPoint(0, Twips::toPixelsY(1320)));

    // And back: a later size that can be taken is taken.
    window.resize(500, 400);
    QCOMPARE(window.cboAddress->width(), addressWidth);
    QCOMPARE(window.brwWebBrowser->size(), browser);
}

void TestFrmBrowser::addressRowIsDrawnOverTheBrowser()
{
    QVERIFY(m_drives->writeFile(StartPage, rtf("www.example.com")));
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    frmBrowser *window = openInFrame(&area);
    // The hit test further down needs widgets that are shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    // They do overlap: the browser's top edge lies inside the address row.
    QVERIFY(window->brwWebBrowser->geometry().intersects(window->picAddress->geometry()));
    const QObjectList children = window->children();
    // Qt stacks sibling widgets in the order of the child list, with later ones on top.
    QVERIFY(children.indexOf(window->picAddress) > children.indexOf(window->brwWebBrowser));
    QVERIFY(children.indexOf(window->Picture1) > children.indexOf(window->brwWebBrowser));

    // What the user clicks at the address box is the address box.
    const QPoint inBox = window->cboAddress->mapTo(window, window->cboAddress->rect().center());
    // Without this the hit test would prove nothing: the point has to lie within both the browser
    // and the address box.
    QVERIFY(window->brwWebBrowser->geometry().contains(inBox));
    QWidget *hit = window->childAt(inBox);
    QVERIFY(hit);
    // childAt returns the innermost widget, which for an editable combo box may be the line edit
    // inside it.
    QVERIFY(hit == window->cboAddress || window->cboAddress->isAncestorOf(hit));
}

void TestFrmBrowser::hiddenControlsAreNeverShown()
{
    QVERIFY(m_drives->writeFile(StartPage, rtf("www.example.com")));
    QMdiArea area;
    area.show();
    frmBrowser *window = openInFrame(&area);
    // Restoring and resizing run the layout code again, which must not bring a hidden control into
    // view.
    area.subWindowList().value(0)->showNormal();
    window->resize(700, 500);

    const QList<QWidget *> hidden = {window->Combo3, window->RichTextBox3, window->RichTextBox1,
                                     window->RichTextBox10, window->RichTextBox5};
    for (QWidget *control : hidden) {
        QVERIFY2(!control->isVisible(), qPrintable(control->objectName()));
        // isVisible is also false when just a parent is hidden; isHidden shows that the control
        // itself is.
        QVERIFY2(control->isHidden(), qPrintable(control->objectName()));
    }
    QCOMPARE(window->Combo3->currentText(), QStringLiteral("Combo3"));
    // Hidden but in use: after opening it holds the text of the start page.
    QCOMPARE(window->RichTextBox10->Text(), QStringLiteral("www.example.com"));
}

void TestFrmBrowser::closingShowsTheStatusBarAgain()
{
    FrameStandIn frame;
    frame.show();
    // The bar and the check mark are both put in the off state, so that only the close can account
    // for the change checked below.
    frame.statusBar()->hide();
    frame.statusItem->setChecked(false);
    openInFrame(frame.mdiArea, &frame);
    QVERIFY(frame.statusBar()->isHidden());

    QVERIFY(frame.mdiArea->activeSubWindow()->close());
    QVERIFY(!frame.statusBar()->isHidden());
    QVERIFY(frame.statusItem->isChecked());
    // The subwindow is deleted later, from the event loop, so the list empties only after events
    // have run.
    QTRY_VERIFY(frame.mdiArea->subWindowList().isEmpty());
}

void TestFrmBrowser::closingAllWindowsOfTheFrame()
{
    FrameStandIn frame;
    frame.show();
    // QPointer turns null on deletion, so the last check shows that the windows are destroyed and
    // not merely hidden.
    QPointer<frmBrowser> first = openInFrame(frame.mdiArea, &frame);
    QPointer<frmBrowser> second = openInFrame(frame.mdiArea, &frame);
    frame.statusBar()->hide();
    frame.statusItem->setChecked(false);

    frame.mdiArea->closeAllSubWindows();
    QVERIFY(!frame.statusBar()->isHidden());
    QVERIFY(frame.statusItem->isChecked());
    QTRY_VERIFY(!first && !second);
}

void TestFrmBrowser::closingWithoutAFrame()
{
    QVERIFY(m_drives->writeFile(StartPage, rtf("www.example.com")));
    // The window lives on the stack and is read after close, so closing may hide it but must not
    // delete it.
    frmBrowser window(nullptr);
    window.Form_Load();
    QVERIFY(window.isVisible());
    // Without an area around it, the window itself is what gets maximised.
    QVERIFY(window.isMaximized());
    QCOMPARE(fakeOf(&window)->navigatedAddresses(), QStringList{QStringLiteral("www.example.com")});
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
}

void TestFrmBrowser::timerTick_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("timerStaysOn");

    QTest::newRow("idle") << false << QStringLiteral("Example Domain") << false;
    QTest::newRow("busy") << true << BusyCaption << true;
}

void TestFrmBrowser::timerTick()
{
    QFETCH(bool, busy);
    QFETCH(QString, caption);
    QFETCH(bool, timerStaysOn);

    frmBrowser window(nullptr);
    FakeWebBrowser *fake = fakeOf(&window);
    fake->setBusy(busy);
    // Set in both rows, so the busy row shows that the waiting text wins over a name that is
    // already known.
    fake->setLocationName(QStringLiteral("Example Domain"));
    // Started by hand, since Form_Load is not called; otherwise the idle row could not show that
    // the tick stops it.
    window.timTimer->start();

    // Called directly instead of waiting for the timer, so exactly one tick is judged.
    window.timTimer_Timer();
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.timTimer->isActive(), timerStaysOn);
}

void TestFrmBrowser::runningTimerStopsOnceIdle()
{
    QVERIFY(m_drives->writeFile(StartPage, rtf("www.example.com")));
    QMdiArea area;
    area.show();
    frmBrowser *window = openInFrame(&area);
    FakeWebBrowser *fake = fakeOf(window);
    // Set before the test first lets events run. A tick that found the engine idle would stop the
    // timer, and the waiting text would not appear.
    fake->setBusy(true);
    QTRY_COMPARE(window->windowTitle(), BusyCaption);
    QVERIFY(window->timTimer->isActive());
    QCOMPARE(area.activeSubWindow()->windowTitle(), BusyCaption);

    // The name has to be there before the engine turns idle: the first idle tick sets the title
    // and stops the timer, so a later name would not be picked up by it.
    fake->setLocationName(QStringLiteral("Example Domain"));
    fake->setBusy(false);
    QTRY_VERIFY(!window->timTimer->isActive());
    QCOMPARE(window->windowTitle(), QStringLiteral("Example Domain"));
    QCOMPARE(area.activeSubWindow()->windowTitle(), QStringLiteral("Example Domain"));
}

void TestFrmBrowser::withoutTheEngine()
{
    // Replaces the creator from init, and has to do so before the window is built.
    WebBrowserFactory::setCreator([](QWidget *) -> WebBrowser * { return nullptr; });
    QVERIFY(m_drives->writeFile(StartPage, rtf("www.example.com")));
    QMdiArea area;
    area.show();
    frmBrowser *window = openInFrame(&area);

    QVERIFY(!window->brwWebBrowser);
    QVERIFY(window->isVisible());
    QCOMPARE(window->cboAddress->currentText(), QStringLiteral("www.example.com"));
    QCOMPARE(window->cboAddress->count(), 1);
    // With no engine to wait for, the timer must stop by itself instead of ticking on.
    QTRY_VERIFY(!window->timTimer->isActive());
    // Both resizes run the layout with a null browser; the address box must still follow the
    // width.
    window->resize(10, 10);
    window->resize(600, 400);
    QCOMPARE(window->cboAddress->width(), Twips::toPixelsX(Twips::fromPixelsX(600) - 100));
    QVERIFY(area.activeSubWindow()->close());
}

// QTEST_MAIN sets up the QApplication that widgets need. The .moc include belongs to it, because
// the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestFrmBrowser)
#include "tst_frmbrowser.moc"
