/*
 * Checks how EngineAddress::resolve() sorts an address into a page for the engine, something for
 * the desktop, or unusable, and which URL it makes of it. Called with the address alone it never
 * searches; given a search template as well, it turns words that are no address into a search. The
 * later tests cover the mapping of Windows drive paths to host files and the choice of the
 * template from the settings. Most tests are tables, where a "_data" method fills the rows that
 * the method of the same name checks.
 */
#include "components/webengine/engineaddress.h"
#include "platform/programsettings.h"
#include "platform/searchtemplate.h"
#include "testdrives.h"

#include <QtTest>

using EngineAddress::Kind;

// Lets a Kind travel in a QVariant, which the test table columns and QFETCH need.
Q_DECLARE_METATYPE(EngineAddress::Kind)

class TestEngineAddress : public QObject
{
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
    void driveAddresses_data();
    void driveAddresses();
    void typedText_data();
    void typedText();
    void searchTemplateFromSettings_data();
    void searchTemplateFromSettings();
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
    // The blank after the colon is dropped; kept, it would become part of the recipient.
    QTest::newRow("mail with blank after colon") << "mailto: info@zarneth.example"
                                                 << Kind::Desktop << "mailto:info@zarneth.example";
    QTest::newRow("mail without blank") << "mailto:info@zarneth.example"
                                        << Kind::Desktop << "mailto:info@zarneth.example";
    QTest::newRow("mail scheme in capitals") << "MAILTO: info@zarneth.example"
                                             << Kind::Desktop << "mailto:info@zarneth.example";
    // The expected text has a plain blank because toString() shows %20 decoded.
    QTest::newRow("mail with subject") << "mailto: info@zarneth.example?subject=Hello%20there"
                                       << Kind::Desktop
                                       << "mailto:info@zarneth.example?subject=Hello there";
    // Once the blank is dropped nothing is left to write to.
    QTest::newRow("mail without recipient") << "mailto: " << Kind::Unusable << "";
    QTest::newRow("unknown scheme") << "foo:bar" << Kind::Unusable << "";
    QTest::newRow("script") << "javascript:alert(1)" << Kind::Unusable << "";
    QTest::newRow("scheme only") << "http://" << Kind::Unusable << "";
    // With its scheme written out, an address is read as it stands: never as a host
    // named after the scheme ("http://http//a b").
    QTest::newRow("blank in host") << "http://a b" << Kind::Unusable << "";
    QTest::newRow("blank in host, with path") << "https://www.zarneth example/help.htm" << Kind::Unusable << "";
    QTest::newRow("bad port") << "http://www.zarneth.example:port/" << Kind::Unusable << "";
    // An opening bracket starts an IPv6 address, and this one is never closed.
    QTest::newRow("bracket in host") << "http://[www.zarneth.example/" << Kind::Unusable << "";
    // Unlike in a host, a blank in a path is accepted.
    QTest::newRow("blank in path") << "http://www.zarneth.example/a b" << Kind::Page
                                   << "http://www.zarneth.example/a b";
    QTest::newRow("scheme in capitals") << "HTTP://www.zarneth.example/" << Kind::Page
                                        << "http://www.zarneth.example/";
    // By the general URL syntax "localhost" could be a scheme here; it has to be read as a host
    // with port 8080.
    QTest::newRow("host and port without scheme") << "localhost:8080/a" << Kind::Page
                                                  << "http://localhost:8080/a";

    // The engine's limit is on the encoded address, 2 MiB.
    const QString start = QStringLiteral("http://127.0.0.1/");
    // The start has 17 characters, so 2097152 - 17 = 2097135 letters fill the address up to
    // exactly the limit. An "x" needs no encoding and counts once.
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
    // For an unusable address only the kind counts; its URL is not compared.
    if (kind != Kind::Unusable)
        QCOMPARE(target.url.toString(), url);
}

void TestEngineAddress::driveAddresses_data()
{
    QTest::addColumn<QString>("address");

    // Raw string literals keep the backslashes as they are typed.
    QTest::newRow("drive path") << R"(C:\Program Files\Zarneth\Pellisto\help.htm)";
    QTest::newRow("file with backslashes") << R"(file://C:\Program Files\Zarneth\Pellisto\help.htm)";
    QTest::newRow("file URL") << "file:///C:/Program Files/Zarneth/Pellisto/help.htm";
    // Windows names ignore case while the host's may not, so the path has to lead to the file as
    // it is spelled on disk.
    QTest::newRow("other letter case") << R"(c:\PROGRAM FILES\zarneth\pellisto\Help.htm)";
}

