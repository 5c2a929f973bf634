/*
 * Checks how DownloadName::clean() turns a suggested name into one file name. Separators, control
 * characters and invisible formatting characters become underscores, other characters stay, and a
 * name with nothing usable becomes "download".
 */
#include "components/webengine/downloadname.h"

#include <QtTest>

// The names downloads are offered and written under.
class TestDownloadName : public QObject
{
    Q_OBJECT
private slots:
    void clean_data();
    void clean();
};

void TestDownloadName::clean_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "report.pdf" << "report.pdf";
    QTest::newRow("blanks and accents kept") << QString::fromUtf8("Bericht f\u00fcr M\u00e4rz 2.pdf")
                                             << QString::fromUtf8("Bericht f\u00fcr M\u00e4rz 2.pdf");
    // Characters are replaced one for one, so "\r\n" gives two underscores.
    QTest::newRow("line breaks") << "a\nb\r\nc.txt" << "a_b__c.txt";
    // The literal is split after \x1b because the "c" would otherwise be read as another hex
    // digit.
    QTest::newRow("tab, escape, delete") << "a\tb\x1b" "c\x7f.txt" << "a_b_c_.txt";
    QTest::newRow("C1 control") << QString::fromUtf8("a\u0085b.txt") << "a_b.txt";
    // U+202E would make the name display as if it ended in "exe.txt" reversed, hiding its real
    // ending.
    QTest::newRow("right-to-left override") << QString::fromUtf8("invoice\u202Etxt.exe")
                                            << "invoice_txt.exe";
    QTest::newRow("zero-width space") << QString::fromUtf8("a\u200Bb.txt") << "a_b.txt";
    QTest::newRow("line separator") << QString::fromUtf8("a\u2028b.txt") << "a_b.txt";
    // The dots stay; without slashes the name can no longer climb out of a folder.
    QTest::newRow("slashes") << "../../etc/passwd" << ".._.._etc_passwd";
    QTest::newRow("backslashes") << "..\\..\\boot.ini" << ".._.._boot.ini";
    // Joined from parts, as a plain C string would end at the NUL.
    QTest::newRow("NUL") << QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b") << "a_b";
    QTest::newRow("empty") << "" << "download";
    QTest::newRow("blanks only") << "   " << "download";
    QTest::newRow("dot") << "." << "download";
    QTest::newRow("dot dot") << ".." << "download";
}

void TestDownloadName::clean()
{
    QFETCH(QString, given);
    QFETCH(QString, name);
    QCOMPARE(DownloadName::clean(given), name);
}

QTEST_GUILESS_MAIN(TestDownloadName)
#include "tst_downloadname.moc"
