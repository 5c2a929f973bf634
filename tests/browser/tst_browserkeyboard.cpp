#include "browser/browsertoolbar.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "fakewebbrowser.h"
#include "framestandin.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const QString HomeAddress = QStringLiteral("http://home.example/");
// In forward Tab order. Both walks in tabGoesRoundTheButtons() must give exactly this list, so a
// button added, removed or moved has to change here too.
const QStringList ButtonKeys = {"Back", "Forward", "Stop",      "Refresh",   "Home",
                                "Print", "Search", "StartPage", "Favorites", "Question"};
} // namespace

// A browser window driven with the keyboard alone: the address box from anywhere in one
// step, and every toolbar button on the way round with Tab.
class TestBrowserKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addressBoxInOneStep_data();
    void addressBoxInOneStep();
    void keysStayInTheirWindow();
    void tabGoesRoundTheButtons();

private:
    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<FrameStandIn> m_frame;
    // Neither this pointer nor m_fake owns anything, and cleanup() does not reset them, so they
    // may be used only while a test runs.
    frmBrowser *m_window = nullptr;
    FakeWebBrowser *m_fake = nullptr;
};

void TestBrowserKeyboard::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    // Has to be written before the window is opened, because addressBoxInOneStep() expects the
    // address box to hold it from the start.
    QVERIFY(m_fixture->writePageAddress(BrowserFixture::StartPage, HomeAddress));
    m_frame = std::make_unique<FrameStandIn>();
    m_frame->show();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // tests cannot begin earlier.
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    m_window = m_frame->newBrowserWindow();
    m_fake = BrowserFixture::fakeOf(m_window);
    QVERIFY(m_fake);
    m_fake->clearCalls();
}

void TestBrowserKeyboard::cleanup()
{
    // The frame goes first, so that its windows are destroyed while the fixture still exists.
    m_frame.reset();
    m_fixture.reset();
}

void TestBrowserKeyboard::addressBoxInOneStep_data()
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
        // Three keys from two starting points make six rows. The casts match the int columns, and
        // the test casts back.
        QTest::addRow("%s from the page", key.name) << "page" << int(key.key) << int(key.modifiers);
        QTest::addRow("%s from a toolbar button", key.name)
            << "Refresh" << int(key.key) << int(key.modifiers);
    }
}

// From the page or a button, one key puts the focus into the address box with its text
// selected; typing replaces it and Enter loads the typed address.
void TestBrowserKeyboard::addressBoxInOneStep()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QCOMPARE(m_window->cboAddress->currentText(), HomeAddress);

    // The toolbar hands out an action for a key; the focus needs the widget made for that action.
    if (from == QLatin1String("page"))
        m_fake->SetFocus();
    else
        m_window->tbToolBar->widgetForAction(m_window->tbToolBar->button(from))->setFocus(Qt::TabFocusReason);
    QWidget *start = QApplication::focusWidget();
    QVERIFY(start);
    // Without this check the test could pass although the key did nothing.
    QVERIFY(start != m_window->cboAddress);
    m_fake->clearCalls();

    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(QApplication::focusWidget(), m_window->cboAddress);
    QCOMPARE(m_window->cboAddress->lineEdit()->selectedText(), HomeAddress);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("example.org"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Also shows that the typing replaced the selection: otherwise parts of the home address would
    // be left in the text.
    QCOMPARE(m_fake->navigatedAddresses(), QStringList{QStringLiteral("example.org")});
    QVERIFY(m_window->timTimer->isActive());
}

// With two browser windows, the key acts in the window that has the focus.
void TestBrowserKeyboard::keysStayInTheirWindow()
{
    frmBrowser *other = m_frame->newBrowserWindow();
    QVERIFY(other);
    BrowserFixture::fakeOf(other)->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), other->cboAddress);

    // The area activates the subwindow around a browser window, not the browser window itself.
    m_frame->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_window->parentWidget()));
    m_fake->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), m_window->cboAddress);
}

// Tab from the address box goes through the ten buttons in their order and comes back;
// Shift+Tab goes the other way.
void TestBrowserKeyboard::tabGoesRoundTheButtons()
{
    m_window->cboAddress->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), m_window->cboAddress);

    QStringList forward;
    // The limit ends the walk if the focus never returns. Ten buttons and the box need at least
    // eleven steps; other widgets on the way use up steps but are not recorded.
    for (int steps = 0; steps < 30; ++steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == m_window->cboAddress)
            break;
        if (auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget()))
            forward.append(button->defaultAction()->objectName());
    }
    // Tells a completed round from a loop that ran out of steps.
    QCOMPARE(QApplication::focusWidget(), m_window->cboAddress);
    QCOMPARE(forward, ButtonKeys);

    QStringList backward;
    for (int steps = 0; steps < 30; ++steps) {
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        if (QApplication::focusWidget() == m_window->cboAddress)
            break;
        // Prepending undoes the reversed direction: "Question", met first, ends up last, so the
        // same list serves for the comparison.
        if (auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget()))
            backward.prepend(button->defaultAction()->objectName());
    }
    QCOMPARE(backward, ButtonKeys);
}

QTEST_MAIN(TestBrowserKeyboard)
#include "tst_browserkeyboard.moc"
