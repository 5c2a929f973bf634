#include "addressbox.h"
#include "app/framestatusbar.h"
#include "app/frmmain.h"
#include "app/mdiworkspace.h"
#include "browser/frmbrowser.h"
#include "busycaption.h"
#include "commands/frmhelp.h"
#include "components/webbrowserfactory.h"
#include "favorites/frminternetshortcut.h"
#include "preferences/frmpreferences.h"
#include "fakewebbrowser.h"
#include "testdrives.h"
#include "windowteardown.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {
enum Window { BrowserFrame, AddToFavorites, Preferences, Help };

struct Found {
    QStringList unnamed; // focusable elements without a name, as "role objectName"
    int focusable = 0;
};

QString describe(QAccessibleInterface *iface)
{
    const QObject *object = iface->object();
    return QStringLiteral("%1 '%2'")
        .arg(qAccessibleRoleString(iface->role()), object ? object->objectName() : QString());
}

void walk(QAccessibleInterface *iface, Found &found, int depth = 0)
{
    if (!iface || depth > 40)
        return;
    const QAccessible::State state = iface->state();
    if (state.invisible)
        return;
    if (state.focusable) {
        ++found.focusable;
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            found.unnamed.append(describe(iface));
    }
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), found, depth + 1);
}

} // namespace

// What a screen reader finds in the program's windows: a name for every control the
// user can reach, the progress bar's value, and the text changes it is told about.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void everyFocusableElementIsNamed_data();
    void everyFocusableElementIsNamed();
    void controlNames_data();
    void controlNames();
    void roles_data();
    void roles();
    void addressBoxIsLabelled();
    void progressBarReportsValueAndRange();
    void changingTextsAreRead();

private:
    QWidget *open(Window window);
    frmBrowser *browserWindow() const;
    TestDrives m_drives;
};

void TestAccessibility::initTestCase()
{
    // Each browser window shows a page with a title, as after the start page has loaded.
    WebBrowserFactory::setCreator([](QWidget *parent) {
        auto *fake = new FakeWebBrowser(parent);
        fake->setLocationName(QStringLiteral("Start Page"));
        return fake;
    });
    QVERIFY(m_drives.writeFile(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf"),
                               "{\\rtf1\\ansi http://start.example/\\par }"));
}

void TestAccessibility::cleanup()
{
    deleteSingleInstanceWindows();
}

// The window as the user opens it; the main window holds the browser window its load
// opened.
QWidget *TestAccessibility::open(Window window)
{
    switch (window) {
    case BrowserFrame:
        frmMain::showFrame();
        return QTest::qWaitForWindowExposed(frmMain::existing()) ? frmMain::existing() : nullptr;
    case AddToFavorites:
        frminternetshortcut::showWindow();
        return QTest::qWaitForWindowExposed(frminternetshortcut::existing()) ? frminternetshortcut::existing()
                                                                              : nullptr;
    case Preferences:
        Frmpreferences::showPreferences();
        return QTest::qWaitForWindowExposed(Frmpreferences::existing()) ? Frmpreferences::existing() : nullptr;
    case Help:
        frmMain::showFrame();
        if (!QTest::qWaitForWindowExposed(frmMain::existing()))
            return nullptr;
        frmhelp::showHelp(*frmMain::existing());
        return frmhelp::existing();
    }
    return nullptr;
}

frmBrowser *TestAccessibility::browserWindow() const
{
    frmMain *frame = frmMain::existing();
    if (!frame)
        return nullptr;
    const QList<QMdiSubWindow *> windows = frame->mdiArea()->subWindowList();
    return windows.isEmpty() ? nullptr : qobject_cast<frmBrowser *>(windows.first()->widget());
}

void TestAccessibility::everyFocusableElementIsNamed_data()
{
    QTest::addColumn<int>("window");
    // Fewer focusable elements would mean the walk missed part of the window.
    QTest::addColumn<int>("atLeast");
    // Ten toolbar buttons, the address box and its field, the menu bar.
    QTest::newRow("main window with a browser window") << int(BrowserFrame) << 13;
    QTest::newRow("add-to-favorites") << int(AddToFavorites) << 4;
    QTest::newRow("preferences") << int(Preferences) << 8;
    QTest::newRow("help window in the main window") << int(Help) << 1;
}

void TestAccessibility::everyFocusableElementIsNamed()
{
    QFETCH(int, window);
    QFETCH(int, atLeast);
    QWidget *opened = open(Window(window));
    QVERIFY(opened);
    QWidget *top = opened->window();
    // The browser window's caption, its name, comes with the first tick of its busy timer.
    for (QMdiSubWindow *child : frmMain::existing() ? frmMain::existing()->mdiArea()->subWindowList()
                                                    : QList<QMdiSubWindow *>())
        QTRY_VERIFY(!child->windowTitle().isEmpty());

    Found found;
    walk(QAccessible::queryAccessibleInterface(top), found);
    QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
    QVERIFY2(found.focusable >= atLeast, qPrintable(QString::number(found.focusable)));
}

