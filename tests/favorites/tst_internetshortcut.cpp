/*
 * Checks the two directions of the shortcut format: fileContent turns an address into file bytes,
 * and address reads one back. One table drives both, a second feeds hand-written INI variants to
 * the reader alone, and a third is built from expected.tsv beside the samples. Qt Test runs each
 * _data slot first, then calls the slot of the same name once for each row. The two corpus tests
 * cover each other: one walks the table, the other the folder.
 */
#include "favorites/internetshortcut.h"
#include "testdrives.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
const QString CorpusFolder = QStringLiteral(PELLISTO_TESTDATA_DIR "/url");
} // namespace

// The Internet shortcut file: what the program writes, and the address read back from any
// shortcut file as the INI file it is.
class TestInternetShortcut : public QObject
{
    Q_OBJECT

private slots:
    void writtenAndReadBack_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("nine characters")
            << "http://x/" << QByteArray("[InternetShortcut]\r\nURL=http://x/\r\n");
        // The letter ü becomes c3 bc and 例 becomes e4 be 8b. The literal is split before "cher"
        // because a hex escape swallows every hex digit after it, here the c.
        QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("http://b\u00fccher.example/\u4f8b")
                                            << QByteArray("[InternetShortcut]\r\nURL=http://b\xc3\xbc"
                                                          "cher.example/\xe4\xbe\x8b\r\n");
        // Only the first equals sign parts key from value, so the address keeps a=b and c==d.
        QTest::newRow("equals signs in the address")
            << "http://x.example/?a=b&c==d"
            << QByteArray("[InternetShortcut]\r\nURL=http://x.example/?a=b&c==d\r\n");
        QTest::newRow("local path with blanks")
            << "C:\\My Pages\\a b.htm" << QByteArray("[InternetShortcut]\r\nURL=C:\\My Pages\\a b.htm\r\n");
        QTest::newRow("empty") << "" << QByteArray("[InternetShortcut]\r\nURL=\r\n");
    }
    void writtenAndReadBack()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, file);
        QCOMPARE(InternetShortcut::fileContent(address), file);
        QCOMPARE(InternetShortcut::address(file), address);
    }

    // Blanks at the ends of an address do not survive the INI rules.
    void blanksAroundAnAddressAreDropped()
    {
        QCOMPARE(InternetShortcut::address(InternetShortcut::fileContent(QStringLiteral("  http://x/ \t"))),
                 QStringLiteral("http://x/"));
    }

    void readsAsIni_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("address");
        // BASEURL ends in URL and comes first: a plain search for URL= would give base.example.
        QTest::newRow("[DEFAULT] section first")
            << QByteArray("[DEFAULT]\r\nBASEURL=http://base.example/\r\n[InternetShortcut]\r\n"
                          "URL=http://page.example/\r\n")
            << "http://page.example/";
        QTest::newRow("IDList and IconFile around URL") << QByteArray(
            "[InternetShortcut]\r\nIDList=\r\nURL=http://page.example/\r\nIconFile=http://page.example/"
            "favicon.ico\r\nIconIndex=1\r\n") << "http://page.example/";
        QTest::newRow("LF only") << QByteArray("[InternetShortcut]\nURL=http://lf.example/\n")
                                 << "http://lf.example/";
        // A lone CR ends a line too; split at LF alone, the whole file would be one line.
        QTest::newRow("CR only") << QByteArray("[InternetShortcut]\rURL=http://cr.example/\r")
                                 << "http://cr.example/";
        QTest::newRow("no final line break")
            << QByteArray("[InternetShortcut]\r\nURL=http://end.example/") << "http://end.example/";
        // The mark ef bb bf stands before the bracket; left in place, it would hide the section
        // line.
        QTest::newRow("byte order mark")
            << QByteArray("\xef\xbb\xbf[InternetShortcut]\r\nURL=file:///C:/x.html\r\n")
            << "file:///C:/x.html";
        QTest::newRow("names in any case, blanks around them")
            << QByteArray(" [ internetshortcut ] \r\n  url  =  http://blanks.example/  \r\n")
            << "http://blanks.example/";
        QTest::newRow("first URL of the section")
            << QByteArray("[InternetShortcut]\r\nURL=http://first.example/\r\nURL=http://second.example/\r\n")
            << "http://first.example/";
        // The section looked for exists here but has no URL; the one under [DEFAULT] must not fill
        // in.
        QTest::newRow("URL of another section only")
            << QByteArray("[DEFAULT]\r\nURL=http://other.example/\r\n[InternetShortcut]\r\nIDList=\r\n")
            << "";
        QTest::newRow("section after the one with URL") << QByteArray(
            "[InternetShortcut]\r\nURL=http://page.example/\r\n[MonitoredItem]\r\nFeedUrl=http://feed/\r\n")
                                                        << "http://page.example/";
        QTest::newRow("keys that only end or start in URL") << QByteArray(
            "[InternetShortcut]\r\nBASEURL=http://a/\r\nURLs=http://b/\r\nFeedUrl=http://c/\r\n")
                                                            << "";
        QTest::newRow("commented out")
            << QByteArray("[InternetShortcut]\r\n;URL=http://no.example/\r\n") << "";
        QTest::newRow("empty value") << QByteArray("[InternetShortcut]\r\nURL=\r\n") << "";
        QTest::newRow("no section") << QByteArray("URL=http://bare.example/\r\n") << "";
        // Without its closing bracket the line opens no section, so the URL below belongs to none.
        QTest::newRow("unclosed section name") << QByteArray("[InternetShortcut\r\nURL=http://x/\r\n") << "";
        QTest::newRow("empty file") << QByteArray() << "";
        // The byte e9 before a slash is not valid UTF-8, so the text has to be taken as
        // Windows-1252, where e9 is é.
        QTest::newRow("Windows-1252 text")
            << QByteArray("[InternetShortcut]\r\nURL=file:///C:/Caf\xe9/menu.htm\r\n")
            << QStringLiteral("file:///C:/Caf\u00e9/menu.htm");
    }
    void readsAsIni()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, address);
        QCOMPARE(InternetShortcut::address(file), address);
    }

    // Shortcut files found in the world, each with the address a correct reader gives.
    void realWorldFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("address");
        QFile table(CorpusFolder + QStringLiteral("/expected.tsv"));
        if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // Adds a row with no file name, on which realWorldFiles skips; rows from the table
            // cannot look like it, since their name has at least one character.
            QTest::newRow("no corpus") << QString() << QString();
            return;
        }
        table.readLine(); // header
        while (!table.atEnd()) {
            QString line = QString::fromUtf8(table.readLine());
            if (line.endsWith(QLatin1Char('\n')))
                line.chop(1);
            // Parts name from address at the first tab. A line with no tab, or with nothing before
            // it, is left out; a tab at the end gives an empty address, as for a sample without a
            // URL.
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab > 0)
                QTest::newRow(qPrintable(line.left(tab))) << line.left(tab) << line.mid(tab + 1);
        }
    }
    void realWorldFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, address);
        if (file.isEmpty())
            QSKIP("the shortcut samples are not here (PELLISTO_TESTDATA_DIR/url)");
        const QString path = CorpusFolder + QLatin1Char('/') + file;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(InternetShortcut::address(TestDrives::readFile(path)), address);
    }

    // No sample goes untested.
    void everySampleIsInTheTable()
    {
        QFile table(CorpusFolder + QStringLiteral("/expected.tsv"));
        if (!table.open(QIODevice::ReadOnly))
            QSKIP("the shortcut samples are not here (PELLISTO_TESTDATA_DIR/url)");
        const QByteArray text = table.readAll();
        const QStringList samples = QDir(CorpusFolder).entryList({QStringLiteral("*.url")}, QDir::Files);
        // With no samples the loop below would pass without checking a thing.
        QVERIFY(!samples.isEmpty());
        // The line break before and the tab after make it a whole-name match: b.url is not found
        // in ab.url. The table's header line supplies the break before the first sample.
        for (const QString &sample : samples)
            QVERIFY2(text.contains('\n' + sample.toUtf8() + '\t'), qPrintable(sample));
    }
};

QTEST_GUILESS_MAIN(TestInternetShortcut)
#include "tst_internetshortcut.moc"
