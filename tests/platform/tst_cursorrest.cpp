#include "eventcounter.h"
#include "eventloopwait.h"
#include "platform/cursorrest.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QtTest>

namespace {
constexpr int RestMs = 300;
constexpr int FlashTime = 400;
// The quiet period sees a blink that would come (every half flash time) and a rest that
// would begin.
static_assert(QuietPeriodMs > FlashTime && QuietPeriodMs > RestMs);
} // namespace

// The text cursor stops blinking when the user leaves the keyboard and mouse alone, and
// blinks again as soon as they are used.
class TestCursorRest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void restsAndWakes_data();
    void restsAndWakes();
    void restingCursorPaintsNoMore();
    void desktopWithoutBlinking();

private:
    QWidget *m_window = nullptr;
    QLineEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

void TestCursorRest::init()
{
    QGuiApplication::styleHints()->setCursorFlashTime(FlashTime);
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    m_edit = new QLineEdit(QStringLiteral("http://www.example.com/"), m_window);
    m_other = new QLineEdit(m_window);
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_edit->setFocus();
}

void TestCursorRest::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestCursorRest::restsAndWakes_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("key") << "key";
    QTest::newRow("click") << "click";
    QTest::newRow("focus moved") << "focus";
    QTest::newRow("input method") << "input method";
}

void TestCursorRest::restsAndWakes()
{
    QFETCH(QString, input);
    CursorRest rest(RestMs);
    QVERIFY(!rest.isResting());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), FlashTime);
    QTRY_VERIFY(rest.isResting());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);

    if (input == QLatin1String("key")) {
        QTest::keyClick(m_edit, Qt::Key_A);
        QCOMPARE(m_edit->text(), QStringLiteral("http://www.example.com/a"));
    } else if (input == QLatin1String("click")) {
        QTest::mouseClick(m_edit, Qt::LeftButton);
    } else if (input == QLatin1String("focus")) {
        m_other->setFocus();
    } else {
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("ä"));
        QCoreApplication::sendEvent(m_edit, &event);
    }
    QVERIFY(!rest.isResting());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), FlashTime);
    // And rests again.
    QTRY_VERIFY(rest.isResting());
}

void TestCursorRest::restingCursorPaintsNoMore()
{
    EventCounter paints(m_edit, QEvent::Paint);
    {
        // Long enough for a few blinks first.
        CursorRest rest(3 * FlashTime);
        // Blinking: the box is repainted every half flash time.
        QTRY_VERIFY(paints.count >= 2);
        QTRY_VERIFY(rest.isResting());
        paints.count = 0;
        waitQuietPeriod(); // watch: no blink arrives
        QVERIFY2(paints.count <= 1, qPrintable(QString::number(paints.count)));

        QTest::keyClick(m_edit, Qt::Key_End);
        paints.count = 0;
        QTRY_VERIFY(paints.count >= 2);
        QTRY_VERIFY(rest.isResting());
    }
    // Gone, it leaves the cursor blinking.
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), FlashTime);
}

void TestCursorRest::desktopWithoutBlinking()
{
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    CursorRest rest(RestMs);
    QSignalSpy changes(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged);
    waitQuietPeriod(); // watch: nothing to rest
    QVERIFY(!rest.isResting());
    QTest::keyClick(m_edit, Qt::Key_A);
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    QCOMPARE(changes.count(), 0);
}

QTEST_MAIN(TestCursorRest)
#include "tst_cursorrest.moc"
