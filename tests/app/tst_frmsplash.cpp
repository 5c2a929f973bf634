/*
 * Drives the splash window with keys, clicks and its own timer, and checks when it closes and what
 * takes its place. A start-up test calls showSplash(), sends one input and ends in
 * expectClosedAndFrameShown(), or checks that the splash is still there and no frame was made. The
 * About tests begin at the frame instead and open the same window from its menu. Both windows are
 * found through existing(), so a null result is the sign that one is gone, and cleanup() has to
 * remove them between tests.
 */
#include "app/frmmain.h"
#include "app/frmsplash.h"
#include "app/mdiworkspace.h"
#include "platform/makersettings.h"
#include "platform/twips.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "fakewebbrowser.h"
#include "testdrives.h"
#include "windowteardown.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

class TestFrmSplash : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void layout();
    void closesOnCharacterKey_data();
    void closesOnCharacterKey();
    void staysOnKeyWithoutCharacter_data();
    void staysOnKeyWithoutCharacter();
    void closesOnFrameClick();
    void staysOnClickOutsideFrameSurface_data();
    void staysOnClickOutsideFrameSurface();
    void closesOnTimer();
    void aboutWhileFrameOpen();
    void aboutWhileSplashOpenOnlyRaises();
    void recreatedAfterClose();

private:
    static frmsplash *showSplash();
    static void expectClosedAndFrameShown();
    // One set serves all the tests: it is made with the test object, before initTestCase(), and
    // lasts beyond the last cleanup().
    TestDrives m_drives;
};

// Runs after each test function and each data row, failed ones included. A frame left over from
// one row would break the checks of the next that no frame exists yet.
void TestFrmSplash::cleanup()
{
    deleteSingleInstanceWindows();
}

// Shows the splash and waits until it is active, because key events need an active window to find
// their way. A window that stays inactive gives only a warning: the QVERIFY macros return without
// a value, which a function returning a pointer cannot do.
frmsplash *TestFrmSplash::showSplash()
{
    frmsplash *splash = frmsplash::instance();
    splash->showSplash();
    if (!QTest::qWaitForWindowActive(splash))
        qWarning("splash window did not become active");
    return splash;
}

// Waits for the splash to go, then looks at the frame without waiting, so the frame must be up and
// maximized by the time the splash is gone. A failed check here leaves only this helper and not
// the test that called it, so the tests call it as their last step.
void TestFrmSplash::expectClosedAndFrameShown()
{
    QTRY_VERIFY(!frmsplash::existing());
    frmMain *frame = frmMain::existing();
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    QVERIFY(frame->isMaximized());
}