void TestAccessibility::controlNames_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("text"); // QAccessible::Text
    QTest::addColumn<QString>("expected");

    const int name = QAccessible::Name;
    const int description = QAccessible::Description;
    const QList<QPair<const char *, QString>> buttons = {
        {"BackButton", "Back"},
        {"ForwardButton", "Forward"},
        {"StopButton", "Stop"},
        {"RefreshButton", "Refresh"},
        {"HomeButton", "Home"},
        {"PrintButton", "Print"},
        {"SearchButton", "Search The Web"},
        {"StartPageButton", "New Web Page"},
        {"FavoritesButton", "Favorites"},
        {"QuestionButton", "Help"},
    };
    for (const auto &[button, expected] : buttons)
        QTest::newRow(button) << int(BrowserFrame) << button << name << expected;
    QTest::newRow("status line") << int(BrowserFrame) << "Label6" << description << "Status line";
    QTest::newRow("progress bar") << int(BrowserFrame) << "ProgressBar1" << name << "Page loading progress";
    QTest::newRow("status panel 1") << int(BrowserFrame) << "Panel1" << name << "Ready";
    QTest::newRow("status panel 1, what it is") << int(BrowserFrame) << "Panel1" << description << "Status";
    QTest::newRow("time panel") << int(BrowserFrame) << "Panel6" << description << "Time";
    QTest::newRow("date panel") << int(BrowserFrame) << "Panel7" << description << "Date";

    QTest::newRow("favorites address") << int(AddToFavorites) << "Text1" << name << "Internet Address";
    QTest::newRow("favorites description") << int(AddToFavorites) << "Text2" << name << "Description";
    QTest::newRow("favorites address, what to do")
        << int(AddToFavorites) << "Text1" << description << "Save As or Enter Internet Address Below";
    QTest::newRow("favorites save") << int(AddToFavorites) << "Command1" << name
                                    << "Save To Olvane and Internet Explorer Favorites Now";
    QTest::newRow("favorites cancel") << int(AddToFavorites) << "Command2" << name << "Cancel and Close";

    QTest::newRow("search page box") << int(Preferences) << "RichTextBox5" << name << "Default Search Page";
    QTest::newRow("home page box") << int(Preferences) << "RichTextBox10" << name << "Default Home Page";
    QTest::newRow("save search page") << int(Preferences) << "Command14" << name << "OK: save the search page";
    QTest::newRow("suggest search page") << int(Preferences) << "Command15" << name << "Suggest a search page";
    QTest::newRow("save home page") << int(Preferences) << "Command11" << name << "OK: save the home page";
    QTest::newRow("suggest home page") << int(Preferences) << "Command12" << name << "Suggest a home page";
    QTest::newRow("done") << int(Preferences) << "Command10" << name << "Done!";
    QTest::newRow("internet options") << int(Preferences) << "Comman17" << name << "Internet Options";

    QTest::newRow("help text") << int(Help) << "RichTextBox1" << name << "Help Topics";
}

// The name (or description) of what takes the focus for each control.
void TestAccessibility::controlNames()
{
    QFETCH(int, window);
    QFETCH(QString, control);
    QFETCH(int, text);
    QFETCH(QString, expected);
    QWidget *opened = open(Window(window));
    QVERIFY(opened);

    // Within the window itself: the help window's box shares its name with a hidden box
    // of the browser window.
    auto *widget = opened->findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    // A rich text box hands the focus to the view it shows.
    if (widget->focusProxy())
        widget = widget->focusProxy();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Text(text)), expected);
}

void TestAccessibility::roles_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("control"); // empty: the window itself
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("add-to-favorites window") << int(AddToFavorites) << QString() << int(QAccessible::Dialog)
                                             << "Add To Olvane And Internet Explorer Favorites";
    QTest::newRow("preferences window") << int(Preferences) << QString() << int(QAccessible::Dialog)
                                        << "Zarneth Preferences";
    QTest::newRow("toolbar") << int(BrowserFrame) << "tbToolBar" << int(QAccessible::ToolBar) << QString();
    QTest::newRow("address row") << int(BrowserFrame) << "picAddress" << int(QAccessible::Pane) << QString();
    QTest::newRow("status strip") << int(BrowserFrame) << "Picture1" << int(QAccessible::Pane) << QString();
    QTest::newRow("status line, read by its text") << int(BrowserFrame) << "Label6" << int(QAccessible::StatusBar)
                                                   << "Ready";
    QTest::newRow("browser window, named by its page")
        << int(BrowserFrame) << "frmBrowser" << int(QAccessible::Pane) << "Start Page";
}

