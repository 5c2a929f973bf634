#include "components/webengine/engineaddress.h"
#include "testdrives.h"

#include <QtTest>

using EngineAddress::Kind;

Q_DECLARE_METATYPE(EngineAddress::Kind)

class TestEngineAddress : public QObject
{
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
    void driveAddresses_data();
    void driveAddresses();
};

void TestEngineAddress::resolve_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("url");

    QTest::newRow("empty") << "" << Kind::Unusable << "";
    QTest::newRow("blanks only") << "   " << Kind::Unusable << "";
    QTest::newRow("host only gets a scheme") << "www.zarneth.example"
                                             << Kind::Page << "http://www.zarneth.example";
    QTest::newRow("full address unchanged") << "http://127.0.0.1:8080/a?b=c#d"
                                            << Kind::Page << "http://127.0.0.1:8080/a?b=c#d";
    QTest::newRow("surrounding blanks") << "  https://www.zarneth.example/  "
                                        << Kind::Page << "https://www.zarneth.example/";
    QTest::newRow("about:blank") << "about:blank" << Kind::Page << "about:blank";
    QTest::newRow("host path") << "/tmp/page.htm" << Kind::Page << "file:///tmp/page.htm";
    QTest::newRow("mail with blank after colon") << "mailto: info@zarneth.example"
                                                 << Kind::Desktop << "mailto:info@zarneth.example";
    QTest::newRow("mail without blank") << "mailto:info@zarneth.example"
                                        << Kind::Desktop << "mailto:info@zarneth.example";
    QTest::newRow("mail scheme in capitals") << "MAILTO: info@zarneth.example"
                                             << Kind::Desktop << "mailto:info@zarneth.example";
    QTest::newRow("mail with subject") << "mailto: info@zarneth.example?subject=Hello%20there"
                                       << Kind::Desktop
                                       << "mailto:info@zarneth.example?subject=Hello there";
    QTest::newRow("mail without recipient") << "mailto: " << Kind::Unusable << "";
    QTest::newRow("unknown scheme") << "foo:bar" << Kind::Unusable << "";
    QTest::newRow("script") << "javascript:alert(1)" << Kind::Unusable << "";
    QTest::newRow("scheme only") << "http://" << Kind::Unusable << "";
    // With its scheme written out, an address is read as it stands: never as a host
    // named after the scheme ("http://http//a b").
    QTest::newRow("blank in host") << "http://a b" << Kind::Unusable << "";
    QTest::newRow("blank in host, with path") << "https://www.zarneth example/help.htm" << Kind::Unusable << "";
    QTest::newRow("bad port") << "http://www.zarneth.example:port/" << Kind::Unusable << "";
    QTest::newRow("bracket in host") << "http://[www.zarneth.example/" << Kind::Unusable << "";
    QTest::newRow("blank in path") << "http://www.zarneth.example/a b" << Kind::Page
                                   << "http://www.zarneth.example/a b";
    QTest::newRow("scheme in capitals") << "HTTP://www.zarneth.example/" << Kind::Page
                                        << "http://www.zarneth.example/";
    QTest::newRow("host and port without scheme") << "localhost:8080/a" << Kind::Page
                                                  << "http://localhost:8080/a";

    // The engine's limit is on the encoded address, 2 MiB.
    const QString start = QStringLiteral("http://127.0.0.1/");
    const QString atLimit = start + QString(2 * 1024 * 1024 - start.size(), QLatin1Char('x'));
    QTest::newRow("2 MiB encoded") << atLimit << Kind::Page << atLimit;
    QTest::newRow("one character over 2 MiB") << atLimit + QLatin1Char('x') << Kind::Unusable << "";
    // Each of these is six characters once encoded (%C3%A9).
    QTest::newRow("1 MiB of letters that encode to 6 MiB")
            << start + QString(1024 * 1024, QChar(0xe9)) << Kind::Unusable << "";
    QTest::newRow("3 MB data address")
            << QStringLiteral("data:text/html,") + QString(3000000, QLatin1Char('x')) << Kind::Unusable << "";
}

void TestEngineAddress::resolve()
{
    QFETCH(QString, address);
    QFETCH(Kind, kind);
    QFETCH(QString, url);

    const EngineAddress::Target target = EngineAddress::resolve(address);
    QCOMPARE(target.kind, kind);
    if (kind != Kind::Unusable)
        QCOMPARE(target.url.toString(), url);
}

void TestEngineAddress::driveAddresses_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("drive path") << R"(C:\Program Files\Zarneth\Pellisto\help.htm)";
    QTest::newRow("file with backslashes") << R"(file://C:\Program Files\Zarneth\Pellisto\help.htm)";
    QTest::newRow("file URL") << "file:///C:/Program Files/Zarneth/Pellisto/help.htm";
    QTest::newRow("other letter case") << R"(c:\PROGRAM FILES\zarneth\pellisto\Help.htm)";
}

void TestEngineAddress::driveAddresses()
{
    QFETCH(QString, address);
    TestDrives drives;
    QVERIFY(drives.isValid());
    const QString windowsPath = QStringLiteral(R"(C:\Program Files\Zarneth\Pellisto\help.htm)");
    QVERIFY(drives.writeFile(windowsPath, "<html></html>"));

    const EngineAddress::Target target = EngineAddress::resolve(address);
    QCOMPARE(target.kind, Kind::Page);
    QCOMPARE(target.url, QUrl::fromLocalFile(drives.hostPath(windowsPath)));
}

QTEST_GUILESS_MAIN(TestEngineAddress)
#include "tst_engineaddress.moc"