void TestFrmSplash::layout()
{
    frmsplash *splash = showSplash();
    // A twip is 1/1440 inch. With 15 twips to a pixel (96 dpi) the expected size is 608 by 275.
    QCOMPARE(splash->size(), Twips::toPixels(9120, 4125));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::center() rounds down for even sizes (a width of 608 starting at 0 gives 303), so one
    // pixel either way is allowed. The middle is that of the whole screen, task bar included.
    QVERIFY(qAbs(splash->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(splash->geometry().center().y() - screen.center().y()) <= 1);
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash->windowType(), Qt::Tool); // kept out of the task bar
    QVERIFY(!splash->windowIcon().isNull());

    QCOMPARE(splash->Timer1()->objectName(), QStringLiteral("Timer1"));
    QCOMPARE(splash->Timer1()->interval(), 3500);
    QVERIFY(splash->Timer1()->isSingleShot());
    QVERIFY(splash->Timer1()->isActive());

    QFrame *frame = splash->findChild<QFrame *>(QStringLiteral("Frame1"));
    QVERIFY(frame);
    // A child's geometry counts from its parent's corner, borders included, while the expected box
    // counts from inside the border; hence the shift by contentsRect().
    QCOMPARE(frame->geometry(), Twips::toPixels(120, 0, 8880, 4050).translated(splash->contentsRect().topLeft()));
    QWidget *logo = frame->findChild<QWidget *>(QStringLiteral("imgLogo"));
    QVERIFY(logo);
    QCOMPARE(logo->geometry(), Twips::toPixels(120, 315, 2775, 3585));

    struct Expected {
        const char *name;
        QString text;
        const char *family;
        double points;
        bool bold;
    };
    const Expected labels[] = {
        {"lblProductName", QStringLiteral("Zarneth Pellisto"), "Arial", 15.75, true},
        {"lblPlatform", QStringLiteral("32-Bit For Windows 95, 98, NT and WIN 2000"), "Arial", 9.75, false},
        {"Label1", QStringLiteral("Free Forever!"), "MS Sans Serif", 13.5, false},
        {"lblVersion", QStringLiteral("Version 2.00"), "Arial", 9.75, false},
        {"lblCopyright0", QString(), "Arial", 8.25, false},
        {"lblCopyright1", QString(), "Arial", 8.25, false},
        {"lblCopyright2", QString(), "Arial", 8.25, false},
        {"lblCopyright3", QString(), "Arial", 8.25, false},
    };
    for (const Expected &expected : labels) {
        auto *label = frame->findChild<QLabel *>(QString::fromLatin1(expected.name));
        QVERIFY2(label, expected.name);
        if (!expected.text.isNull())
            QCOMPARE(label->text(), expected.text);
        QVERIFY2(!label->text().isEmpty(), expected.name);
        QCOMPARE(label->font().family(), QString::fromLatin1(expected.family));
        QCOMPARE(label->font().pointSizeF(), expected.points);
        QCOMPARE(label->font().bold(), expected.bold);
        // Every label shows its whole text.
        QVERIFY2(label->width() >= label->sizeHint().width() - 1 || label->wordWrap(), expected.name);
    }
    // These fit their text once the window is on screen; the others keep their boxes.
    for (const char *name : {"lblProductName", "lblPlatform", "lblVersion"}) {
        auto *label = frame->findChild<QLabel *>(QString::fromLatin1(name));
        QCOMPARE(label->size(), label->sizeHint());
    }
    QCOMPARE(splash->lblCopyright(2)->objectName(), QStringLiteral("lblCopyright2"));
    // Host and mailbox come from the maker's settings, so the labels are searched for the current
    // values and not compared with fixed text.
    QVERIFY(splash->lblCopyright(2)->text().contains(MakerSettings::host()));
    QVERIFY(splash->lblCopyright(3)->text().contains(MakerSettings::mailbox()));
    QVERIFY(frame->findChild<QLabel *>(QStringLiteral("lblVersion"))->alignment() & Qt::AlignRight);
    QCOMPARE(frame->findChild<QLabel *>(QStringLiteral("lblCopyright0"))->geometry(),
             Twips::toPixels(3120, 1320, 5775, 255));
    // Only the position counts here, as this label's size follows its text; the 1 by 1 size just
    // fills the argument list.
    QCOMPARE(frame->findChild<QLabel *>(QStringLiteral("lblProductName"))->pos(),
             Twips::toPixels(3120, 240, 1, 1).topLeft());
    // The engine is named only in the About box: the start-up splash shows before it loads.
    QVERIFY(!frame->findChild<QLabel *>(QStringLiteral("lblEngine")));
}

// Return, Escape and Backspace belong here because their key events carry text too: the control
// characters 13, 27 and 8.
void TestFrmSplash::closesOnCharacterKey_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("digit") << int(Qt::Key_5);
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("backspace") << int(Qt::Key_Backspace);
}

void TestFrmSplash::closesOnCharacterKey()
{
    QFETCH(int, key);
    frmsplash *splash = showSplash();
    // The key goes to the native window and not to a chosen widget, so Qt routes it to whatever
    // has the focus, as it does with a real key press. The handle exists only once the window has
    // been shown.
    QTest::keyClick(splash->windowHandle(), Qt::Key(key));
    expectClosedAndFrameShown();
}

// Key events for these carry an empty text, which is what sets them apart from the rows that close
// the splash.
void TestFrmSplash::staysOnKeyWithoutCharacter_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("shift") << int(Qt::Key_Shift);
    QTest::newRow("control") << int(Qt::Key_Control);
    QTest::newRow("alt") << int(Qt::Key_Alt);
    QTest::newRow("F1") << int(Qt::Key_F1);
    QTest::newRow("F10") << int(Qt::Key_F10);
    QTest::newRow("left") << int(Qt::Key_Left);
    QTest::newRow("down") << int(Qt::Key_Down);
    QTest::newRow("home") << int(Qt::Key_Home);
    QTest::newRow("caps lock") << int(Qt::Key_CapsLock);
}

