#include "platform/programsettings.h"
#include "platform/sitezoom.h"
#include "platform/textsize.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The zoom kept per site and the text size, as the settings file holds them: what a file
// written by hand (or by a broken program) gives, and what each change writes.
class TestSiteZoom : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void keptValue_data();
    void keptValue();
    void keepAndForget();
    void oldestSitesGoFirst();
    void textSizeFromFile_data();
    void textSizeFromFile();

private:
    // A settings file holding the given JSON as its settings object.
    QString writeSettings(const QByteArray &settingsObject);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSiteZoom::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestSiteZoom::writeSettings(const QByteArray &settingsObject)
{
    const QString path = m_dir->filePath(QStringLiteral("settings.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("{\"version\":1,\"settings\":" + settingsObject + "}");
    return path;
}

void TestSiteZoom::keptValue_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("host");
    QTest::addColumn<double>("kept");
    QTest::newRow("kept") << QByteArray(R"({"siteZoom":{"example.org":1.5}})") << "example.org" << 1.5;
    QTest::newRow("host in capitals")
        << QByteArray(R"({"siteZoom":{"example.org":1.5}})") << "Example.ORG" << 1.5;
    QTest::newRow("other host") << QByteArray(R"({"siteZoom":{"example.org":1.5}})") << "example.com" << 0.0;
    QTest::newRow("no host") << QByteArray(R"({"siteZoom":{"":1.5}})") << "" << 0.0;
    QTest::newRow("text") << QByteArray(R"({"siteZoom":{"example.org":"big"}})") << "example.org" << 0.0;
    QTest::newRow("too large") << QByteArray(R"({"siteZoom":{"example.org":50}})") << "example.org" << 0.0;
    QTest::newRow("negative") << QByteArray(R"({"siteZoom":{"example.org":-1}})") << "example.org" << 0.0;
    QTest::newRow("not a table") << QByteArray(R"({"siteZoom":[1.5]})") << "example.org" << 0.0;
    QTest::newRow("not json") << QByteArray("{{") << "example.org" << 0.0;
}

void TestSiteZoom::keptValue()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, host);
    QFETCH(double, kept);
    const ProgramSettings settings(writeSettings(stored));
    QCOMPARE(SiteZoom::kept(settings, host), kept);
}

// Each change is in the file at once, beside what other parts of the program keep
// there; 100 % takes the site out of the file.
void TestSiteZoom::keepAndForget()
{
    const QString path = writeSettings(R"({"searchTemplate":"https://example.net/?q=%s"})");
    ProgramSettings settings(path);
    QCOMPARE(SiteZoom::keep(settings, QStringLiteral("Example.org"), 1.25), QString());
    QCOMPARE(SiteZoom::keep(settings, QStringLiteral("other.example"), 0.9), QString());
    QCOMPARE(SiteZoom::kept(ProgramSettings(path), QStringLiteral("example.org")), 1.25);
    QCOMPARE(SiteZoom::kept(ProgramSettings(path), QStringLiteral("other.example")), 0.9);
    QCOMPARE(ProgramSettings(path).value(QStringLiteral("searchTemplate")).toString(),
             QStringLiteral("https://example.net/?q=%s"));

    QCOMPARE(SiteZoom::keep(settings, QStringLiteral("example.org"), 1.0), QString());
    QCOMPARE(SiteZoom::kept(ProgramSettings(path), QStringLiteral("example.org")), 0.0);
    QVERIFY(!ProgramSettings(path).value(SiteZoom::Key).toMap().contains(QStringLiteral("example.org")));
    QCOMPARE(SiteZoom::kept(ProgramSettings(path), QStringLiteral("other.example")), 0.9);

    // A page without a host keeps nothing.
    QCOMPARE(SiteZoom::keep(settings, QString(), 2.0), QString());
    QCOMPARE(ProgramSettings(path).value(SiteZoom::Key).toMap().size(), 1);
}

// The file stays small for a user who zooms on thousands of sites: past 500, the site
// zoomed longest ago goes.
void TestSiteZoom::oldestSitesGoFirst()
{
    const QString path = writeSettings("{}");
    ProgramSettings settings(path);
    for (int i = 0; i < 500; ++i)
        QCOMPARE(SiteZoom::keep(settings, QStringLiteral("site%1.example").arg(i), 1.1), QString());
    // Zoomed again, the first is now the newest.
    QCOMPARE(SiteZoom::keep(settings, QStringLiteral("site0.example"), 1.25), QString());
    QCOMPARE(SiteZoom::keep(settings, QStringLiteral("one-more.example"), 1.5), QString());
    const ProgramSettings written(path);
    QCOMPARE(written.value(SiteZoom::Key).toMap().size(), 500);
    QCOMPARE(SiteZoom::kept(written, QStringLiteral("site0.example")), 1.25);
    QCOMPARE(SiteZoom::kept(written, QStringLiteral("site1.example")), 0.0);
    QCOMPARE(SiteZoom::kept(written, QStringLiteral("site2.example")), 1.1);
    QCOMPARE(SiteZoom::kept(written, QStringLiteral("one-more.example")), 1.5);
}

void TestSiteZoom::textSizeFromFile_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("level");
    QTest::newRow("none") << QByteArray("{}") << int(TextSize::Level::Normal);
    QTest::newRow("large") << QByteArray(R"({"textSize":"large"})") << int(TextSize::Level::Large);
    QTest::newRow("largest") << QByteArray(R"({"textSize":"largest"})") << int(TextSize::Level::Largest);
    QTest::newRow("unknown") << QByteArray(R"({"textSize":"huge"})") << int(TextSize::Level::Normal);
    QTest::newRow("number") << QByteArray(R"({"textSize":3})") << int(TextSize::Level::Normal);
    QTest::newRow("not json") << QByteArray("[") << int(TextSize::Level::Normal);
}

void TestSiteZoom::textSizeFromFile()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, level);
    const ProgramSettings settings(writeSettings(stored));
    QCOMPARE(int(TextSize::from(settings)), level);

    // What is stored reads back as the same level.
    ProgramSettings writable(settings.filePath());
    for (TextSize::Level each : TextSize::levels()) {
        QCOMPARE(TextSize::store(writable, each), QString());
        QCOMPARE(TextSize::from(ProgramSettings(settings.filePath())), each);
    }
}

QTEST_GUILESS_MAIN(TestSiteZoom)
#include "tst_sitezoom.moc"
