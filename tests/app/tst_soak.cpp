#include "addressbox.h"
#include "app/frmmain.h"
#include "app/mdiworkspace.h"
#include "browser/frmbrowser.h"
#include "commands/frmhelp.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "programcensus.h"
#include "testdrives.h"
#include "windowteardown.h"

#include <QAction>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
const QString PageTitle = QStringLiteral("A local page");
constexpr int LoadTimeout = 30000;
// A closed page's renderer process ends once the engine has torn the page down.
constexpr int ProcessTimeout = 30000;
// One page is open all along: the frame's first browser window.
constexpr int OpenPages = 1;
} // namespace

// Browser and help windows opened and closed one after another in one program: each
// takes with it everything it brought (objects, timers, connections, its page's engine
// process), and the program still works afterwards.
class TestSoak : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowsLeaveNothingBehind();
    void censusNamesTimers();

private:
    QAction *item(const char *name) const { return m_frame->findChild<QAction *>(QString::fromLatin1(name)); }
    // File > New Browser, wait for its page, File > Close, wait for it to be gone.
    void openAndCloseBrowser();
    // Help > Help Topics In Word Process, then File > Close.
    void openAndCloseHelp();
    // The caption shows the page's title once the load has ended.
    static bool loaded(const frmBrowser *window)
    {
        return !window->browser()->Busy() && window->windowTitle() == PageTitle;
    }

    std::unique_ptr<TestDrives> m_drives;
    frmMain *m_frame = nullptr;
};

void TestSoak::initTestCase()
{
    // Every page process counted serves a page: the engine starts none ahead here.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-features=SpareRendererForSitePerProcess");
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
    QVERIFY(m_drives->writeFile(QStringLiteral("C:\\Pages\\local.html"),
                                "<html><head><title>" + PageTitle.toUtf8()
                                    + "</title></head><body><h1>A local page</h1><p>With a little text, "
                                      "a <a href=\"#end\">link</a> and a script.</p>"
                                      "<script>document.body.appendChild(document.createTextNode('ran'));</script>"
                                      "<p id=\"end\">End</p></body></html>"));
    QVERIFY(m_drives->writeFile(QStringLiteral("C:\\Pages\\other.html"),
                                "<html><head><title>Another local page</title></head><body></body></html>"));
    QVERIFY(m_drives->writeFile(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf"),
                                "{\\rtf1\\ansi C:\\\\Pages\\\\local.html\\par}"));
    QVERIFY(m_drives->writeFile(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\help.rtf"),
                                "{\\rtf1\\ansi {\\b Help} for the program.\\par}"));
    // As the program starts: the engine is made ready, then the frame opens its first
    // browser window.
    QVERIFY(WebBrowserFactory::warmUp());
    frmMain::showFrame();
    m_frame = frmMain::existing();
    QVERIFY(m_frame);
    const QList<QMdiSubWindow *> windows = m_frame->mdiArea()->subWindowList();
    QCOMPARE(windows.size(), 1);
    auto *first = qobject_cast<frmBrowser *>(windows.first()->widget());
    QVERIFY(first && first->browser());
    QTRY_VERIFY_WITH_TIMEOUT(loaded(first), LoadTimeout);
}

void TestSoak::cleanupTestCase()
{
    deleteSingleInstanceWindows();
    m_drives.reset();
}

void TestSoak::openAndCloseBrowser()
{
    const int before = int(m_frame->mdiArea()->subWindowList().size());
    item("mnufilebrowser")->trigger();
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), before + 1);
    QPointer<frmBrowser> window = m_frame->activeBrowser();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(window), LoadTimeout);
    item("mnufileclose")->trigger();
    QTRY_VERIFY(!window);
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), before);
}

void TestSoak::openAndCloseHelp()
{
    item("mnuhelponwordprocess")->trigger();
    QPointer<frmhelp> window = frmhelp::existing();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(m_frame->ActiveForm(), window.data());
    item("mnufileclose")->trigger();
    QTRY_VERIFY(!window);
}

