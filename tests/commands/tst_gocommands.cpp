#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "commands/gocommands.h"
#include "components/richtextbox.h"
#include "fakewebbrowser.h"
#include "hoststandin.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
const QString HomeAddress = QStringLiteral("http://home.example/");
const QString SearchAddress = QStringLiteral("http://search.example/find");
const QString Typed = QStringLiteral("typed but not sent");
const QString Caption = QStringLiteral("Caption Before");
const QString PageName = QStringLiteral("Loading Page");

struct NamedCommand {
    const char *item;
    void (GoCommands::*run)();
};
// In the menu's order.
const NamedCommand Commands[] = {
    {"mnugosau", &GoCommands::mnugosau_Click},
    {"mnugotruoc", &GoCommands::mnugotruoc_Click},
    {"mnugostop", &GoCommands::mnugostop_Click},
    {"mnugonrefresh", &GoCommands::mnugonrefresh_Click},
    {"mnugohome", &GoCommands::mnugohome_Click},
    {"mnugoprintwebpage", &GoCommands::mnugoprintwebpage_Click},
    {"mnugosearch", &GoCommands::mnugosearch_Click},
};

// Counts the Ctrl+P presses that reach a widget.
class CtrlPCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QKeyCombination key = static_cast<QKeyEvent *>(event)->keyCombination();
        if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_P))
            ++count;
        return false;
    }
};
} // namespace

// The Go menu's commands on the main window's active browser window.
class TestGoCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void commandOnActiveWindow_data();
    void commandOnActiveWindow();
    void pageFileIsReadAtEveryUse();
    void actsOnTheActiveWindowOnly();
    void withoutABrowserWindow_data();
    void withoutABrowserWindow();

private:
    void run(const QString &item);
    void runAll();
    frmBrowser *openBrowserWindow();

    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<HostStandIn> m_host;
    std::unique_ptr<GoCommands> m_commands;
};

void TestGoCommands::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(m_fixture->writePageAddress(BrowserFixture::StartPage, HomeAddress));
    QVERIFY(m_fixture->writePageAddress(BrowserFixture::SearchPage, SearchAddress));
    m_host = std::make_unique<HostStandIn>();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    m_commands = std::make_unique<GoCommands>(*m_host);
}

void TestGoCommands::cleanup()
{
    m_commands.reset();
    m_host.reset();
    m_fixture.reset();
}

void TestGoCommands::run(const QString &item)
{
    for (const NamedCommand &command : Commands) {
        if (item == QLatin1String(command.item))
            return (m_commands.get()->*command.run)();
    }
    QFAIL(qPrintable("no command " + item));
}

void TestGoCommands::runAll()
{
    for (const NamedCommand &command : Commands)
        (m_commands.get()->*command.run)();
}

// A browser window that has loaded its start page and is loading again: its busy timer
// off (so any command that starts it shows), the user's text in its address box.
frmBrowser *TestGoCommands::openBrowserWindow()
{
    frmBrowser *window = BrowserFixture::openInFrame(m_host->mdiArea);
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    fake->clearCalls();
    fake->setBusy(true);
    fake->setLocationName(PageName);
    window->timTimer->stop();
    window->setWindowTitle(Caption);
    window->cboAddress->setEditText(Typed);
    return window;
}

void TestGoCommands::commandOnActiveWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("addressBox");
    QTest::addColumn<bool>("timerOn");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Back") << "mnugosau" << QStringList{"GoBack"} << Typed << false << Caption;
    QTest::newRow("Forward") << "mnugotruoc" << QStringList{"GoForward"} << Typed << false << Caption;
    QTest::newRow("Stop") << "mnugostop" << QStringList{"Stop"} << Typed << false << PageName;
    QTest::newRow("Refresh") << "mnugonrefresh" << QStringList{"Refresh"} << Typed << false << Caption;
    QTest::newRow("Home") << "mnugohome" << QStringList{"Navigate"} << HomeAddress << true << Caption;
    QTest::newRow("Print") << "mnugoprintwebpage" << QStringList{"SetFocus", "ExecWB"} << Typed << false
                           << Caption;
    QTest::newRow("Search") << "mnugosearch" << QStringList{"Navigate"} << SearchAddress << true << Caption;
}

