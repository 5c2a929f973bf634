#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "loopbackhttpserver.h"
#include "platform/enginesetup.h"
#include "webtestpages.h"

#include <QApplication>
#include <QPalette>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using namespace WebTestPages;

namespace {
// The desktop this run stands for: dark, unless PELLISTO_TEST_DESKTOP says light (a second
// test entry); the engine reads its switches once per process.
bool darkDesktop() { return qgetenv("PELLISTO_TEST_DESKTOP") != "light"; }

QPalette desktopPalette(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xef, 0xef, 0xef));
    palette.setColor(QPalette::WindowText, dark ? QColor(0xee, 0xee, 0xee) : QColor(0x10, 0x10, 0x10));
    return palette;
}
} // namespace

// Pages are told the desktop's colour scheme, decided before the engine starts.
class TestEngineColourScheme : public QObject
{
    Q_OBJECT
private slots:
    void palettes_data();
    void palettes();
    void flags_data();
    void flags();
    void pagesSeeTheDesktopsScheme();
};

void TestEngineColourScheme::palettes_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black) << false;
    QTest::newRow("Breeze Dark") << QColor(0x20, 0x23, 0x26) << QColor(0xfc, 0xfc, 0xfc) << true;
    QTest::newRow("Adwaita-dark") << QColor(0x35, 0x35, 0x35) << QColor(0xee, 0xee, 0xec) << true;
    QTest::newRow("high contrast dark") << QColor(Qt::black) << QColor(Qt::yellow) << true;
}

void TestEngineColourScheme::palettes()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(bool, dark);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    QCOMPARE(EngineSetup::darkPalette(palette), dark);
}

void TestEngineColourScheme::flags_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QByteArray>("flags");
    QTest::newRow("light desktop") << QByteArray() << false << QByteArray();
    QTest::newRow("light desktop, user's switches") << QByteArray("--disable-gpu") << false
                                                    << QByteArray("--disable-gpu");
    QTest::newRow("dark desktop") << QByteArray() << true << QByteArray("--force-dark-mode");
    QTest::newRow("dark desktop, user's other switches")
            << QByteArray("--disable-gpu --lang=de") << true << QByteArray("--force-dark-mode --disable-gpu --lang=de");
    QTest::newRow("user already asks for dark") << QByteArray("--force-dark-mode") << true
                                                << QByteArray("--force-dark-mode");
    QTest::newRow("user asks for light pages") << QByteArray("--blink-settings=preferredColorScheme=1") << true
                                               << QByteArray("--blink-settings=preferredColorScheme=1");
    QTest::newRow("user's own dark drawing")
            << QByteArray("--enable-features=WebContentsForceDark") << true
            << QByteArray("--enable-features=WebContentsForceDark");
}

void TestEngineColourScheme::flags()
{
    QFETCH(QByteArray, user);
    QFETCH(bool, dark);
    QFETCH(QByteArray, flags);
    QCOMPARE(EngineSetup::colourSchemeFlags(user, dark), flags);
}

// The real engine, asked by a page's script, as a page's style sheet would ask.
void TestEngineColourScheme::pagesSeeTheDesktopsScheme()
{
    const bool dark = darkDesktop();
    QApplication::setPalette(desktopPalette(dark));
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    server.setPage(QStringLiteral("/page.html"), titledPage("Scheme"));

    std::unique_ptr<WebBrowser> browser(WebBrowserFactory::create(nullptr));
    QVERIFY(browser);
    QVERIFY(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--force-dark-mode") == dark);
    browser->resize(400, 300);
    browser->show();
    QVERIFY(browser->Navigate(server.url(QStringLiteral("/page.html")).toString()));
    QTRY_COMPARE_WITH_TIMEOUT(browser->LocationName(), QStringLiteral("Scheme"), LoadTimeout);

    auto *view = browser->findChild<QWebEngineView *>();
    QVERIFY(view);
    QVariant matches;
    view->page()->runJavaScript(QStringLiteral("[matchMedia('(prefers-color-scheme: dark)').matches,"
                                               " matchMedia('(prefers-color-scheme: light)').matches]"),
                                [&matches](const QVariant &result) { matches = result; });
    QTRY_VERIFY_WITH_TIMEOUT(matches.isValid(), LoadTimeout);
    QCOMPARE(matches.toList(), (QVariantList{dark, !dark}));
}

QTEST_MAIN(TestEngineColourScheme)
#include "tst_enginecolourscheme.moc"
