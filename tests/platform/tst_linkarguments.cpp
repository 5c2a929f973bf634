/*
 * Checks how words from a command line turn into addresses to open or into one-line refusals. One
 * temporary folder, filled once before the first test, stands in for the folder that relative
 * paths start from, and the rows build their file addresses from it. Qt Test runs a _data function
 * first and then its test once per row, so most new cases need only a new row. A separate check,
 * usable(), judges addresses that are already QUrl values.
 */
#include "platform/linkarguments.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// What the program makes of the addresses on its command line.
class TestLinkArguments : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneArgument_data();
    void oneArgument();
    void optionsAndOrder();
    void handedOverAddresses_data();
    void handedOverAddresses();

private:
    QTemporaryDir m_dir;
};

void TestLinkArguments::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub folder")));
    // The second name holds a blank and a percent sign that starts no escape, so path and URL
    // spellings differ. Don't add a none.html here: several rows count on its absence.
    for (const char *name : {"page.html", "sub folder/100% new.html"}) {
        QFile file(m_dir.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>page</p>");
    }
}

void TestLinkArguments::oneArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("address");   // empty: refused, with one line

    const QString dir = m_dir.path();
    const QString page = QUrl::fromLocalFile(dir + QStringLiteral("/page.html")).toString();
    // Built with the same toString() that the test applies to the result, so both sides follow the
    // same escaping rules and none is spelled by hand.
    const QString odd = QUrl::fromLocalFile(dir + QStringLiteral("/sub folder/100% new.html")).toString();
    QTest::newRow("http") << "http://example.com/a?b=c#d" << "http://example.com/a?b=c#d";
    QTest::newRow("https") << "https://example.com/" << "https://example.com/";
    QTest::newRow("host without scheme") << "www.example.com" << "http://www.example.com";
    QTest::newRow("host and port") << "localhost:8080" << "http://localhost:8080";
    QTest::newRow("international host") << QString::fromUtf8("b\u00fccher.example") << "http://xn--bcher-kva.example";
    QTest::newRow("file address") << page << page;
    QTest::newRow("absolute path") << dir + "/page.html" << page;
    QTest::newRow("relative path") << "page.html" << page;
    QTest::newRow("path with blank and percent") << "sub folder/100% new.html" << odd;
    QTest::newRow("file address of nothing") << QUrl::fromLocalFile(dir + "/none.html").toString() << QString();
    QTest::newRow("folder") << dir << QString();
    // The folder part makes the difference: this is refused, while a bare "none.html" becomes a
    // host in the next row.
    QTest::newRow("missing file") << "missing/none.html" << QString();
    // As other browsers do: a dotted name that is no file may be a host.
    QTest::newRow("dotted name of no file") << "none.html" << "http://none.html";
    QTest::newRow("lone word") << "pellisto" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("blanks") << "   " << QString();
    QTest::newRow("script") << "javascript:alert(1)" << QString();
    QTest::newRow("data") << "data:text/html,<p>x" << QString();
    QTest::newRow("view source") << "view-source:http://example.com/" << QString();
    QTest::newRow("mail") << "mailto:someone@example.com" << QString();
    QTest::newRow("ftp") << "ftp://example.com/" << QString();
    QTest::newRow("http without host") << "http://" << QString();
    QTest::newRow("malformed") << "http://exa mple.com/" << QString();
    // 19 characters plus 3 * 1024 * 1024 = 3145728 times "x". As the refusal has to stay under 400
    // characters, it can't quote the address in full.
    QTest::newRow("3 MB address")
            << "http://example.com/" + QString(3 * 1024 * 1024, QLatin1Char('x')) << QString();
}

void TestLinkArguments::oneArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, address);

    const LinkArguments::Reading reading = LinkArguments::read({argument}, m_dir.path());
    // An empty address column means a refusal is expected: no address and exactly one message,
    // short and without a line break.
    if (address.isEmpty()) {
        QVERIFY(reading.addresses.isEmpty());
        QCOMPARE(reading.refusals.size(), 1);
        QVERIFY(reading.refusals.first().startsWith(QStringLiteral("pellisto: ")));
        QVERIFY(!reading.refusals.first().contains(QLatin1Char('\n')));
        QVERIFY(reading.refusals.first().size() < 400);
    } else {
        // The refusals are checked first so that a failure prints their text, which says more than
        // a wrong address count.
        QVERIFY2(reading.refusals.isEmpty(), qPrintable(reading.refusals.join(QLatin1Char('\n'))));
        QCOMPARE(reading.addresses.size(), 1);
        QCOMPARE(reading.addresses.first().toString(), address);
    }
}

void TestLinkArguments::optionsAndOrder()
{
    // Options belong to Qt and the engine; after "--" everything is an address.
    const LinkArguments::Reading reading = LinkArguments::read(
            {"--disable-gpu", "https://b.example.com/", "nothing-here", "-x", "a.example.com", "--", "-page.html"},
            m_dir.path());
    // The addresses keep the order of the command line, and the options between them leave no
    // trace.
    QCOMPARE(reading.addresses,
             (QList<QUrl>{QUrl("https://b.example.com/"), QUrl("http://a.example.com")}));
    // "--disable-gpu" and "-x" stand before "--" and cause no refusal. "-page.html" comes after
    // it, so it is read as an address and refused because it names no file in the folder.
    QCOMPARE(reading.refusals.size(), 2);
    QVERIFY(reading.refusals.at(0).contains(QStringLiteral("nothing-here")));
    QVERIFY(reading.refusals.at(1).contains(QStringLiteral("-page.html")));
    QVERIFY(LinkArguments::read({}, m_dir.path()).addresses.isEmpty());
}

void TestLinkArguments::handedOverAddresses_data()
{
    QTest::addColumn<QUrl>("address");
    QTest::addColumn<bool>("usable");

    QTest::newRow("http") << QUrl("http://example.com/") << true;
    QTest::newRow("file") << QUrl::fromLocalFile(m_dir.filePath("page.html")) << true;
    QTest::newRow("file of nothing") << QUrl::fromLocalFile(m_dir.filePath("none.html")) << false;
    QTest::newRow("script") << QUrl("javascript:alert(1)") << false;
    // A bare word has no scheme, so it must not pass as an address.
    QTest::newRow("command") << QUrl("quit") << false;
    QTest::newRow("empty") << QUrl() << false;
    QTest::newRow("3 MB") << QUrl("http://example.com/" + QString(3 * 1024 * 1024, QLatin1Char('x'))) << false;
}

void TestLinkArguments::handedOverAddresses()
{
    QFETCH(QUrl, address);
    QFETCH(bool, usable);
    QCOMPARE(LinkArguments::usable(address), usable);
}

QTEST_GUILESS_MAIN(TestLinkArguments)
#include "tst_linkarguments.moc"