void TestEngineAddress::driveAddresses()
{
    QFETCH(QString, address);
    TestDrives drives;
    QVERIFY(drives.isValid());
    // The one file that every row names in its own way; it is written before resolve() is called.
    const QString windowsPath = QStringLiteral(R"(C:\Program Files\Zarneth\Pellisto\help.htm)");
    QVERIFY(drives.writeFile(windowsPath, "<html></html>"));

    const EngineAddress::Target target = EngineAddress::resolve(address);
    QCOMPARE(target.kind, Kind::Page);
    // The engine gets the host's file URL, without a drive letter.
    QCOMPARE(target.url, QUrl::fromLocalFile(drives.hostPath(windowsPath)));
}

namespace {
// "%s" marks the place of the words. It stands at the end, so a search URL is Searched followed by
// the encoded words.
const QString TestTemplate = QStringLiteral("https://search.zarneth.example/find?lang=en&q=%s");
// Has to stay equal to TestTemplate without its "%s"; typedText() also tells searches from
// addresses by this prefix.
const QString Searched = QStringLiteral("https://search.zarneth.example/find?lang=en&q=");
} // namespace

// What a user types into the address box and where it leads (fully encoded): addresses
// stay addresses, words are searched for.
void TestEngineAddress::typedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("url");

    QTest::newRow("address with scheme") << "https://www.zarneth.example/news.htm" << Kind::Page
                                         << "https://www.zarneth.example/news.htm";
    QTest::newRow("address without scheme") << "www.zarneth.example/news.htm" << Kind::Page
                                            << "http://www.zarneth.example/news.htm";
    QTest::newRow("host with one dot") << "zarneth.example" << Kind::Page << "http://zarneth.example";
    // The dot within the name makes it a host; the one at the end is kept. Compare "weather."
    // below, whose only dot is at the end and which is searched for.
    QTest::newRow("host ending in its root dot") << "zarneth.example." << Kind::Page
                                                 << "http://zarneth.example.";
    // A known host name even without a dot, whereas "weather" is a search.
    QTest::newRow("localhost") << "localhost" << Kind::Page << "http://localhost";
    QTest::newRow("localhost:8080") << "localhost:8080" << Kind::Page << "http://localhost:8080";
    QTest::newRow("localhost with path") << "LOCALHOST/a.htm" << Kind::Page << "http://localhost/a.htm";
    // The number after the colon makes the word before it a host. In "note:milk" below no number
    // follows, so the whole text is searched for.
    QTest::newRow("host name and port") << "intranet:8080/timetable" << Kind::Page
                                        << "http://intranet:8080/timetable";
    QTest::newRow("IP address") << "127.0.0.1" << Kind::Page << "http://127.0.0.1";
    QTest::newRow("IP and port") << "127.0.0.1:8080/a?b=c" << Kind::Page << "http://127.0.0.1:8080/a?b=c";
    QTest::newRow("IPv6 and port") << "[::1]:8080" << Kind::Page << "http://[::1]:8080";
    QTest::newRow("host path") << "/tmp/article.html" << Kind::Page << "file:///tmp/article.html";
    // This test compares encoded URLs, so the blank shows as %20.
    QTest::newRow("host path with blank") << "/tmp/my article.html" << Kind::Page
                                          << "file:///tmp/my%20article.html";
    QTest::newRow("file address") << "file:///tmp/article.html" << Kind::Page << "file:///tmp/article.html";
    QTest::newRow("about:blank") << "about:blank" << Kind::Page << "about:blank";
    QTest::newRow("mail address") << "mailto:info@zarneth.example" << Kind::Desktop
                                  << "mailto:info@zarneth.example";
    // Refused text must not fall through to a search either.
    QTest::newRow("script stays refused") << "javascript:alert(1)" << Kind::Unusable << "";
    QTest::newRow("scheme written out with blank stays refused") << "http://a b" << Kind::Unusable << "";

    QTest::newRow("single word") << "weather" << Kind::Page << Searched + "weather";
    QTest::newRow("single word with blanks around") << "  weather " << Kind::Page << Searched + "weather";
    QTest::newRow("several words") << "buses to town" << Kind::Page << Searched + "buses%20to%20town";
    QTest::newRow("word with a dot at the end") << "weather." << Kind::Page << Searched + "weather.";
    QTest::newRow("words with a dot at the end") << "when is the market." << Kind::Page
                                                 << Searched + "when%20is%20the%20market.";
    // Blanks between words make it a search, although the first word alone would be an address.
    QTest::newRow("address and words") << "zarneth.example opening hours" << Kind::Page
                                       << Searched + "zarneth.example%20opening%20hours";
    // Left as they are, "&" would end the q parameter, "#" would start the fragment, and "+" could
    // be read as a blank. "100%=#1+2" therefore becomes 100%25%3D%231%2B2.
    QTest::newRow("signs are encoded") << "fish & chips? 100%=#1+2" << Kind::Page
                                       << Searched + "fish%20%26%20chips%3F%20100%25%3D%231%2B2";
    // The letter is two bytes in UTF-8, C3 and A9, and each is encoded on its own.
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("café") << Kind::Page
                                          << Searched + "caf%C3%A9";
    QTest::newRow("control characters are no search") << QString::fromUtf8("a\x01b") << Kind::Unusable << "";
    QTest::newRow("word and colon") << "note:milk" << Kind::Page << Searched + "note%3Amilk";
}

