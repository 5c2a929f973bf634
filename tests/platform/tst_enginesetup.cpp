#include "platform/enginesetup.h"

#include <QTest>

// What the program decides for the web engine before it starts.
class TestEngineSetup : public QObject
{
    Q_OBJECT
private slots:
    void webAccessibility_data();
    void webAccessibility();
};

void TestEngineSetup::webAccessibility_data()
{
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected"); // empty: the variable is removed

    QTest::newRow("not set: on") << false << QByteArray() << QByteArray("1");
    QTest::newRow("user's 1") << true << QByteArray("1") << QByteArray("1");
    QTest::newRow("set but empty: on, as the engine reads it") << true << QByteArray() << QByteArray("1");
    QTest::newRow("user's 0: off") << true << QByteArray("0") << QByteArray();
    QTest::newRow("user's 0 with blanks: off") << true << QByteArray(" 0\n") << QByteArray();
}

void TestEngineSetup::webAccessibility()
{
    QFETCH(bool, isSet);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(EngineSetup::webAccessibilityVariable(isSet, value), expected);
}

QTEST_GUILESS_MAIN(TestEngineSetup)
#include "tst_enginesetup.moc"
