#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "busycaption.h"
#include "commands/frmhelp.h"
#include "commands/helpcommands.h"
#include "components/richtextbox.h"
#include "components/richtextview.h"
#include "eventloopwait.h"
#include "fakewebbrowser.h"
#include "hoststandin.h"
#include "platform/makersettings.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QtTest>

#include <memory>

namespace {
const QString HelpFile = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\help.rtf");
const QString Typed = QStringLiteral("typed but not sent");

using Command = void (HelpCommands::*)();

struct WebLink {
    const char *item;
    Command run;
};
const WebLink WebLinks[] = {
    {"mnuHelpContents", &HelpCommands::mnuHelpContents_Click},
    {"mnuhelpvplexa", &HelpCommands::mnuhelpvplexa_Click},
    {"mnuhelpemailtovall", &HelpCommands::mnuhelpemailtovall_Click},
    {"mnuhelppurchase", &HelpCommands::mnuhelppurchase_Click},
    {"mnuhelpdownload", &HelpCommands::mnuhelpdownload_Click},
    {"mnuhelpfeedback", &HelpCommands::mnuhelpfeedback_Click},
};

QByteArray helpRtf(const QByteArray &text)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b " + text + "}\\par\r\n}";
}

// A rectangle in twips as the window places it, each side rounded to whole pixels.
QRect twipsRect(double left, double top, double width, double height)
{
    return Twips::toPixels(left, top, width, height);
}
} // namespace

Q_DECLARE_METATYPE(Command)

// The Help menu: its links drive the active browser window; the help window shows help.rtf.
class TestHelpCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void webLink_data();
    void webLink();
    void webLinksLeaveTheWindowBehindAlone();
    void webLinksNeedABrowserWindow_data();
    void webLinksNeedABrowserWindow();
    void helpWindowOpensOnce();
    void helpWindowRestoredPlace();
    void helpWindowKeepsMargins_data();
    void helpWindowKeepsMargins();
    void helpDocumentReadAtEachLoad();
    void unreadableHelpDocument_data();
    void unreadableHelpDocument();

private:
    frmBrowser *openBrowserWindow();
    frmhelp *openHelpWindow();

    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<HostStandIn> m_host;
    std::unique_ptr<HelpCommands> m_commands;
};

void TestHelpCommands::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(m_fixture->drives.writeFile(HelpFile, helpRtf("Help for the user")));
    m_host = std::make_unique<HostStandIn>();
    m_host->resize(1000, 800);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    m_commands = std::make_unique<HelpCommands>(*m_host);
}

void TestHelpCommands::cleanup()
{
    m_commands.reset();
    m_host.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(frmhelp::existing(), nullptr);
    m_fixture.reset();
}

// A browser window that shows a page and is busy again: its busy timer off (the caption
// turns to the busy one once it runs), the user's text in its box.
frmBrowser *TestHelpCommands::openBrowserWindow()
{
    frmBrowser *window = BrowserFixture::openInFrame(m_host->mdiArea);
    BrowserFixture::awaitCommand(window, Typed);
    return window;
}

frmhelp *TestHelpCommands::openHelpWindow()
{
    m_commands->mnuhelponwordprocess_Click();
    frmhelp *help = frmhelp::existing();
    return help && help->isVisible() ? help : nullptr;
}

void TestHelpCommands::webLink_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("address");

    const QString site = QStringLiteral("http://") + MakerSettings::host();
    QTest::newRow("&Help Topics In HTML") << Command(&HelpCommands::mnuHelpContents_Click)
                                          << "file://C:\\Program Files\\Zarneth\\Pellisto\\help.htm";
    QTest::newRow("&Zarneth Home Page") << Command(&HelpCommands::mnuhelpvplexa_Click) << site + "/";
    QTest::newRow("Send Mail") << Command(&HelpCommands::mnuhelpemailtovall_Click)
                               << "mailto: " + MakerSettings::mailbox();
    QTest::newRow("Purchase Now") << Command(&HelpCommands::mnuhelppurchase_Click) << site + "/plexa/ordercd.html";
    QTest::newRow("Download Free Software") << Command(&HelpCommands::mnuhelpdownload_Click)
                                            << site + "/plexa/freesoftware.html";
    QTest::newRow("Feedback or Suggestion") << Command(&HelpCommands::mnuhelpfeedback_Click)
                                            << site + "/plexa/forms/feedback.html";
}

