/*
 * Checks PageZoom's functions: the next larger and smaller step for a factor, and the status text
 * shown for it. Each data row holds one factor with its expected results, so steps() and
 * statusText() only compare.
 */
#include "components/webengine/pagezoom.h"

#include <QtTest>

// The steps of page zoom, without the engine.
class TestPageZoom : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void statusText_data();
    void statusText();
};

void TestPageZoom::steps_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("larger");
    QTest::addColumn<double>("smaller");

    QTest::newRow("normal") << 1.0 << 1.1 << 0.9;
    QTest::newRow("one step up") << 1.1 << 1.25 << 1.0;
    // A factor this near 1.25 counts as that step; taken literally, the next larger step would be
    // 1.25 itself and zooming in would seem to do nothing.
    QTest::newRow("as the engine reads back 1.25") << 1.2499999 << 1.5 << 1.1;
    QTest::newRow("between steps") << 1.3 << 1.5 << 1.25;
    QTest::newRow("top") << 3.0 << 3.0 << 2.5;
    QTest::newRow("bottom") << 0.5 << 0.67 << 0.5;
    QTest::newRow("above the top") << 4.0 << 3.0 << 3.0;
    QTest::newRow("below the bottom") << 0.25 << 0.5 << 0.5;
}

void TestPageZoom::steps()
{
    QFETCH(double, factor);
    QFETCH(double, larger);
    QFETCH(double, smaller);
    QCOMPARE(PageZoom::larger(factor), larger);
    QCOMPARE(PageZoom::smaller(factor), smaller);
}

void TestPageZoom::statusText_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("text");
    QTest::newRow("normal") << 1.0 << "Zoom: 100%";
    QTest::newRow("two thirds") << 0.67 << "Zoom: 67%";
    QTest::newRow("largest") << 3.0 << "Zoom: 300%";
    // 124.99999 has to be rounded, as cutting off the decimals would show 124%.
    QTest::newRow("read back from the engine") << 1.2499999 << "Zoom: 125%";
}

void TestPageZoom::statusText()
{
    QFETCH(double, factor);
    QFETCH(QString, text);
    QCOMPARE(PageZoom::statusText(factor), text);
}

QTEST_APPLESS_MAIN(TestPageZoom)
#include "tst_pagezoom.moc"
