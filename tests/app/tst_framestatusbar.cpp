/*
 * Builds the status bar on its own, mostly without a main window, and reads its seven panels as
 * labels through panel(), numbered from 1. Lock keys are not pressed: the cases emit the changed
 * signal of the LockKeys object that the bar was given, and judge a panel by bold type, text
 * colour and accessible name. The two static clock helpers are checked by tables, and the case for
 * the live clock uses them again as its yardstick.
 */
#include "app/framestatusbar.h"
#include "platform/twips.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

class TestFrameStatusBar : public QObject
{
    Q_OBJECT
private slots:
    void panels();
    void panelsHoldTheirTextAtTheDesktopsFont_data();
    void panelsHoldTheirTextAtTheDesktopsFont();
    void keyPanelFollowsKeyState_data();
    void keyPanelFollowsKeyState();
    void keyPanelsStartFromCurrentState();
    void clockShowsSystemTimeAndDate();
    void withoutSeconds_data();
    void withoutSeconds();
    void clockWakesAtMinuteBoundary_data();
    void clockWakesAtMinuteBoundary();
    void messageGivenBeforeShownHidesThePanels();

private:
    // Off is drawn in the disabled text colour, yet the panel stays enabled, so that a screen
    // reader does not read it as unavailable.
    static bool dimmed(const QLabel *panel)
    {
        // Compares the colour the panel draws with in its normal state against its own disabled
        // colour. This can tell on from off only where the palette keeps the two colours apart.
        const QPalette &palette = panel->palette();
        return palette.color(QPalette::Active, QPalette::WindowText)
               == palette.color(QPalette::Disabled, QPalette::WindowText);
    }
    static bool looksOn(const QLabel *panel)
    {
        // All three signs are needed together: a bold panel that is still dimmed counts as neither
        // on nor off.
        return panel->font().bold() && !dimmed(panel) && panel->isEnabled();
    }
    static bool looksOff(const QLabel *panel)
    {
        return !panel->font().bold() && dimmed(panel) && panel->isEnabled();
    }
};

void TestFrameStatusBar::panels()
{
    // Declared before the bar, so it is destroyed after it; the bar works with a pointer to this
    // object.
    LockKeys keys;
    FrameStatusBar bar(&keys);
    QCOMPARE(bar.objectName(), QStringLiteral("StatusBar1"));
    // Only five texts are fixed. The last two panels show the time and the date, so their text is
    // left to the clock's own case.
    const char *texts[] = {"Ready", "CAPS", "NUM", "INS", "SCRL"};
    // In twips, 1440 to the inch: with 15 twips to a pixel the first panel is about 213 pixels
    // wide and the others 96.
    const int widths[] = {3200, 1440, 1440, 1440, 1440, 1440, 1440};
    for (int number = 1; number <= 7; ++number) {
        QLabel *panel = bar.panel(number);
        QVERIFY(panel);
        if (number <= 5)
            QCOMPARE(panel->text(), QString::fromLatin1(texts[number - 1]));
        QCOMPARE(panel->width(), Twips::toPixelsX(widths[number - 1]));
    }
    // Numbers just outside 1 to 7 give a null pointer.
    QVERIFY(!bar.panel(0));
    QVERIFY(!bar.panel(8));

    bar.resize(1200, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Left to right in the table's order.
    for (int number = 1; number < 7; ++number)
        QVERIFY(bar.panel(number)->geometry().right() < bar.panel(number + 1)->geometry().left());
    QVERIFY(bar.height() >= Twips::toPixelsY(255));

    // A narrow bar cuts the panels off at its edge; it does not squeeze them.
    bar.setMinimumWidth(0);
    // The seven widths add up to 3200 + 6 * 1440 = 11840 twips, about 789 pixels at 15 twips each,
    // so at 200 pixels not even the first panel fits whole.
    bar.resize(200, bar.height());
    QTRY_COMPARE(bar.width(), 200);
    for (int number = 1; number <= 7; ++number)
        QCOMPARE(bar.panel(number)->width(), Twips::toPixelsX(widths[number - 1]));
    // A larger minimum would be passed on to the window around the bar and stop the user from
    // making it narrow.
    QVERIFY(bar.minimumSizeHint().width() < 200);
}

void TestFrameStatusBar::panelsHoldTheirTextAtTheDesktopsFont_data()
{
    // The small size checks that the designed width stays the lower limit, the larger ones that
    // the panels grow with their text.
    QTest::addColumn<double>("pointSize");
    QTest::newRow("small") << 6.0;
    QTest::newRow("large (qt6ct's default is 12)") << 14.0;
    QTest::newRow("very large") << 24.0;
}

// Every panel shows all of its text (bold: the key panels turn bold) and never becomes
// narrower than its design, whether the font is set before or after the bar is made.
void TestFrameStatusBar::panelsHoldTheirTextAtTheDesktopsFont()
{
    QFETCH(double, pointSize);
    const int widths[] = {3200, 1440, 1440, 1440, 1440, 1440, 1440};
    // Measures in bold even if the panel is not bold now, since a key going on must not cut its
    // text. The contents rectangle leaves out the label's frame, which is no room for text.
    const auto holdsItsText = [](const QLabel *panel) {
        QFont font = panel->font();
        font.setBold(true);
        return panel->contentsRect().width() >= QFontMetrics(font).horizontalAdvance(panel->text());
    };
    // The application font is shared by the whole process, so it is kept here and put back at the
    // end for the cases that follow.
    const QFont original = QApplication::font();
    QFont font = original;
    font.setPointSizeF(pointSize);

    LockKeys keys;
    // This bar has to learn of the new font while it exists; the other one is made with it already
    // set.
    FrameStatusBar before(&keys);
    QApplication::setFont(font);
    FrameStatusBar after(&keys);
    for (FrameStatusBar *bar : {&before, &after}) {
        bar->resize(2000, 60);
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar));
        // An empty text needs no width and would pass the check below without showing anything.
        QVERIFY(!bar->panel(FrameStatusBar::DatePanel)->text().isEmpty());
        for (int number = 1; number <= 7; ++number) {
            const QLabel *panel = bar->panel(number);
            QVERIFY2(holdsItsText(panel), qPrintable(panel->text()));
            QVERIFY(panel->width() >= Twips::toPixelsX(widths[number - 1]));
            QVERIFY(panel->height() >= QFontMetrics(panel->font()).height());
        }
        for (int number = 1; number < 7; ++number)
            QVERIFY(bar->panel(number)->geometry().right() < bar->panel(number + 1)->geometry().left());
    }
    QApplication::setFont(original);
}