// The address goes into the active window's box, its busy timer starts, and its browser
// is sent to the box's text; the window behind is left alone (its busy timer too, which
// webLinksLeaveTheWindowBehindAlone shows for every link at once).
void TestHelpCommands::webLink()
{
    QFETCH(Command, command);
    QFETCH(QString, address);
    frmBrowser *behind = openBrowserWindow();
    frmBrowser *window = openBrowserWindow();
    QCOMPARE(m_host->ActiveForm(), window);

    (m_commands.get()->*command)();

    QCOMPARE(addressBox(window)->currentText(), address);
    QCOMPARE(BrowserFixture::fakeOf(window)->navigatedAddresses(), QStringList{address});
    QCOMPARE(BrowserFixture::fakeOf(behind)->callLog(), QStringList());
    QCOMPARE(addressBox(behind)->currentText(), Typed);
    QTRY_COMPARE(window->windowTitle(), BusyCaption);
}

// Every link in turn on the active window: the busy browser behind it keeps its caption,
// as its busy timer stays off.
void TestHelpCommands::webLinksLeaveTheWindowBehindAlone()
{
    frmBrowser *behind = openBrowserWindow();
    frmBrowser *window = openBrowserWindow();
    QCOMPARE(m_host->ActiveForm(), window);

    for (const WebLink &link : WebLinks)
        (m_commands.get()->*link.run)();

    QCOMPARE(BrowserFixture::fakeOf(window)->callCount(FakeWebBrowser::OpNavigate), int(std::size(WebLinks)));
    QCOMPARE(BrowserFixture::fakeOf(behind)->callLog(), QStringList());
    waitQuietPeriod();
    QVERIFY(behind->windowTitle() != BusyCaption);
}

void TestHelpCommands::webLinksNeedABrowserWindow_data()
{
    QTest::addColumn<bool>("helpWindowActive");
    QTest::newRow("no child window") << false;
    QTest::newRow("help window active") << true;
}

void TestHelpCommands::webLinksNeedABrowserWindow()
{
    QFETCH(bool, helpWindowActive);
    frmBrowser *behind = nullptr;
    frmhelp *help = nullptr;
    if (helpWindowActive) {
        behind = openBrowserWindow();
        help = openHelpWindow();
        QVERIFY(help);
        QCOMPARE(m_host->ActiveForm(), help);
    }
    const QString helpText = help ? help->RichTextBox1->Text() : QString();

    for (const WebLink &link : WebLinks)
        (m_commands.get()->*link.run)();

    QCOMPARE(m_host->mdiArea->subWindowList().size(), helpWindowActive ? 2 : 0);
    if (behind) {
        QCOMPARE(BrowserFixture::fakeOf(behind)->callLog(), QStringList());
        QCOMPARE(addressBox(behind)->currentText(), Typed);
        QCOMPARE(help->RichTextBox1->Text(), helpText);
        QCOMPARE(m_host->ActiveForm(), help);
        // Its busy timer stays off: the busy browser leaves the caption as it was.
        waitQuietPeriod();
        QVERIFY(behind->windowTitle() != BusyCaption);
    }
}

