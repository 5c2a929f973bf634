/*
 * Checks the conversion of Windows file dialog filters, with description and patterns separated by
 * bars, into Qt's form, where the entries are separated by ";;" and the patterns by blanks.
 */
#include "components/commondialog.h"

#include <QTest>

class TestCommonDialog : public QObject
{
    Q_OBJECT
private slots:
    void toQtFilter_data();
    void toQtFilter();
};

void TestCommonDialog::toQtFilter_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("qt");
    // "*.*" has to become "*", since in Qt's pattern it would miss names without a dot.
    QTest::newRow("run command") << "Programs |*.exe|Batch |*.bat|All Files |*.*"
                                 << "Programs (*.exe);;Batch (*.bat);;All Files (*)";
    QTest::newRow("several patterns") << "Web Pages|*.htm;*.html" << "Web Pages (*.htm *.html)";
    // The bar at the end must not add an empty entry.
    QTest::newRow("blank around patterns") << "Pages | *.htm ; *.html |" << "Pages (*.htm *.html)";
    QTest::newRow("star dot star among others") << "Any|*.txt;*.*" << "Any (*.txt *)";
    QTest::newRow("description without pattern dropped") << "Programs |" << "";
    QTest::newRow("empty") << "" << "";
}

void TestCommonDialog::toQtFilter()
{
    QFETCH(QString, windows);
    QFETCH(QString, qt);
    QCOMPARE(CommonDialog::toQtFilter(windows), qt);
}

QTEST_MAIN(TestCommonDialog)
#include "tst_commondialog.moc"
