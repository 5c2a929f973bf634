/*
 * Checks how a start is decided from its arguments: run, show help, show the version or refuse. A
 * table feeds argument lists to CommandLine::decide(), and one test body compares the resulting
 * action and, for a refusal, its message. The other tests look at the texts: a refusal that stays
 * short, the usage text and the version text. Input goes in as parameters and results come back as
 * values, so the tests need neither a window nor a child process.
 */
#include "platform/commandline.h"

#include <QtTest>

// QTest stores table cells by their metatype, so the enum needs one before addColumn and QFETCH
// can use it.
Q_DECLARE_METATYPE(CommandLine::Action)

// What a start does with its command line, before anything shows.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    // QTest does not run a slot ending in _data as a test; it calls it to fill the table for the
    // slot of the same name without that ending. Rename both together.
    void decide_data();
    void decide();
    void longOptionIsShortenedInItsRefusal();
    void usageNamesEveryOption();
    void versionNamesProgramQtAndEngine();
};

void TestCommandLine::decide_data()
{
    using A = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<A>("action");
    QTest::addColumn<QString>("refused"); // the argument the refusal names

    QTest::newRow("nothing") << QStringList{} << A::Run << QString();
    QTest::newRow("addresses") << QStringList{"https://example.com/", "page.html"} << A::Run << QString();
    QTest::newRow("--help") << QStringList{"--help"} << A::Help << QString();
    QTest::newRow("-h") << QStringList{"-h"} << A::Help << QString();
    QTest::newRow("--version") << QStringList{"--version"} << A::Version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << A::Version << QString();
    QTest::newRow("help after an address") << QStringList{"example.com", "--help"} << A::Help << QString();
    QTest::newRow("unknown option") << QStringList{"--bogus-option"} << A::Refuse << QString("--bogus-option");
    QTest::newRow("unknown short option") << QStringList{"-x"} << A::Refuse << QString("-x");
    QTest::newRow("first decides: unknown before help")
            << QStringList{"--bogus", "--help"} << A::Refuse << QString("--bogus");
    QTest::newRow("first decides: help before unknown") << QStringList{"--help", "--bogus"} << A::Help << QString();
    // The whole argument is refused and quoted, value included, so an option must match exactly to
    // count as help.
    QTest::newRow("help with a value is no help") << QStringList{"--help=yes"} << A::Refuse << QString("--help=yes");
    QTest::newRow("engine switch") << QStringList{"--disable-web-security"} << A::Refuse
                                   << QString("--disable-web-security");
    QTest::newRow("engine arguments") << QStringList{"--webEngineArgs", "--no-sandbox"} << A::Refuse
                                      << QString("--webEngineArgs");
    // After "--" even "--help" and "-v" lose their meaning, which lets a page with such a name be
    // opened.
    QTest::newRow("after -- everything is an address")
            << QStringList{"--", "--help", "-v"} << A::Run << QString();
    QTest::newRow("a lone dash is an argument") << QStringList{"-"} << A::Run << QString();
    // "-style" takes the next argument as its value, so this "--help" is a style name and the
    // result is Run, not Help.
    QTest::newRow("Qt option with its value") << QStringList{"-style", "--help"} << A::Run << QString();
    // Only "offscreen" is swallowed as the value; "-v" after it is read as an option again.
    QTest::newRow("Qt option with two dashes") << QStringList{"--platform", "offscreen", "-v"} << A::Version
                                               << QString();
    QTest::newRow("Qt option joined with its value") << QStringList{"-style=Fusion"} << A::Run << QString();
    QTest::newRow("Qt option without value") << QStringList{"-reverse", "example.com"} << A::Run << QString();
    QTest::newRow("X11 display") << QStringList{"-display", ":1", "example.com"} << A::Run << QString();
    // One letter more than "-platform" makes it unknown, so Qt option names are compared whole.
    QTest::newRow("Qt option name as a prefix only") << QStringList{"-platforms"} << A::Refuse
                                                     << QString("-platforms");
}

void TestCommandLine::decide()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, refused);

    const CommandLine::Decision decision = CommandLine::decide(arguments);
    QCOMPARE(decision.action, action);
    if (action == CommandLine::Action::Refuse) {
        QVERIFY2(decision.refusal.startsWith(QStringLiteral("pellisto: ")), qPrintable(decision.refusal));
        // The quotes around the argument make the check exact: a message naming '--bogus-option'
        // would not pass for '--bogus'.
        QVERIFY2(decision.refusal.contains(QLatin1Char('\'') + refused + QLatin1Char('\'')),
                 qPrintable(decision.refusal));
        QVERIFY(!decision.refusal.contains(QLatin1Char('\n')));
    } else {
        QVERIFY(decision.refusal.isEmpty());
    }
}

void TestCommandLine::longOptionIsShortenedInItsRefusal()
{
    // 100002 characters go in and fewer than 200 may come out, so the refusal cannot quote the
    // argument in full.
    const QString option = QStringLiteral("--") + QString(100000, QLatin1Char('x'));
    const CommandLine::Decision decision = CommandLine::decide({option});
    QCOMPARE(decision.action, CommandLine::Action::Refuse);
    QVERIFY(decision.refusal.size() < 200);
}

void TestCommandLine::usageNamesEveryOption()
{
    const QString usage = CommandLine::usage();
    QVERIFY(usage.startsWith(QStringLiteral("Usage: pellisto ")));
    // The two blanks after "--" matter: a bare "--" would already be found inside "--help".
    for (const char *option : {"-h, --help", "-v, --version", "--  "})
        QVERIFY2(usage.contains(QLatin1String(option)), option);
    QVERIFY(usage.endsWith(QLatin1Char('\n')));
}

void TestCommandLine::versionNamesProgramQtAndEngine()
{
    // Skipping empty parts keeps a final line break from counting as a fourth line.
    const QStringList lines = CommandLine::version(QStringLiteral("Qt WebEngine 6.4.2 (Chromium 102.0)"))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(QRegularExpression(QStringLiteral("^Pellisto \\d+\\.\\d+\\.\\d+$")).match(lines.at(0)).hasMatch());
    // qVersion() is the Qt library loaded at run time, which can differ from the one compiled
    // against.
    QCOMPARE(lines.at(1), QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    QCOMPARE(lines.at(2), QStringLiteral("Qt WebEngine 6.4.2 (Chromium 102.0)"));
    // Without the engine module the line is left out rather than left blank.
    QCOMPARE(CommandLine::version({}).count(QLatin1Char('\n')), 2);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