void TestFrameStatusBar::keyPanelFollowsKeyState_data()
{
    QTest::addColumn<LockKeys::Key>("key");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("spoken"); // the key, as a screen reader names the panel
    QTest::newRow("caps") << LockKeys::Caps << 2 << "Caps Lock";
    QTest::newRow("num") << LockKeys::Num << 3 << "Num Lock";
    QTest::newRow("insert") << LockKeys::Insert << 4 << "Insert";
    QTest::newRow("scroll") << LockKeys::Scroll << 5 << "Scroll Lock";
}

void TestFrameStatusBar::keyPanelFollowsKeyState()
{
    QFETCH(LockKeys::Key, key);
    QFETCH(int, number);
    QFETCH(QString, spoken);
    LockKeys keys;
    FrameStatusBar bar(&keys);
    // The real state of the other keys depends on the machine, so it is noted instead of assumed.
    // Panel 2 is at index 0, panel 5 at index 3.
    QList<bool> othersBefore;
    for (int other = 2; other <= 5; ++other)
        othersBefore.append(dimmed(bar.panel(other)));

    // Stands in for a key press, so the result does not depend on the keyboard of the machine.
    emit keys.changed(key, true);
    QVERIFY(looksOn(bar.panel(number)));
    QCOMPARE(bar.panel(number)->accessibleName(), spoken + QStringLiteral(" on"));
    for (int other = 2; other <= 5; ++other) {
        if (other != number)
            QCOMPARE(dimmed(bar.panel(other)), othersBefore.at(other - 2));
    }
    emit keys.changed(key, false);
    QVERIFY(looksOff(bar.panel(number)));
    QCOMPARE(bar.panel(number)->accessibleName(), spoken + QStringLiteral(" off"));
    // Dimmed, not blanked: the key's name stays.
    QVERIFY(!bar.panel(number)->text().isEmpty());
    // If the key was on from the start, the first signal changed nothing to see; going off and on
    // again shows the change in both directions.
    emit keys.changed(key, true);
    QVERIFY(looksOn(bar.panel(number)));
}

void TestFrameStatusBar::keyPanelsStartFromCurrentState()
{
    LockKeys keys;
    const QList<QPair<LockKeys::Key, int>> panels = {
        {LockKeys::Caps, 2}, {LockKeys::Num, 3}, {LockKeys::Insert, 4}, {LockKeys::Scroll, 5}};
    FrameStatusBar bar(&keys);
    // No fixed state is expected: each panel must agree with what LockKeys reports for the machine
    // at this moment.
    for (const auto &[key, number] : panels)
        QCOMPARE(looksOn(bar.panel(number)), keys.isOn(key));
}