void TestEngineAddress::typedText()
{
    QFETCH(QString, typed);
    QFETCH(Kind, kind);
    QFETCH(QString, url);

    // The template is what allows a search: without one, resolve() finds "foo:bar" unusable, while
    // "note:milk" is searched for here.
    const EngineAddress::Target target = EngineAddress::resolve(typed, TestTemplate);
    QCOMPARE(target.kind, kind);
    if (kind != Kind::Unusable)
        QCOMPARE(QString::fromLatin1(target.url.toEncoded()), url);
    // isSearchText() has to agree with resolve(): true for the rows that lead to a search, false
    // for addresses and for refused text, whose expected URL is empty.
    QCOMPARE(EngineAddress::isSearchText(typed), url.startsWith(Searched));
}

void TestEngineAddress::searchTemplateFromSettings_data()
{
    // A QVariant can stand for a stored text, for a value of another type, and, when invalid, for
    // no value at all.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("used");

    QTest::newRow("none stored") << QVariant() << SearchTemplate::Default;
    QTest::newRow("own template") << QVariant(TestTemplate) << TestTemplate;
    QTest::newRow("plain http") << QVariant("http://127.0.0.1:8080/?q=%s") << "http://127.0.0.1:8080/?q=%s";
    // There would be no place to put the words, so the default is used instead.
    QTest::newRow("without %s") << QVariant("https://search.zarneth.example/") << SearchTemplate::Default;
    QTest::newRow("not a web address") << QVariant("file:///tmp/?q=%s") << SearchTemplate::Default;
    // It starts like a web address, but the "?" follows the slashes directly and leaves the host
    // empty.
    QTest::newRow("no host") << QVariant("https://?q=%s") << SearchTemplate::Default;
    QTest::newRow("not text") << QVariant(42) << SearchTemplate::Default;
}

void TestEngineAddress::searchTemplateFromSettings()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, used);

    TestDrives drives;
    QVERIFY(drives.isValid());
    ProgramSettings settings;
    // The invalid variant of "none stored" is not written, so the key stays unset. An empty string
    // from setValue() means success.
    if (stored.isValid())
        QCOMPARE(settings.setValue(SearchTemplate::Key, stored), QString());
    QCOMPARE(SearchTemplate::current(), used);
    // The fallback has to pass the same check as a user's template.
    QVERIFY(SearchTemplate::isUsable(SearchTemplate::Default));
    // "weather" has no character that needs encoding, so the expected URL is the template with
    // "%s" simply replaced.
    const EngineAddress::Target target = EngineAddress::resolve(QStringLiteral("weather"), used);
    QCOMPARE(target.kind, Kind::Page);
    QCOMPARE(target.url.toString(), QString(used).replace(QLatin1String("%s"), QLatin1String("weather")));
}

QTEST_GUILESS_MAIN(TestEngineAddress)
#include "tst_engineaddress.moc"
