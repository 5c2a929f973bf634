/*
 * Table-driven checks of three EngineSetup functions that turn plain arguments into the value of
 * an environment variable or a string of engine switches. Qt Test runs each slot once per row of
 * the table that its _data partner fills, and the slot fetches the columns by name and compares
 * one return value. No engine is started and no variable of the process is read or set, because
 * the user's setting and the engine's behaviour arrive as arguments. The name and type given to
 * addColumn must match the QFETCH that reads it.
 */
#include "platform/enginesetup.h"

#include <QTest>

// What the program decides for the web engine before it starts.
class TestEngineSetup : public QObject
{
    Q_OBJECT
private slots:
    void webAccessibility_data();
    void webAccessibility();
    void rendererAccessibility_data();
    void rendererAccessibility();
    void processModel_data();
    void processModel();
};

void TestEngineSetup::webAccessibility_data()
{
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("engineOnByDefault"); // false: Qt 6.4's engine, on when set at all
    QTest::addColumn<QByteArray>("expected");    // empty: the variable is removed

    // The rows run for both kinds of engine; the suffix keeps their names distinct.
    for (const bool onByDefault : {false, true}) {
        const QByteArray engine = onByDefault ? " (engine on by default)" : " (engine on when set)";
        // An engine that is on as soon as the variable is set can be kept off only by removing it,
        // so off is empty there. An engine that is on by default has to be given "0".
        const QByteArray off = onByDefault ? QByteArray("0") : QByteArray();
        QTest::newRow("not set: on" + engine) << false << QByteArray() << onByDefault << QByteArray("1");
        QTest::newRow("user's 1" + engine) << true << QByteArray("1") << onByDefault << QByteArray("1");
        // The value is as empty as in the "not set" row, so isSet is what tells the two apart.
        // Both end as "1".
        QTest::newRow("set but empty: on, as 6.4 reads it" + engine)
                << true << QByteArray() << onByDefault << QByteArray("1");
        QTest::newRow("user's yes: on, as 6.4 reads it" + engine)
                << true << QByteArray("yes") << onByDefault << QByteArray("1");
        QTest::newRow("user's 0: off" + engine) << true << QByteArray("0") << onByDefault << off;
        // Blanks and line breaks around the value do not count: " 0\n" gives the same result as
        // "0".
        QTest::newRow("user's 0 with blanks: off" + engine) << true << QByteArray(" 0\n") << onByDefault << off;
    }
}

void TestEngineSetup::webAccessibility()
{
    QFETCH(bool, isSet);
    QFETCH(QByteArray, value);
    QFETCH(bool, engineOnByDefault);
    QFETCH(QByteArray, expected);
    QCOMPARE(EngineSetup::webAccessibilityVariable(isSet, value, engineOnByDefault), expected);
}

void TestEngineSetup::rendererAccessibility_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("engineNeedsSwitch");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray on("--force-renderer-accessibility");
    QTest::newRow("listening, engine needs it") << QByteArray() << true << true << on;
    // The forced switch comes first, then one blank, then the user's text unchanged.
    QTest::newRow("listening, user's switches kept after it")
            << QByteArray("--disable-gpu") << true << true << on + " --disable-gpu";
    QTest::newRow("nobody listening: nothing to build") << QByteArray("--disable-gpu") << false << true
                                                         << QByteArray("--disable-gpu");
    QTest::newRow("engine builds it itself (6.4)") << QByteArray() << true << false << QByteArray();
    // The switch is already in the user's text, so that text comes back as it is and not as the
    // switch written twice.
    QTest::newRow("user's own: not twice") << on << true << true << on;
    // The user's opposite switch outranks a listener: nothing is put before it.
    QTest::newRow("user turned it off: stays off") << QByteArray("--disable-renderer-accessibility") << true
                                                   << true << QByteArray("--disable-renderer-accessibility");
}

void TestEngineSetup::rendererAccessibility()
{
    QFETCH(QByteArray, user);
    QFETCH(bool, listening);
    QFETCH(bool, engineNeedsSwitch);
    QFETCH(QByteArray, expected);
    QCOMPARE(EngineSetup::rendererAccessibilityFlags(user, listening, engineNeedsSwitch), expected);
}

void TestEngineSetup::processModel_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray perSite("--process-per-site --site-per-process");
    QTest::newRow("none: per site") << QByteArray() << perSite;
    // Blanks count as no switches at all, so the result ends without a trailing separator.
    QTest::newRow("blanks only: per site") << QByteArray("  ") << perSite;
    QTest::newRow("user's other switches kept after it")
            << QByteArray("--disable-gpu --force-dark-mode") << perSite + " --disable-gpu --force-dark-mode";
    // Only the switch the user lacks is added: "--process-per-site" goes in front of the user's
    // "--site-per-process".
    QTest::newRow("user's site isolation: not twice, per site added")
            << QByteArray("--site-per-process")
            << QByteArray("--process-per-site --site-per-process");
    QTest::newRow("user's features turned off stay as they are")
            << QByteArray("--disable-features=SpareRendererForSitePerProcess,Foo --disable-gpu")
            << QByteArray("--process-per-site --site-per-process "
                          "--disable-features=SpareRendererForSitePerProcess,Foo --disable-gpu");
    QTest::newRow("user's isolation off wins") << QByteArray("--disable-site-isolation-trials")
                                               << QByteArray("--disable-site-isolation-trials");
    // Here "--site-per-process" is not added, unlike the row where the user gave that one alone: a
    // process model chosen by the user is left whole.
    QTest::newRow("user's per site: not twice") << QByteArray("--process-per-site") << QByteArray("--process-per-site");
    // The deciding switch stands second here, so the whole text has to be searched and not just
    // its start.
    QTest::newRow("user's single process wins") << QByteArray("--disable-gpu --single-process")
                                                << QByteArray("--disable-gpu --single-process");
    QTest::newRow("user's per tab wins") << QByteArray("--process-per-tab") << QByteArray("--process-per-tab");
    // This switch carries a value, so it has to be recognised with "=2" attached.
    QTest::newRow("user's process limit wins") << QByteArray("--renderer-process-limit=2")
                                               << QByteArray("--renderer-process-limit=2");
}

void TestEngineSetup::processModel()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, expected);
    QCOMPARE(EngineSetup::processModelFlags(user), expected);
}

QTEST_GUILESS_MAIN(TestEngineSetup)
#include "tst_enginesetup.moc"
