#include "app/emptyframehint.h"
#include "app/mdiworkspace.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

// The work area with no window shows a hint in its middle, gone while a window is open.
class TestEmptyFrameHint : public QObject
{
    Q_OBJECT
private slots:
    void shownOnlyWithoutWindows();
};

void TestEmptyFrameHint::shownOnlyWithoutWindows()
{
    MdiWorkspace area;
    area.resize(800, 600);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    auto *hint = area.findChild<EmptyFrameHint *>();
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    QVERIFY(hint->text().contains(QStringLiteral("File > New Browser")));
    QVERIFY(hint->text().contains(QStringLiteral("Help > Help Topics In HTML")));
    const QRect viewport = area.viewport()->rect();
    QVERIFY(viewport.contains(hint->geometry()));
    QVERIFY((hint->geometry().center() - viewport.center()).manhattanLength() <= 2);
    QVERIFY(hint->height() >= hint->heightForWidth(hint->width()));
    // It is no window: the work area lists none.
    QVERIFY(area.subWindowList().isEmpty());

    QPointer<QMdiSubWindow> first = area.addSubWindow(new QWidget);
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->show();
    QVERIFY(!hint->isVisible());
    QMdiSubWindow *second = area.addSubWindow(new QWidget);
    second->show();
    QVERIFY(first->close());
    QTRY_VERIFY(first.isNull());
    QVERIFY(!hint->isVisible());

    delete second;
    QVERIFY(hint->isVisible());
    // It follows the area's size.
    area.resize(500, 400);
    QTRY_VERIFY((hint->geometry().center() - area.viewport()->rect().center()).manhattanLength() <= 2);
}

QTEST_MAIN(TestEmptyFrameHint)
#include "tst_emptyframehint.moc"