// Each command's calls on the active window's browser and what it leaves of its address
// box, busy timer and caption.
void TestGoCommands::commandOnActiveWindow()
{
    QFETCH(QString, command);
    QFETCH(QStringList, calls);
    QFETCH(QString, addressBox);
    QFETCH(bool, timerOn);
    QFETCH(QString, caption);
    frmBrowser *window = openBrowserWindow();
    // Stop runs with the timer on, the others with it off.
    if (command == "mnugostop")
        window->timTimer->start();
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);

    run(command);

    QCOMPARE(fake->callLog(), calls);
    if (calls.contains("Navigate"))
        QCOMPARE(fake->navigatedAddresses(), QStringList{addressBox});
    if (calls.contains("ExecWB"))
        QCOMPARE(fake->execWBCalls(), (QList<QPair<int, int>>{{WebBrowser::PrintCommand, WebBrowser::DontPromptUser}}));
    QCOMPARE(window->cboAddress->currentText(), addressBox);
    QCOMPARE(window->timTimer->isActive(), timerOn);
    QCOMPARE(window->windowTitle(), caption);
}

// An address saved between two uses takes effect at the second; a removed file sends the
// window to the empty address.
void TestGoCommands::pageFileIsReadAtEveryUse()
{
    frmBrowser *window = openBrowserWindow();
    run(QStringLiteral("mnugosearch"));
    QVERIFY(m_fixture->writePageAddress(BrowserFixture::SearchPage, "www.other.example"));
    run(QStringLiteral("mnugosearch"));
    QVERIFY(QFile::remove(m_fixture->drives.hostPath(BrowserFixture::SearchPage)));
    run(QStringLiteral("mnugosearch"));

    QCOMPARE(BrowserFixture::fakeOf(window)->navigatedAddresses(),
             (QStringList{SearchAddress, "www.other.example", ""}));
    QCOMPARE(window->cboAddress->currentText(), QString());
}

void TestGoCommands::actsOnTheActiveWindowOnly()
{
    frmBrowser *behind = openBrowserWindow();
    frmBrowser *front = openBrowserWindow();
    QCOMPARE(m_host->ActiveForm(), front);

    runAll();

    QCOMPARE(BrowserFixture::fakeOf(behind)->callLog(), QStringList());
    QCOMPARE(behind->cboAddress->currentText(), Typed);
    QVERIFY(!behind->timTimer->isActive());
    const QStringList everyCall{"GoBack",   "GoForward", "Stop",   "Refresh",
                                "Navigate", "SetFocus",  "ExecWB", "Navigate"};
    QCOMPARE(BrowserFixture::fakeOf(front)->callLog(), everyCall);
}

void TestGoCommands::withoutABrowserWindow_data()
{
    QTest::addColumn<bool>("helpWindowActive");
    QTest::newRow("no child window") << false;
    QTest::newRow("another child window active") << true;
}

// No browser window is touched and nothing is shown; Print still posts Ctrl+P to whatever
// has the focus.
void TestGoCommands::withoutABrowserWindow()
{
    QFETCH(bool, helpWindowActive);
    frmBrowser *behind = nullptr;
    auto *focused = new QLineEdit;
    if (helpWindowActive) {
        behind = openBrowserWindow();
        m_host->mdiArea->addSubWindow(focused)->show();
        QCOMPARE(m_host->ActiveForm(), focused);
    } else {
        focused->setParent(m_host.get());
        focused->show();
    }
    focused->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    CtrlPCounter ctrlP;
    focused->installEventFilter(&ctrlP);
    const int windowsBefore = QApplication::topLevelWidgets().size();

    runAll();

    QTRY_COMPARE(ctrlP.count, 1);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    if (behind) {
        QCOMPARE(BrowserFixture::fakeOf(behind)->callLog(), QStringList());
        QCOMPARE(behind->cboAddress->currentText(), Typed);
        QVERIFY(!behind->timTimer->isActive());
        QCOMPARE(behind->windowTitle(), Caption);
    }
}

QTEST_MAIN(TestGoCommands)
#include "tst_gocommands.moc"