void TestFrameStatusBar::clockShowsSystemTimeAndDate()
{
    // The bar reads the clock somewhere between these two moments. If the minute or the day
    // changes in between, as from 10:59 to 11:00, either text is accepted.
    const QDateTime before = QDateTime::currentDateTime();
    LockKeys keys;
    FrameStatusBar bar(&keys);
    const QDateTime after = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QString format = FrameStatusBar::withoutSeconds(locale.timeFormat(QLocale::ShortFormat));
    QVERIFY(!format.contains(QLatin1Char('s')));
    const QStringList times = {locale.toString(before.time(), format), locale.toString(after.time(), format)};
    const QStringList dates = {locale.toString(before.date(), QLocale::ShortFormat),
                               locale.toString(after.date(), QLocale::ShortFormat)};
    const QString time = bar.panel(FrameStatusBar::TimePanel)->text();
    const QString date = bar.panel(FrameStatusBar::DatePanel)->text();
    QVERIFY2(times.contains(time), qPrintable(time));
    QVERIFY2(dates.contains(date), qPrintable(date));

    QTimer *clock = bar.clockTimer();
    QVERIFY(clock->isActive());
    // Each wait has a different length, so the timer must be set anew every time. A repeating one
    // would keep its first interval, such as 29.5 seconds, and miss the minute change.
    QVERIFY(clock->isSingleShot());
    const int remaining = clock->remainingTime();
    QVERIFY(remaining > 0);
    // The bar set its timer after `before` was taken, and within one minute a later start means a
    // shorter wait.
    QVERIFY2(remaining <= FrameStatusBar::msecsToNextMinute(before.time()), qPrintable(QString::number(remaining)));
}

void TestFrameStatusBar::withoutSeconds_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("24 hours") << "HH:mm:ss" << "HH:mm";
    QTest::newRow("12 hours") << "h:mm:ss AP" << "h:mm AP";
    QTest::newRow("dots") << "HH.mm.ss" << "HH.mm";
    // The fraction goes together with the seconds, and so does the dot between them.
    QTest::newRow("milliseconds") << "H:mm:ss.zzz" << "H:mm";
    QTest::newRow("no seconds") << "h:mm ap" << "h:mm ap";
    // The s after the closing quote is a seconds field and is removed, while the quoted word stays
    // as it is.
    QTest::newRow("quoted text kept") << "HH:mm:ss 'Uhr's" << "HH:mm 'Uhr'";
    // With nothing in front of the seconds, the separator behind them has to go instead.
    QTest::newRow("seconds first") << "ss:mm" << "mm";
}

void TestFrameStatusBar::withoutSeconds()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(FrameStatusBar::withoutSeconds(format), expected);
}

void TestFrameStatusBar::clockWakesAtMinuteBoundary_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    // Exactly on the minute the wait is a whole minute, not zero, which would wake the clock again
    // at once. Up to 100 ms more is allowed.
    QTest::newRow("on the minute") << QTime(12, 0, 0, 0) << 60000 << 60100;
    QTest::newRow("half way") << QTime(12, 0, 30, 500) << 29500 << 29600;
    QTest::newRow("just before") << QTime(23, 59, 59, 999) << 1 << 100;
}

void TestFrameStatusBar::clockWakesAtMinuteBoundary()
{
    QFETCH(QTime, now);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    const int wait = FrameStatusBar::msecsToNextMinute(now);
    QVERIFY2(wait >= lowest && wait <= highest, qPrintable(QString::number(wait)));
    // Waking after that wait lands in the next minute.
    const QTime woken = now.addMSecs(wait);
    // QTime wraps at midnight: 23:59:59.999 plus 1 ms is 00:00, so the minute goes from 59 to 0
    // and the check holds there too.
    QVERIFY(woken.minute() != now.minute());
}

// A message given while the frame is not yet on screen (the restored session's notice at
// start-up) is shown alone, not drawn over the first panel; the panels come back after it.
void TestFrameStatusBar::messageGivenBeforeShownHidesThePanels()
{
    LockKeys keys;
    QMainWindow frame;
    // The main window takes ownership of the bar and deletes it. As `keys` is declared before the
    // window, it is still there when that happens.
    auto *bar = new FrameStatusBar(&keys);
    frame.setStatusBar(bar);
    bar->showMessage(QStringLiteral("2 windows came back from the last session."));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(!bar->panel(FrameStatusBar::StatusPanel)->isVisible());
    // Ending the message must bring the panels back without any further call.
    bar->clearMessage();
    QVERIFY(bar->panel(FrameStatusBar::StatusPanel)->isVisible());
    QCOMPARE(bar->panel(FrameStatusBar::StatusPanel)->text(), QStringLiteral("Ready"));
}

QTEST_MAIN(TestFrameStatusBar)
#include "tst_framestatusbar.moc"
