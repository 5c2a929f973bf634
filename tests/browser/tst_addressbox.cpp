#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "busycaption.h"
#include "eventloopwait.h"
#include "fakewebbrowser.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
QStringList historyOf(const frmBrowser *window)
{
    QStringList entries;
    for (int i = 0; i < addressBox(window)->count(); ++i)
        entries.append(addressBox(window)->itemText(i));
    return entries;
}
} // namespace

// The address box as the user drives it: typing and Enter, picks from the list, and the
// history that completed navigations rewrite.
class TestAddressBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typedAddressIsNavigated_data();
    void typedAddressIsNavigated();
    void otherKeysOnlyEdit();
    void historyKeepsEachAddressOnce_data();
    void historyKeepsEachAddressOnce();
    void typedTextOfAnotherCaseSelectsNothing_data();
    void typedTextOfAnotherCaseSelectsNothing();
    void pickedEntryIsNavigated_data();
    void pickedEntryIsNavigated();
    void rewriteHoldsNavigationRequests();
    void firstClickSelectsWholeAddress_data();
    void firstClickSelectsWholeAddress();

private:
    // A window with an empty start page, shown in an area, its address box focused, its
    // browser busy: the caption turns to the busy one as soon as the busy timer runs.
    frmBrowser *openWindow(const QStringList &history = {});

    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<QMdiArea> m_area;
};

void TestAddressBox::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(900, 700);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
}

void TestAddressBox::cleanup()
{
    m_area.reset();
    m_fixture.reset();
}

frmBrowser *TestAddressBox::openWindow(const QStringList &history)
{
    frmBrowser *window = m_fixture->openInFrame(m_area.get());
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    // Completed in reverse, so that the first address ends up at the top.
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        fake->completeLoad(*it, QStringLiteral("Visited"));
    fake->clearCalls();
    window->stopBusyTimer();
    fake->setBusy(true);
    addressBox(window)->setFocus();
    return window;
}

void TestAddressBox::typedAddressIsNavigated_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed"); // what the component reports; empty: nothing loads

    QTest::newRow("without scheme") << "www.example.com" << "http://www.example.com/";
    QTest::newRow("full address") << "https://www.example.org/a?b=c" << "https://www.example.org/a?b=c";
    QTest::newRow("blanks kept") << "  www.example.net " << "http://www.example.net/";
    QTest::newRow("empty box") << "" << "";
}

// Enter starts the busy timer and navigates to the text as typed; once the navigation
// completes, the component's full address is at the top of the list and in the box.
void TestAddressBox::typedAddressIsNavigated()
{
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    frmBrowser *window = openWindow({QStringLiteral("http://visited.example/")});
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    QSignalSpy activated(addressBox(window), &QComboBox::activated);

    addressBox(window)->lineEdit()->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(addressBox(window), Qt::Key_Backspace);
    else
        QTest::keyClicks(addressBox(window), typed);
    // That typing alone starts no busy timer, otherKeysOnlyEdit shows.
    QCOMPARE(fake->callCount(FakeWebBrowser::OpNavigate), 0);

    QTest::keyClick(addressBox(window), Qt::Key_Return);
    QCOMPARE(fake->navigatedAddresses(), QStringList{typed});
    QTRY_COMPARE(window->windowTitle(), BusyCaption);
    // The box keeps the text as typed until the navigation completes.
    QCOMPARE(addressBox(window)->currentText(), typed);
    QCOMPARE(historyOf(window), QStringList{QStringLiteral("http://visited.example/")});
    QCOMPARE(activated.size(), 0);

    if (completed.isEmpty()) {
        // Nothing loads: the next tick finds the component idle and names the page.
        fake->setBusy(false);
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("Visited"));
        QCOMPARE(historyOf(window), QStringList{QStringLiteral("http://visited.example/")});
        return;
    }
    fake->completeLoad(completed, QStringLiteral("Example"));
    QCOMPARE(historyOf(window), (QStringList{completed, QStringLiteral("http://visited.example/")}));
    QCOMPARE(addressBox(window)->currentText(), completed);
    QCOMPARE(addressBox(window)->currentIndex(), 0);
    QCOMPARE(fake->callCount(FakeWebBrowser::OpNavigate), 1);
}

