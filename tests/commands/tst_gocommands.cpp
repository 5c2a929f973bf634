#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "busycaption.h"
#include "commands/gocommands.h"
#include "components/richtextbox.h"
#include "eventloopwait.h"
#include "fakewebbrowser.h"
#include "hoststandin.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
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

// What each command leaves in a window opened by openBrowserWindow(): its calls on the
// browser, the address box's text, whether the busy timer runs, the caption at once.
struct CommandCase {
    const char *name;
    const char *item;
    QStringList calls;
    QString boxText;
    bool timerOn;
    QString caption;
};

QList<CommandCase> commandCases()
{
    return {
        {"Back", "mnugosau", {"GoBack"}, Typed, false, Caption},
        {"Forward", "mnugotruoc", {"GoForward"}, Typed, false, Caption},
        {"Stop", "mnugostop", {"Stop"}, Typed, false, PageName},
        {"Refresh", "mnugonrefresh", {"Refresh"}, Typed, false, Caption},
        {"Home", "mnugohome", {"Navigate"}, HomeAddress, true, Caption},
        {"Print", "mnugoprintwebpage", {"SetFocus", "ExecWB"}, Typed, false, Caption},
        {"Search", "mnugosearch", {"Navigate"}, SearchAddress, true, Caption},
    };
}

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
    void onlyNavigationStartsTheBusyTimer();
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
    BrowserFixture::awaitCommand(window, Typed);
    BrowserFixture::fakeOf(window)->setLocationName(PageName);
    window->setWindowTitle(Caption);
    return window;
}

void TestGoCommands::commandOnActiveWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<bool>("timerOn");
    QTest::addColumn<QString>("caption");

    for (const CommandCase &c : commandCases())
        QTest::newRow(c.name) << QString::fromLatin1(c.item) << c.calls << c.boxText << c.timerOn
                              << c.caption;
}

// Each command's calls on the active window's browser and what it leaves of its address
// box, busy timer and caption.
void TestGoCommands::commandOnActiveWindow()
{
    QFETCH(QString, command);
    QFETCH(QStringList, calls);
    QFETCH(QString, boxText);
    QFETCH(bool, timerOn);
    QFETCH(QString, caption);
    frmBrowser *window = openBrowserWindow();
    // Stop runs with the timer on, the others with it off.
    if (command == "mnugostop")
        window->startBusyTimer();
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);

    run(command);

    QCOMPARE(fake->callLog(), calls);
    if (calls.contains("Navigate"))
        QCOMPARE(fake->navigatedAddresses(), QStringList{boxText});
    if (calls.contains("ExecWB"))
        QCOMPARE(fake->execWBCalls(), (QList<QPair<int, int>>{{WebBrowser::PrintCommand, WebBrowser::DontPromptUser}}));
    QCOMPARE(addressBox(window)->currentText(), boxText);
    QCOMPARE(window->windowTitle(), caption);
    // The browser is busy: once the busy timer ticks, the caption says so. That the other
    // commands leave it off, onlyNavigationStartsTheBusyTimer shows.
    if (timerOn)
        QTRY_COMPARE(window->windowTitle(), BusyCaption);
}

// The commands that navigate nowhere leave the busy timer off (Stop turns it off): the
// caption stays as the command left it although the browser is busy. One window for each,
// all watched over one quiet period.
void TestGoCommands::onlyNavigationStartsTheBusyTimer()
{
    QList<QPair<CommandCase, frmBrowser *>> ran;
    for (const CommandCase &c : commandCases()) {
        if (c.timerOn)
            continue;
        frmBrowser *window = openBrowserWindow();
        QCOMPARE(m_host->ActiveForm(), window);
        if (QLatin1String(c.item) == QLatin1String("mnugostop"))
            window->startBusyTimer();
        run(QString::fromLatin1(c.item));
        ran.append({c, window});
    }
    waitQuietPeriod();
    for (const auto &[c, window] : std::as_const(ran))
        QVERIFY2(window->windowTitle() == c.caption, c.name);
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
    QCOMPARE(addressBox(window)->currentText(), QString());
}

void TestGoCommands::actsOnTheActiveWindowOnly()
{
    frmBrowser *behind = openBrowserWindow();
    frmBrowser *front = openBrowserWindow();
    QCOMPARE(m_host->ActiveForm(), front);

    runAll();

    QCOMPARE(BrowserFixture::fakeOf(behind)->callLog(), QStringList());
    QCOMPARE(addressBox(behind)->currentText(), Typed);
    const QStringList everyCall{"GoBack",   "GoForward", "Stop",   "Refresh",
                                "Navigate", "SetFocus",  "ExecWB", "Navigate"};
    QCOMPARE(BrowserFixture::fakeOf(front)->callLog(), everyCall);
    // The busy timer of the window behind stays off: its busy browser leaves the caption.
    waitQuietPeriod();
    QCOMPARE(behind->windowTitle(), Caption);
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
        QCOMPARE(addressBox(behind)->currentText(), Typed);
        QCOMPARE(behind->windowTitle(), Caption);
        // Its busy timer stays off: its busy browser leaves the caption as it was.
        waitQuietPeriod();
        QCOMPARE(behind->windowTitle(), Caption);
    }
}

QTEST_MAIN(TestGoCommands)
#include "tst_gocommands.moc"
