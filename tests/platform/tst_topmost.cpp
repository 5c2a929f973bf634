/*
 * Checks that a widget is brought to the front in the way its place allows. A top-level window
 * gets the stay-on-top flag and keeps its size and visibility, while a window inside an MDI area
 * is raised among its siblings and neither it nor the frame gets the flag.
 */
#include "platform/topmost.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>
#include <QtTest>

class TestTopmost : public QObject
{
    Q_OBJECT

private slots:
    void topLevelWindowStaysOnTop_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("alreadyTopmost");
        QTest::newRow("shown") << true << false;
        QTest::newRow("not shown yet") << false << false;
        QTest::newRow("shown, already topmost") << true << true;
    }
    void topLevelWindowStaysOnTop()
    {
        QFETCH(bool, shown);
        QFETCH(bool, alreadyTopmost);
        // The third row starts with the flag already set, so applying it again must change nothing
        // that is checked.
        QWidget window(nullptr, alreadyTopmost ? Qt::WindowStaysOnTopHint : Qt::WindowFlags());
        window.setGeometry(40, 50, 300, 200);
        if (shown) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        Topmost::apply(&window);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window.isWindow());
        // Qt hides a widget when its window flags change, so a shown window has to be shown again,
        // and a hidden one must stay hidden.
        QCOMPARE(window.isVisible(), shown);
        QCOMPARE(window.size(), QSize(300, 200));
    }

    void childWindowIsOnlyRaised_data()
    {
        QTest::addColumn<bool>("applyToContent"); // the form inside the sub-window, or the sub-window
        QTest::newRow("form in a sub-window") << true;
        QTest::newRow("the sub-window itself") << false;
    }
    void childWindowIsOnlyRaised()
    {
        QFETCH(bool, applyToContent);
        QMainWindow frame;
        auto *area = new QMdiArea;
        frame.setCentralWidget(area);
        auto *help = new QTextEdit;
        QMdiSubWindow *helpWindow = area->addSubWindow(help);
        QMdiSubWindow *browser = area->addSubWindow(new QTextEdit);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The other sub-window goes on top first; otherwise the check after apply could pass
        // without any raising. StackingOrder lists the topmost window last.
        browser->raise();
        QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), browser);

        Topmost::apply(applyToContent ? static_cast<QWidget *>(help) : helpWindow);
        QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), helpWindow);
        QVERIFY(!(helpWindow->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(help->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(frame.windowFlags() & Qt::WindowStaysOnTopHint));
        // Setting window flags on the form could have torn it out of its sub-window.
        QCOMPARE(help->parentWidget(), helpWindow);
        QVERIFY(help->isVisible() && helpWindow->isVisible());
    }
};

QTEST_MAIN(TestTopmost)
#include "tst_topmost.moc"