void TestAddressBox::otherKeysOnlyEdit()
{
    frmBrowser *window = openWindow({QStringLiteral("http://visited.example/")});
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    addressBox(window)->lineEdit()->selectAll();
    // What addresses are typed with: letters, blanks, punctuation.
    QTest::keyClicks(addressBox(window), QStringLiteral("  https://www.example.org/a?b=cd"));
    QTest::keyClick(addressBox(window), Qt::Key_Backspace);
    QTest::keyClick(addressBox(window), Qt::Key_Escape);
    QTest::keyClick(addressBox(window), Qt::Key_Tab);

    QCOMPARE(fake->callCount(FakeWebBrowser::OpNavigate), 0);
    QCOMPARE(addressBox(window)->currentText(), QStringLiteral("  https://www.example.org/a?b=c"));
    // No busy timer either: the caption stays as it was while the browser is busy.
    waitQuietPeriod();
    QVERIFY(window->windowTitle() != BusyCaption);
}

void TestAddressBox::historyKeepsEachAddressOnce_data()
{
    QTest::addColumn<QByteArray>("startPage"); // empty: no start page file
    QTest::addColumn<QStringList>("completed");
    QTest::addColumn<QStringList>("history");

    const QString a = QStringLiteral("http://a.example/");
    const QString b = QStringLiteral("http://b.example/");
    QTest::newRow("A, B, A") << QByteArray() << QStringList{a, b, a} << QStringList{a, b};
    QTest::newRow("A twice") << QByteArray() << QStringList{a, a} << QStringList{a};
    QTest::newRow("letter case differs")
            << QByteArray() << QStringList{QStringLiteral("http://a.example/Page"), QStringLiteral("http://a.example/page")}
            << QStringList{QStringLiteral("http://a.example/page"), QStringLiteral("http://a.example/Page")};
    QTest::newRow("start address without scheme stays")
            << BrowserFixture::rtf("www.example.com") << QStringList{QStringLiteral("http://www.example.com/")}
            << QStringList{QStringLiteral("http://www.example.com/"), QStringLiteral("www.example.com")};
    QTest::newRow("start address completed as written")
            << BrowserFixture::rtf("http://a.example/") << QStringList{b, a} << QStringList{a, b};
}

void TestAddressBox::historyKeepsEachAddressOnce()
{
    QFETCH(QByteArray, startPage);
    QFETCH(QStringList, completed);
    QFETCH(QStringList, history);
    if (!startPage.isEmpty())
        QVERIFY(m_fixture->writeStartPage(startPage));
    frmBrowser *window = m_fixture->openInFrame(m_area.get());
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);

    for (const QString &address : completed)
        fake->completeLoad(address, QStringLiteral("Title"));
    QCOMPARE(historyOf(window), history);
    QCOMPARE(addressBox(window)->currentText(), completed.last());
    QCOMPARE(addressBox(window)->currentIndex(), 0);
    QVERIFY(!window->navigationHold());
}

void TestAddressBox::typedTextOfAnotherCaseSelectsNothing_data()
{
    QTest::addColumn<bool>("leaveInsteadOfEnter");
    QTest::newRow("Enter") << false;
    QTest::newRow("leaving the box") << true;
}

// The list holds one spelling; typing the other and pressing Enter (or leaving the box)
// keeps what was typed and navigates, if at all, to exactly that.
void TestAddressBox::typedTextOfAnotherCaseSelectsNothing()
{
    QFETCH(bool, leaveInsteadOfEnter);
    const QString listed = QStringLiteral("http://a.example/Page");
    const QString typed = QStringLiteral("http://a.example/page");
    frmBrowser *window = openWindow({QStringLiteral("http://b.example/"), listed});
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    QSignalSpy activated(addressBox(window), &QComboBox::activated);

    addressBox(window)->lineEdit()->selectAll();
    QTest::keyClicks(addressBox(window), typed);
    if (leaveInsteadOfEnter)
        window->browser()->setFocus();
    else
        QTest::keyClick(addressBox(window), Qt::Key_Return);

    QCOMPARE(activated.size(), 0);
    QCOMPARE(addressBox(window)->currentText(), typed);
    QCOMPARE(addressBox(window)->currentIndex(), 0);
    QCOMPARE(fake->navigatedAddresses(), leaveInsteadOfEnter ? QStringList() : QStringList{typed});

    fake->completeLoad(typed, QStringLiteral("Page"));
    QCOMPARE(historyOf(window), (QStringList{typed, QStringLiteral("http://b.example/"), listed}));
}

