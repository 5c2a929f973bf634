#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "loopbackhttpserver.h"
#include "platform/programsettings.h"
#include "platform/textsize.h"
#include "testdrives.h"
#include "webtestpages.h"

#include <QApplication>
#include <QFile>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using namespace WebTestPages;

namespace {
// A paragraph in the page's default font, one in its fixed-width font, and one that asks
// for tiny print.
const QByteArray TextPage = "<!DOCTYPE html><html><head><title>Text</title></head><body>"
                            "<p id='plain'>Plain text</p><pre id='fixed'>Fixed text</pre>"
                            "<p id='tiny' style='font-size:6px'>Tiny print</p></body></html>";
} // namespace
Q_DECLARE_METATYPE(TextSize::Level)

// The text size the user chose, with the real engine: the font sizes pages are laid out
// with, read back from the page, and when a page takes a new choice.
class TestEngineTextSize : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pagesTakeTheChosenSize_data();
    void pagesTakeTheChosenSize();
    void pageShownKeepsItsLayoutUntilNavigated();
    void unreadableSettingsGiveTheEnginesSizes();

private:
    std::unique_ptr<WebBrowser> openBrowser() const;
    // The computed font size of the element with id, in CSS pixels (0 when unanswered).
    static double fontSize(WebBrowser *browser, const QString &id);
    static bool load(WebBrowser *browser, const std::function<bool()> &step);

    LoopbackHttpServer m_server;
    std::unique_ptr<TestDrives> m_drives;
};

void TestEngineTextSize::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/text", TextPage);
    m_server.setPage("/other", TextPage);
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestEngineTextSize::init()
{
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
}

void TestEngineTextSize::cleanup() { m_drives.reset(); }

bool TestEngineTextSize::load(WebBrowser *browser, const std::function<bool()> &step)
{
    QSignalSpy done(browser, &WebBrowser::DownloadComplete);
    return step() && runEventLoopUntil([&] { return !done.isEmpty(); }, LoadTimeout);
}

std::unique_ptr<WebBrowser> TestEngineTextSize::openBrowser() const
{
    std::unique_ptr<WebBrowser> browser(WebBrowserFactory::create(nullptr));
    if (!browser)
        return nullptr;
    browser->resize(600, 400);
    browser->show();
    const QString address = m_server.url("/text").toString();
    if (!load(browser.get(), [&] { return browser->Navigate(address); }))
        return nullptr;
    return browser;
}

double TestEngineTextSize::fontSize(WebBrowser *browser, const QString &id)
{
    QVariant size;
    browser->findChild<QWebEngineView *>()->page()->runJavaScript(
        QStringLiteral("parseFloat(getComputedStyle(document.getElementById('%1')).fontSize)").arg(id),
        [&size](const QVariant &result) { size = result; });
    runEventLoopUntil([&size] { return size.isValid(); }, LoadTimeout);
    return size.toDouble();
}

void TestEngineTextSize::pagesTakeTheChosenSize_data()
{
    QTest::addColumn<TextSize::Level>("level");
    QTest::addColumn<double>("plain");
    QTest::addColumn<double>("fixed");
    QTest::addColumn<double>("tiny");
    // Normal is the engine's own: 16 and 13 pixels, and a page's tiny print as it asks.
    QTest::newRow("normal") << TextSize::Level::Normal << 16.0 << 13.0 << 6.0;
    QTest::newRow("large") << TextSize::Level::Large << 20.0 << 16.0 << 12.0;
    QTest::newRow("larger") << TextSize::Level::Larger << 24.0 << 20.0 << 16.0;
    QTest::newRow("largest") << TextSize::Level::Largest << 30.0 << 25.0 << 20.0;
}

// Chosen once, kept in the settings file: a component made afterwards (as after a
// restart: the file is all that carries the choice) lays its pages out in that size.
void TestEngineTextSize::pagesTakeTheChosenSize()
{
    QFETCH(TextSize::Level, level);
    QFETCH(double, plain);
    QFETCH(double, fixed);
    QFETCH(double, tiny);
    {
        ProgramSettings settings;
        QCOMPARE(TextSize::store(settings, level), QString());
    }
    QCOMPARE(TextSize::from(ProgramSettings()), level);
    std::unique_ptr<WebBrowser> browser = openBrowser();
    QVERIFY(browser);
    QCOMPARE(fontSize(browser.get(), QStringLiteral("plain")), plain);
    QCOMPARE(fontSize(browser.get(), QStringLiteral("fixed")), fixed);
    QCOMPARE(fontSize(browser.get(), QStringLiteral("tiny")), tiny);
}

// A page on screen does not move under the reader's eyes when the size changes: it takes
// the new size at its next navigation (a link, a reload), or when asked to at once.
void TestEngineTextSize::pageShownKeepsItsLayoutUntilNavigated()
{
    std::unique_ptr<WebBrowser> reading = openBrowser();
    std::unique_ptr<WebBrowser> asking = openBrowser();
    QVERIFY(reading && asking);
    QCOMPARE(fontSize(reading.get(), QStringLiteral("plain")), 16.0);

    ProgramSettings settings;
    QCOMPARE(TextSize::store(settings, TextSize::Level::Larger), QString());
    QCOMPARE(fontSize(reading.get(), QStringLiteral("plain")), 16.0);
    QCOMPARE(fontSize(asking.get(), QStringLiteral("plain")), 16.0);

    asking->applyTextSize();
    QTRY_COMPARE_WITH_TIMEOUT(fontSize(asking.get(), QStringLiteral("plain")), 24.0, LoadTimeout);
    QCOMPARE(fontSize(reading.get(), QStringLiteral("plain")), 16.0);

    const QString other = m_server.url("/other").toString();
    QVERIFY(load(reading.get(), [&] { return reading->Navigate(other); }));
    QCOMPARE(fontSize(reading.get(), QStringLiteral("plain")), 24.0);
    QCOMPARE(TextSize::store(settings, TextSize::Level::Normal), QString());
    QVERIFY(load(reading.get(), [&] { return reading->GoBack(); }));
    QCOMPARE(fontSize(reading.get(), QStringLiteral("plain")), 16.0);
    QCOMPARE(TextSize::store(settings, TextSize::Level::Large), QString());
    QVERIFY(load(reading.get(), [&] { return reading->Refresh(); }));
    QCOMPARE(fontSize(reading.get(), QStringLiteral("plain")), 20.0);
}

void TestEngineTextSize::unreadableSettingsGiveTheEnginesSizes()
{
    const QString path = ProgramSettings::defaultFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"version\":1,\"settings\":{\"textSize\":\"enormous\"}}");
    file.close();
    std::unique_ptr<WebBrowser> browser = openBrowser();
    QVERIFY(browser);
    QCOMPARE(fontSize(browser.get(), QStringLiteral("plain")), 16.0);

    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x01not json");
    file.close();
    QVERIFY(load(browser.get(), [&] { return browser->Refresh(); }));
    QCOMPARE(fontSize(browser.get(), QStringLiteral("plain")), 16.0);
}

int main(int argc, char **argv)
{
    // The engine is loaded after the application object exists, as in the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestEngineTextSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginetextsize.moc"
