/*
 * Checks how EngineSwitches splits the program's arguments into those it keeps and those it
 * refuses, and the message it makes for the refused ones. Sorting reports kept arguments as
 * positions in the input and refused ones as text, so the test turns the positions back into
 * strings before it compares. The refused list is then passed on to refusal, which has to return
 * text exactly when something was refused. A separate test feeds refusal awkward arguments and
 * checks that the message stays short and on one line.
 */
#include "platform/engineswitches.h"

#include <QtTest>

// Which arguments of the program's command line are kept from the web engine.
class TestEngineSwitches : public QObject
{
    Q_OBJECT
private slots:
    void sort_data();
    void sort();
    void refusalIsOneLine();
};

void TestEngineSwitches::sort_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("refused");

    const QString page = QStringLiteral("http://example.com/");
    QTest::newRow("addresses only") << QStringList{page, "page.html"} << QStringList{page, "page.html"}
                                    << QStringList{};
    // From the mark on everything is refused, whatever it looks like: the same address is kept
    // before the mark and refused after it.
    QTest::newRow("engine arguments and all after")
            << QStringList{page, "--webEngineArgs", "--remote-debugging-port=9222", "--no-sandbox", page}
            << QStringList{page}
            << QStringList{"--webEngineArgs", "--remote-debugging-port=9222", "--no-sandbox", page};
    QTest::newRow("engine arguments in other letter case")
            << QStringList{"--WEBENGINEARGS", "--no-sandbox"} << QStringList{}
            << QStringList{"--WEBENGINEARGS", "--no-sandbox"};
    // "--" does not shield the mark, although it does shield other switches, as the row
    // "switch-like addresses after end of options" shows.
    QTest::newRow("engine arguments after end of options")
            << QStringList{"--", page, "--webEngineArgs", "--no-sandbox"} << QStringList{"--", page}
            << QStringList{"--webEngineArgs", "--no-sandbox"};
    // The mark counts even where Qt would take it as the window title, so "-qwindowtitle" is kept
    // without a value.
    QTest::newRow("engine arguments as the value of a Qt option")
            << QStringList{"-qwindowtitle", "--webEngineArgs", "--no-sandbox"} << QStringList{"-qwindowtitle"}
            << QStringList{"--webEngineArgs", "--no-sandbox"};
    // Without the mark each argument is judged by itself, so the address between two refused
    // switches is kept.
    QTest::newRow("engine switches without the mark")
            << QStringList{"--remote-debugging-port=9222", page, "--no-sandbox", "--disable-web-security"}
            << QStringList{page}
            << QStringList{"--remote-debugging-port=9222", "--no-sandbox", "--disable-web-security"};
    // The refused list holds the argument unaltered, line break included; only the message has to
    // be free of it.
    QTest::newRow("switch with a line break in its value")
            << QStringList{"--user-data-dir=/tmp/a\nb"} << QStringList{} << QStringList{"--user-data-dir=/tmp/a\nb"};
    QTest::newRow("Qt options with one dash")
            << QStringList{"-platform", "offscreen", "-style", "fusion", "-reverse", page}
            << QStringList{"-platform", "offscreen", "-style", "fusion", "-reverse", page} << QStringList{};
    // Both ways of giving a value are covered: as the next argument, which has to be kept along
    // with its option, and after "=".
    QTest::newRow("Qt options with two dashes")
            << QStringList{"--platform", "offscreen", "--style=fusion", "--qwindowgeometry", "640x480"}
            << QStringList{"--platform", "offscreen", "--style=fusion", "--qwindowgeometry", "640x480"}
            << QStringList{};
    QTest::newRow("program's own options") << QStringList{"--help", "--version"}
                                           << QStringList{"--help", "--version"} << QStringList{};
    QTest::newRow("switch-like addresses after end of options")
            << QStringList{"--", "--no-sandbox"} << QStringList{"--", "--no-sandbox"} << QStringList{};
    QTest::newRow("lone dashes") << QStringList{"-", "--"} << QStringList{"-", "--"} << QStringList{};
    QTest::newRow("nothing") << QStringList{} << QStringList{} << QStringList{};
}

void TestEngineSwitches::sort()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, refused);

    const EngineSwitches::Sorting sorting = EngineSwitches::sort(arguments);
    QStringList keptArguments;
    // Positions and not texts are returned, so two equal arguments stay distinct. The order is
    // compared too.
    for (int position : sorting.kept)
        keptArguments << arguments.at(position);
    QCOMPARE(keptArguments, kept);
    QCOMPARE(sorting.refused, refused);
    QCOMPARE(EngineSwitches::refusal(sorting.refused).isEmpty(), refused.isEmpty());
}

void TestEngineSwitches::refusalIsOneLine()
{
    // The input has both kinds of line break and an argument of more than 100000 characters, so
    // the message can meet the limit of 400 only by shortening what it quotes.
    const QString line = EngineSwitches::refusal(
            {"--webEngineArgs", "--user-data-dir=/a\nb\rc", "--x=" + QString(100000, QLatin1Char('y'))});
    QVERIFY(line.startsWith(QLatin1String("pellisto: ")));
    QVERIFY(line.contains(QLatin1String("--webEngineArgs")));
    QVERIFY(line.contains(QLatin1String("QTWEBENGINE_CHROMIUM_FLAGS")));
    QVERIFY(!line.contains(QLatin1Char('\n')));
    QVERIFY(!line.contains(QLatin1Char('\r')));
    QVERIFY(line.size() < 400);
}

QTEST_GUILESS_MAIN(TestEngineSwitches)
#include "tst_engineswitches.moc"