void TestAddressBox::pickedEntryIsNavigated_data()
{
    QTest::addColumn<QString>("typed");      // typed into the box first, if not empty
    QTest::addColumn<QList<int>>("keys");   // arrow keys pressed; none: picked with the mouse
    QTest::addColumn<int>("picked");         // the entry picked; -1: none
    QTest::addColumn<QString>("navigated");

    const QList<int> none;
    QTest::newRow("top entry with the mouse") << QString() << none << 0 << "http://a.example/";
    QTest::newRow("last entry with the mouse") << QString() << none << 2 << "http://c.example/";
    QTest::newRow("Down onto the next entry") << QString() << QList<int>{Qt::Key_Down} << 1 << "http://b.example/";
    QTest::newRow("Down twice") << QString() << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2 << "http://c.example/";
    QTest::newRow("Up at the top") << QString() << QList<int>{Qt::Key_Up} << -1 << QString();
    QTest::newRow("Down after typing lands on the top entry")
            << "typed" << QList<int>{Qt::Key_Down} << 0 << "http://a.example/";
    QTest::newRow("Up after typing lands on the top entry")
            << "typed" << QList<int>{Qt::Key_Up} << 0 << "http://a.example/";
    QTest::newRow("top entry with the mouse after typing") << "typed" << none << 0 << "http://a.example/";
}

// A list entry the user picks is navigated to at once, the top entry again too.
void TestAddressBox::pickedEntryIsNavigated()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(int, picked);
    QFETCH(QString, navigated);
    frmBrowser *window = openWindow(
            {QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/"), QStringLiteral("http://c.example/")});
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    QComboBox *box = addressBox(window);
    if (!typed.isEmpty()) {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, typed);
    }

    if (keys.isEmpty()) {
        box->showPopup();
        QAbstractItemView *list = box->view();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex entry = box->model()->index(picked, 0);
        list->scrollTo(entry);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
        QTRY_VERIFY(!list->isVisible());
    } else {
        for (int key : std::as_const(keys))
            QTest::keyClick(box, Qt::Key(key));
    }

    if (picked < 0) {
        QCOMPARE(fake->callCount(FakeWebBrowser::OpNavigate), 0);
        waitQuietPeriod();
        QVERIFY(window->windowTitle() != BusyCaption);
        return;
    }
    QCOMPARE(box->currentIndex(), picked);
    QCOMPARE(box->currentText(), navigated);
    // Each step onto an entry navigates there.
    QCOMPARE(fake->callCount(FakeWebBrowser::OpNavigate), keys.isEmpty() ? 1 : int(keys.size()));
    QCOMPARE(fake->navigatedAddresses().constLast(), navigated);
    QTRY_COMPARE(window->windowTitle(), BusyCaption);
}