void TestFrmSplash::staysOnKeyWithoutCharacter()
{
    QFETCH(int, key);
    // The guarded pointer turns null if the splash is deleted, so the checks after the key never
    // touch a dead object.
    const QPointer<frmsplash> splash = showSplash();
    QTest::keyClick(splash->windowHandle(), Qt::Key(key));
    // A close may be posted instead of done at once. Without this step the test could pass just
    // before the window goes.
    deliverPostedEvents();
    // The comparison alone would also hold when the splash is gone, as both sides would then be
    // null; the second condition rules that out.
    QVERIFY2(frmsplash::existing() == splash.data() && splash, "the splash window closed");
    QVERIFY(splash->isVisible());
    QVERIFY(!frmMain::existing());
}

void TestFrmSplash::closesOnFrameClick()
{
    frmsplash *splash = showSplash();
    QFrame *frame = splash->Frame1();
    // A point 12 pixels in from the bottom right corner, (580, 258) in a frame of 592 by 270. The
    // next check fails if a later layout puts a label there, which would make this a click on the
    // label.
    const QPoint surface(frame->width() - 12, frame->height() - 12);
    QVERIFY(!frame->childAt(surface));
    QTest::mouseClick(frame, Qt::LeftButton, {}, surface);
    expectClosedAndFrameShown();
}

void TestFrmSplash::staysOnClickOutsideFrameSurface_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("logo") << "imgLogo";
    QTest::newRow("product name") << "lblProductName";
    QTest::newRow("platform") << "lblPlatform";
    QTest::newRow("free forever") << "Label1";
    QTest::newRow("copyright 0") << "lblCopyright0";
    QTest::newRow("copyright 2") << "lblCopyright2";
    QTest::newRow("version") << "lblVersion";
    // The empty name selects the branch that clicks the splash itself, beside the frame.
    QTest::newRow("margin outside the frame") << "";
}

void TestFrmSplash::staysOnClickOutsideFrameSurface()
{
    QFETCH(QString, target);
    const QPointer<frmsplash> splash = showSplash();
    QWidget *widget = splash.data();
    // The frame starts 120 twips in, 8 pixels at 96 dpi, so x = 2 lies in the strip to the left of
    // it.
    QPoint point(2, splash->height() / 2);
    if (!target.isEmpty()) {
        widget = splash->findChild<QWidget *>(target);
        QVERIFY(widget);
        point = widget->rect().center();
    } else {
        QVERIFY(!splash->childAt(point));
    }
    // A plain QLabel passes mouse events it does not use on to its parent, here the surface that
    // closes the splash when clicked. The label rows therefore show that a passed-on click does
    // not count as one on the frame.
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    // A double click reaches a widget as an event of its own, so single clicks alone would not
    // show how it is handled.
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    deliverPostedEvents();
    QVERIFY2(frmsplash::existing() == splash.data() && splash, "the splash window closed");
    QVERIFY(splash->isVisible());
    QVERIFY(!frmMain::existing());
}

void TestFrmSplash::closesOnTimer()
{
    frmsplash *splash = showSplash();
    // Of the 3500 ms, at most 500 may have gone while the window became active; less left would
    // mean the timer was started before the window was shown.
    QVERIFY(splash->Timer1()->remainingTime() > 3000);
    // The timer may be 5 % late, at 3675 ms, so 5000 leaves more than a second to spare.
    QTRY_VERIFY_WITH_TIMEOUT(!frmsplash::existing(), 5000);
    expectClosedAndFrameShown();
}