// What a screen reader announces a window or a part of it as, and by what name.
void TestAccessibility::roles()
{
    QFETCH(int, window);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QWidget *opened = open(Window(window));
    QVERIFY(opened);
    QWidget *widget = control.isEmpty() ? opened : opened->findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    if (auto *label = qobject_cast<QLabel *>(widget); label && control == QLatin1String("Label6"))
        label->setText(name);
    if (control == QLatin1String("frmBrowser"))
        QTRY_COMPARE(widget->windowTitle(), name);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    if (!name.isNull())
        QCOMPARE(iface->text(QAccessible::Name), name);
    QVERIFY(!iface->state().disabled);
}

// The field inside the address box, which holds the focus, is named by the label; the box
// is labelled by it, and named by it while it holds no address.
void TestAccessibility::addressBoxIsLabelled()
{
    QVERIFY(open(BrowserFrame));
    frmBrowser *browser = browserWindow();
    QVERIFY(browser);
    addressBox(browser)->setEditText(QString());

    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(addressBox(browser)->lineEdit());
    QVERIFY(field);
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Internet Address"));
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(addressBox(browser));
    QVERIFY(box);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Internet Address"));

    const auto labels = box->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), browser->findChild<QLabel *>(QStringLiteral("lblAddress")));

    addressBox(browser)->setEditText(QStringLiteral("http://example.org/"));
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Internet Address"));
    QCOMPARE(field->text(QAccessible::Value), QStringLiteral("http://example.org/"));
}

void TestAccessibility::progressBarReportsValueAndRange()
{
    QVERIFY(open(BrowserFrame));
    frmBrowser *browser = browserWindow();
    QVERIFY(browser);
    auto *fake = qobject_cast<FakeWebBrowser *>(browser->browser());
    QVERIFY(fake);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(
        browser->findChild<QProgressBar *>(QStringLiteral("ProgressBar1")));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);

    fake->emitProgress(30, 120);
    QVERIFY(!iface->state().invisible);
    QCOMPARE(value->currentValue().toInt(), 30);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 120);

    fake->emitProgress(90, 120);
    QCOMPARE(value->currentValue().toInt(), 90);

    // Done: the bar is hidden, and so it is for the screen reader.
    fake->emitProgress(120, 120);
    QVERIFY(iface->state().invisible);
}

// The busy caption, the status line and the key panels change while the focus stays
// elsewhere: the widget that shows each is named by what it shows now, which is what a
// screen reader reads when it is told of the change (the offscreen platform has no
// accessibility bridge to catch the event itself).
void TestAccessibility::changingTextsAreRead()
{
    QVERIFY(open(BrowserFrame));
    frmBrowser *browser = browserWindow();
    QVERIFY(browser);
    auto *fake = qobject_cast<FakeWebBrowser *>(browser->browser());
    QVERIFY(fake);

    QAccessibleInterface *statusLine = QAccessible::queryAccessibleInterface(
        browser->findChild<QLabel *>(QStringLiteral("Label6")));
    QVERIFY(statusLine);
    fake->emitStatusText(QStringLiteral("Opening page http://example.org/..."));
    QCOMPARE(statusLine->text(QAccessible::Name), QStringLiteral("Opening page http://example.org/..."));
    fake->emitStatusText(QStringLiteral("Done"));
    QCOMPARE(statusLine->text(QAccessible::Name), QStringLiteral("Done"));
    QCOMPARE(statusLine->text(QAccessible::Description), QStringLiteral("Status line"));

    QAccessibleInterface *shownIn = QAccessible::queryAccessibleInterface(browser->parentWidget());
    QVERIFY(shownIn);
    fake->setBusy(true);
    browser->timTimer_Timer();
    QCOMPARE(shownIn->text(QAccessible::Name), BusyCaption);
    fake->setBusy(false);
    fake->setLocationName(QStringLiteral("Example Domain"));
    browser->timTimer_Timer();
    QCOMPARE(shownIn->text(QAccessible::Name), QStringLiteral("Example Domain"));

    auto *statusBar = qobject_cast<FrameStatusBar *>(frmMain::existing()->StatusBar1());
    QVERIFY(statusBar);
    QAccessibleInterface *caps = QAccessible::queryAccessibleInterface(statusBar->panel(2));
    QVERIFY(caps);
    const QString before = caps->text(QAccessible::Name);
    QVERIFY(before == QStringLiteral("Caps Lock on") || before == QStringLiteral("Caps Lock off"));
    // As the window system delivers the key: to the window.
    QWindow *frameWindow = frmMain::existing()->windowHandle();
    QTest::keyClick(frameWindow, Qt::Key_CapsLock);
    QVERIFY(caps->text(QAccessible::Name) != before);
    QTest::keyClick(frameWindow, Qt::Key_CapsLock);
    QCOMPARE(caps->text(QAccessible::Name), before);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