void TestSoak::windowsLeaveNothingBehind()
{
    // The first windows bring in what the program keeps for good (the engine's shared
    // parts, the add-to-favorites window the pages report to).
    for (int i = 0; i < 4; ++i) {
        openAndCloseBrowser();
        if (QTest::currentTestFailed())
            return;
    }
    openAndCloseHelp();
    QTRY_COMPARE_WITH_TIMEOUT(ProgramCensus::rendererProcessCount(), OpenPages, ProcessTimeout);
    const ProgramCensus before = ProgramCensus::settled(ProcessTimeout);

    for (int i = 0; i < 16; ++i) {
        openAndCloseBrowser();
        if (QTest::currentTestFailed())
            return;
        if (i % 4 == 3)
            openAndCloseHelp();
    }
    QTRY_COMPARE_WITH_TIMEOUT(ProgramCensus::rendererProcessCount(), OpenPages, ProcessTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(ProgramCensus::engineProcessCount(), before.engineProcesses, ProcessTimeout);
    // Qt's own one-shot timers (the work area's layout, say) may still be running for a
    // moment; what a window left behind stays.
    ProgramCensus after;
    QTRY_VERIFY2_WITH_TIMEOUT((after = ProgramCensus::take()).sameHoldings(before),
                              qPrintable(QStringLiteral("before: %1\nafter:  %2\n%3")
                                                 .arg(before.describe(), after.describe(), after.timerChanges(before))),
                              ProcessTimeout);

    // Still responding: a new window shows its page, and the first one still navigates.
    openAndCloseBrowser();
    auto *first = qobject_cast<frmBrowser *>(m_frame->mdiArea()->subWindowList().first()->widget());
    QVERIFY(first);
    first->navigationRequest(QStringLiteral("C:\\Pages\\other.html"), {});
    QTRY_COMPARE_WITH_TIMEOUT(first->windowTitle(), QStringLiteral("Another local page"), LoadTimeout);
}

// What the soak reports when the holdings differ: which timers, by owner. The cursor
// blinking in the text box with the focus is named, not counted as something held.
void TestSoak::censusNamesTimers()
{
    auto *first = qobject_cast<frmBrowser *>(m_frame->mdiArea()->subWindowList().first()->widget());
    QVERIFY(first);
    m_frame->activateWindow();
    QTRY_VERIFY(m_frame->isActiveWindow());
    first->browser()->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() && first->browser()->isAncestorOf(QApplication::focusWidget()));
    const ProgramCensus before = ProgramCensus::take();
    QVERIFY(before.blinkingCursor.isEmpty());

    auto *leftover = new QTimer(m_frame);
    leftover->setObjectName(QStringLiteral("leftover"));
    leftover->setTimerType(Qt::PreciseTimer);
    leftover->start(123456);
    const ProgramCensus held = ProgramCensus::take();
    QCOMPARE(held.timers, before.timers + 1);
    QVERIFY(!held.sameHoldings(before));
    QCOMPARE(held.timerChanges(before), QStringLiteral("+ QTimer \"leftover\" < frmMain \"frmMain\": 123456 ms"));
    delete leftover;
    const ProgramCensus released = ProgramCensus::take();
    QCOMPARE(released.timerChanges(held), QStringLiteral("- QTimer \"leftover\" < frmMain \"frmMain\": 123456 ms"));
    QVERIFY(released.sameHoldings(before));

    addressBox(first)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(addressBox(first)));
    const ProgramCensus typing = ProgramCensus::take();
    QVERIFY2(typing.sameHoldings(before), qPrintable(typing.timerChanges(before)));
    QVERIFY2(typing.blinkingCursor.startsWith(QStringLiteral("AddressComboBox \"cboAddress\" < QFrame \"picAddress\" < frmBrowser")),
             qPrintable(typing.blinkingCursor));
    QVERIFY(typing.describe().contains(QStringLiteral("text cursor blinking in AddressComboBox")));
    first->browser()->setFocus();
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