void TestFrmSplash::aboutWhileFrameOpen()
{
    frmMain::showFrame();
    frmMain *frame = frmMain::existing();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    auto *child = new QWidget;
    child->setWindowTitle(QStringLiteral("child"));
    frame->mdiArea()->addSubWindow(child)->show();
    const int windowsBefore = int(frame->mdiArea()->subWindowList().size());
    // topLevelWidgets() lists hidden windows as well, so a second window that was made but not
    // shown would also change this count.
    const int topLevelsBefore = int(QApplication::topLevelWidgets().size());

    auto *about = frame->findChild<QAction *>(QStringLiteral("mnuHelpAbout"));
    QVERIFY(about);
    // trigger() runs the command before it returns, so the splash can be looked up on the next
    // line without a wait.
    about->trigger();
    frmsplash *splash = frmsplash::existing();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QVERIFY(splash->Timer1()->isActive());
    QVERIFY(QTest::qWaitForWindowActive(splash));
    // As the About box it names the Qt that runs and its web engine (the real module's).
    auto *engine = splash->Frame1()->findChild<QLabel *>(QStringLiteral("lblEngine"));
    QVERIFY(engine);
    QVERIFY(engine->isVisible());
    const QStringList versions = engine->text().split(QLatin1Char('\n'));
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions.at(0), QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    QVERIFY2(versions.at(1).startsWith(QStringLiteral("Qt WebEngine ")) && versions.at(1).contains(QStringLiteral(" (Chromium ")),
             qPrintable(versions.at(1)));
    QVERIFY(engine->width() >= engine->sizeHint().width() - 1);
    QVERIFY(engine->height() >= engine->sizeHint().height());
    // The label's geometry is in its parent's coordinates, so it is compared with the frame's own
    // rect(), which starts at 0, 0.
    QVERIFY(splash->Frame1()->rect().contains(engine->geometry()));

    QTest::keyClick(splash->windowHandle(), Qt::Key_X);
    QTRY_VERIFY(!frmsplash::existing());
    QCOMPARE(frmMain::existing(), frame);
    QCOMPARE(int(frame->mdiArea()->subWindowList().size()), windowsBefore);
    // The window system hands activation back in its own time, so this is waited for, unlike the
    // checks before it.
    QTRY_COMPARE(QApplication::activeWindow(), frame);
    // No other window came with it (the splash itself is gone again).
    QCOMPARE(int(QApplication::topLevelWidgets().size()), topLevelsBefore);
}

void TestFrmSplash::aboutWhileSplashOpenOnlyRaises()
{
    frmMain::showFrame();
    frmMain *frame = frmMain::existing();
    auto *about = frame->findChild<QAction *>(QStringLiteral("mnuHelpAbout"));
    about->trigger();
    frmsplash *splash = frmsplash::existing();
    QVERIFY(splash);
    // A coarse timer may be due up to 5 % early or late (3325 to 3675 ms): wait until it
    // has counted below what a restarted one could show.
    QTRY_VERIFY(splash->Timer1()->remainingTime() < 3325 - 200);
    // Below 3125 by now, after 200 to 550 ms of counting. A timer started again would show at
    // least 3325 less the moment since, so the later comparison can tell the two cases apart.
    const int remaining = splash->Timer1()->remainingTime();

    // With the frame in front first, the splash can become active again only through the second
    // About.
    frame->activateWindow();
    about->trigger();
    QVERIFY(frmsplash::existing() == splash);
    // The timer kept counting.
    QVERIFY(splash->Timer1()->remainingTime() <= remaining);
    QTRY_COMPARE(QApplication::activeWindow(), splash);
}

void TestFrmSplash::recreatedAfterClose()
{
    frmsplash *first = showSplash();
    QTest::keyClick(first->windowHandle(), Qt::Key_Return);
    QTRY_VERIFY(!frmsplash::existing());
    // Kept to show at the end that closing a second splash brings back this frame and does not
    // build another.
    frmMain *frame = frmMain::existing();

    // The first splash is gone here, so this makes a new one, whose timer has to start from the
    // full time again.
    frmsplash *second = showSplash();
    QVERIFY(second->Timer1()->isActive());
    QVERIFY(second->Timer1()->remainingTime() > 3000);
    QTest::keyClick(second->windowHandle(), Qt::Key_Return);
    QTRY_VERIFY(!frmsplash::existing());
    QCOMPARE(frmMain::existing(), frame);
}

// Runs once before the other tests, wherever it is defined, so the creator is in place before the
// first frame opens a window.
void TestFrmSplash::initTestCase()
{
    // Browser windows that the frame opens get a fake engine.
    WebBrowserFactory::setCreator([](QWidget *parent) { return new FakeWebBrowser(parent); });
}

QTEST_MAIN(TestFrmSplash)
#include "tst_frmsplash.moc"