// One help window, opened maximised and listed with the child windows; asked for again,
// it only comes back to the front.
void TestHelpCommands::helpWindowOpensOnce()
{
    openBrowserWindow();
    frmhelp *help = openHelpWindow();
    QVERIFY(help);
    auto *subWindow = qobject_cast<QMdiSubWindow *>(help->parentWidget());
    QVERIFY(subWindow);
    QCOMPARE(subWindow->mdiArea(), m_host->mdiArea);
    QVERIFY(subWindow->isMaximized());
    QCOMPARE(help->windowTitle(), QStringLiteral("Zarneth Help Topics"));
    QCOMPARE(subWindow->windowTitle(), QStringLiteral("Zarneth Help Topics"));
    QCOMPARE(m_host->ActiveForm(), help);
    QCOMPARE(m_host->mdiArea->subWindowList(QMdiArea::StackingOrder).last(), subWindow);
    QVERIFY(!help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // A browser window in front, then the help once more.
    frmBrowser *browser = openBrowserWindow();
    QCOMPARE(m_host->ActiveForm(), browser);
    help->RichTextBox1->setSelStart(3);
    m_commands->mnuhelponwordprocess_Click();
    QCOMPARE(frmhelp::existing(), help);
    QCOMPARE(m_host->ActiveForm(), help);
    QCOMPARE(m_host->mdiArea->subWindowList().size(), 3);
    QCOMPARE(help->RichTextBox1->SelStart(), 3);

    // Closed, it is gone; the next use opens a new one.
    QVERIFY(subWindow->close());
    QCOMPARE(frmhelp::existing(), nullptr);
    QTRY_COMPARE(m_host->mdiArea->subWindowList().size(), 2);
    frmhelp *again = openHelpWindow();
    QVERIFY(again);
    QCOMPARE(m_host->mdiArea->subWindowList().size(), 3);
}

void TestHelpCommands::helpWindowRestoredPlace()
{
    frmhelp *help = openHelpWindow();
    QVERIFY(help);
    auto *subWindow = qobject_cast<QMdiSubWindow *>(help->parentWidget());
    subWindow->showNormal();
    QCOMPARE(help->size(), Twips::toPixels(9705, 5145));
    QCOMPARE(subWindow->pos(), twipsRect(1560, 1350, 0, 0).topLeft());
}

void TestHelpCommands::helpWindowKeepsMargins_data()
{
    QTest::addColumn<QSize>("size"); // of the restored window, in pixels
    QTest::newRow("larger") << QSize(900, 700);
    QTest::newRow("narrow") << QSize(120, 500);
    QTest::newRow("low") << QSize(600, 90);
}

// The document keeps 100 twips from every edge of the window's inside.
void TestHelpCommands::helpWindowKeepsMargins()
{
    QFETCH(QSize, size);
    frmhelp *help = openHelpWindow();
    QVERIFY(help);
    const auto expected = [help] {
        const double width = Twips::fromPixelsX(help->width());
        const double height = Twips::fromPixelsY(help->height());
        return twipsRect(100, 100, width - 200, height - 200);
    };
    QCOMPARE(help->RichTextBox1->geometry(), expected());

    auto *subWindow = qobject_cast<QMdiSubWindow *>(help->parentWidget());
    subWindow->showNormal();
    subWindow->resize(size + (subWindow->size() - help->size()));
    QTRY_COMPARE(help->size(), size);
    QCOMPARE(help->RichTextBox1->geometry(), expected());
    QVERIFY(help->RichTextBox1->isVisible());
}

// Closed and opened again, the help window shows the file as it is then.
void TestHelpCommands::helpDocumentReadAtEachLoad()
{
    frmhelp *help = openHelpWindow();
    QVERIFY(help);
    QCOMPARE(help->RichTextBox1->Text(), QStringLiteral("Help for the user"));
    auto *view = help->RichTextBox1->findChild<RichTextView *>();
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->toPlainText(), QStringLiteral("Help for the user"));
    QVERIFY(view->document()->begin().begin().fragment().charFormat().font().bold());

    QVERIFY(m_fixture->drives.writeFile(HelpFile, helpRtf("Changed help")));
    QCOMPARE(frmhelp::existing()->RichTextBox1->Text(), QStringLiteral("Help for the user"));
    QVERIFY(help->parentWidget()->close());
    help = openHelpWindow();
    QVERIFY(help);
    QCOMPARE(help->RichTextBox1->Text(), QStringLiteral("Changed help"));
}

void TestHelpCommands::unreadableHelpDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("not rich text") << "plain";
    QTest::newRow("a folder of that name") << "folder";
}

// The window opens all the same and says which file it could not read.
void TestHelpCommands::unreadableHelpDocument()
{
    QFETCH(QString, kind);
    const QString host = m_fixture->drives.hostPath(HelpFile);
    QVERIFY(QFile::remove(host));
    if (kind == QLatin1String("plain"))
        QVERIFY(m_fixture->drives.writeFile(HelpFile, "Help, but not as rich text"));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(host));

    frmhelp *help = openHelpWindow();
    QVERIFY(help);
    QVERIFY(qobject_cast<QMdiSubWindow *>(help->parentWidget())->isMaximized());
    const QString text = help->RichTextBox1->Text();
    QVERIFY2(text.contains(QStringLiteral("could not be read")), qPrintable(text));
    QVERIFY2(text.contains(host), qPrintable(text));
    auto *view = help->RichTextBox1->findChild<RichTextView *>();
    QVERIFY(view);
    QVERIFY(view->isReadOnly());
}

QTEST_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
