/*
 * Checks VoiceChoice::pick() against a fixed list of engine languages. Each row gives a page
 * language and a user locale, and pick() compares the name of the locale chosen with the one
 * expected.
 */
#include "components/voicechoice.h"

#include <QtTest>

namespace {
// The order counts: "en-AU" has no exact entry and is expected to give en_US, the first English
// one.
const QList<QLocale> Locales = {
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::Italian, QLocale::Italy),
};
} // namespace

// Which language reads a page: the page's, else the user's, among the engine's languages.
class TestVoiceChoice : public QObject
{
    Q_OBJECT
private slots:
    void pick_data();
    void pick();
};

void TestVoiceChoice::pick_data()
{
    QTest::addColumn<QString>("pageLanguage");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("locale");

    QTest::newRow("page language") << "de" << "en_US" << "de_DE";
    QTest::newRow("page language and region") << "en-GB" << "de_DE" << "en_GB";
    QTest::newRow("page region the engine lacks") << "en-AU" << "de_DE" << "en_US";
    QTest::newRow("page language with underscore") << "it_IT" << "en_US" << "it_IT";
    // French is not in the list, so the user's de_DE is taken.
    QTest::newRow("page language the engine lacks: the user's") << "fr" << "de_DE" << "de_DE";
    QTest::newRow("no page language: the user's") << "" << "en_GB" << "en_GB";
    QTest::newRow("page language nobody knows") << "xx-nonsense" << "it_IT" << "it_IT";
    // Neither French nor Japanese is in the list; the answer is then the C locale, whose name is
    // "C".
    QTest::newRow("neither: the engine's default") << "fr" << "ja_JP" << "C";
    QTest::newRow("C locale user") << "" << "C" << "C";
}

void TestVoiceChoice::pick()
{
    QFETCH(QString, pageLanguage);
    QFETCH(QString, user);
    QFETCH(QString, locale);
    QCOMPARE(VoiceChoice::pick(Locales, pageLanguage, QLocale(user)).name(), locale);
}

QTEST_GUILESS_MAIN(TestVoiceChoice)
#include "tst_voicechoice.moc"