// While a completed navigation rewrites the history, the click that setting the list
// index stands for, and any request that tests the hold flag, navigate nowhere; a
// request that does not test it still goes through.
void TestAddressBox::rewriteHoldsNavigationRequests()
{
    frmBrowser *window = openWindow({QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/")});
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    QList<bool> heldDuringRewrite;
    connect(addressBox(window), &QComboBox::currentIndexChanged, window, [&] {
        heldDuringRewrite.append(window->navigationHold());
        window->cboAddress_Click();
        window->navigationRequest(QStringLiteral("http://held.example/"), frmBrowser::TestHoldFlag);
    });

    fake->emitNavigateComplete(QStringLiteral("http://b.example/"));
    QVERIFY(!heldDuringRewrite.isEmpty());
    QVERIFY(!heldDuringRewrite.contains(false));
    QCOMPARE(fake->callCount(FakeWebBrowser::OpNavigate), 0);
    QVERIFY(!window->navigationHold());
    // Nor did the busy timer start.
    waitQuietPeriod();
    QVERIFY(window->windowTitle() != BusyCaption);
    QCOMPARE(historyOf(window), (QStringList{QStringLiteral("http://b.example/"), QStringLiteral("http://a.example/")}));

    disconnect(addressBox(window), &QComboBox::currentIndexChanged, window, nullptr);
    connect(addressBox(window), &QComboBox::currentIndexChanged, window, [&] {
        window->navigationRequest(QStringLiteral("http://home.example/"), {});
    });
    fake->emitNavigateComplete(QStringLiteral("http://c.example/"));
    QVERIFY(!fake->navigatedAddresses().isEmpty());
    QCOMPARE(fake->navigatedAddresses().toList().removeAll(QStringLiteral("http://home.example/")),
             fake->navigatedAddresses().size());

    // Once the rewrite is over, requests go through again.
    fake->clearCalls();
    window->navigationRequest(QStringLiteral("http://after.example/"), frmBrowser::TestHoldFlag);
    QCOMPARE(fake->navigatedAddresses(), QStringList{QStringLiteral("http://after.example/")});
}

void TestAddressBox::firstClickSelectsWholeAddress_data()
{
    QTest::addColumn<bool>("drag"); // the first press drags over the text's start

    QTest::newRow("click") << false;
    QTest::newRow("drag keeps its selection") << true;
}

// A click into a box without the focus selects the whole address, so that typing replaces
// it; a second click places the cursor where it lands. A drag selects what it covers.
void TestAddressBox::firstClickSelectsWholeAddress()
{
    QFETCH(bool, drag);
    const QString visited = QStringLiteral("http://visited.example/article.html");
    frmBrowser *window = openWindow({visited});
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    QLineEdit *field = addressBox(window)->lineEdit();
    addressBox(window)->clearFocus();
    QVERIFY(!field->hasFocus());
    QCOMPARE(field->text(), visited);
    // Inside the text, halfway along it.
    const QPoint middle(field->fontMetrics().horizontalAdvance(visited.left(visited.size() / 2)), field->height() / 2);
    const QPoint start(1, field->height() / 2);

    if (drag) {
        QTest::mousePress(field, Qt::LeftButton, {}, middle);
        QMouseEvent move(QEvent::MouseMove, QPointF(start), field->mapToGlobal(QPointF(start)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move);
        QTest::mouseRelease(field, Qt::LeftButton, {}, start);
        QVERIFY(field->hasFocus());
        QVERIFY(field->hasSelectedText());
        QCOMPARE(field->selectionStart(), 0);
        QVERIFY(field->selectedText().size() < visited.size());
        QVERIFY(visited.startsWith(field->selectedText()));
        return;
    }

    QTest::mouseClick(field, Qt::LeftButton, {}, middle);
    QVERIFY(field->hasFocus());
    QCOMPARE(field->selectedText(), visited);
    QTest::keyClicks(addressBox(window), QStringLiteral("weather"));
    QCOMPARE(field->text(), QStringLiteral("weather"));

    // The box has the focus now: the click only moves the cursor.
    QTest::mouseClick(field, Qt::LeftButton, {}, start);
    QVERIFY(!field->hasSelectedText());
    QCOMPARE(field->cursorPosition(), 0);
    QTest::keyClicks(addressBox(window), QStringLiteral("sunny "));
    QCOMPARE(field->text(), QStringLiteral("sunny weather"));

    // Away and back: the first click selects again.
    addressBox(window)->clearFocus();
    QTest::mouseClick(field, Qt::LeftButton, {}, middle);
    QCOMPARE(field->selectedText(), QStringLiteral("sunny weather"));
    QTest::keyClick(addressBox(window), Qt::Key_Return);
    QCOMPARE(fake->navigatedAddresses(), QStringList{QStringLiteral("sunny weather")});
}

QTEST_MAIN(TestAddressBox)
#include "tst_addressbox.moc"
