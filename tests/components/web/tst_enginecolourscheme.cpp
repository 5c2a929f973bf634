#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "loopbackhttpserver.h"
#include "platform/enginesetup.h"
#include "platform/runningqt.h"
#include "webtestpages.h"

#include <QApplication>
#include <QPalette>
#include <QStyleHints>
#include <QVersionNumber>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using namespace WebTestPages;

namespace {
// Qt::ColorScheme::Dark (Qt 6.5), which the 6.4 headers do not have.
const int DarkColorScheme = 2;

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
    // A light page with no dark style of its own.
    server.setPage(QStringLiteral("/page.html"), "<html><head><title>Scheme</title></head>"
                                                 "<body style=\"background: #ffffe0\"><p>Scheme</p></body></html>");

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
    // From Qt 6.7 on the engine tells pages the colour scheme of Qt's platform theme, not the
    // one of its switches, and the program tells Qt. A platform theme that cannot be told
    // (the offscreen platform's, a bare X server's) leaves pages light, and the program says so
    // on standard error. The entry tst_enginecolourscheme_gtk runs this with one that can
    // (PELLISTO_TEST_SCHEME_SETTABLE): there the pages must see the dark scheme on every engine.
    const bool schemeFromQt = RunningQt::webSchemeFollowsStyleHints(RunningQt::version());
    const bool qtToldDark = QGuiApplication::styleHints()->property("colorScheme").toInt() == DarkColorScheme;
    if (dark && qEnvironmentVariableIsSet("PELLISTO_TEST_SCHEME_SETTABLE"))
        QVERIFY(!schemeFromQt || qtToldDark);
    const bool pagesToldDark = dark && (!schemeFromQt || qtToldDark);
    QCOMPARE(matches.toList(), (QVariantList{pagesToldDark, !pagesToldDark}));

    // Telling is all: the page keeps its own colours on a dark desktop too (the dark switch
    // of an engine from Qt 6.7 on would repaint it dark unless the program turns that off).
    const QColor pageColour(0xff, 0xff, 0xe0);
    const auto shownColour = [view] {
        const QImage image = view->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() * 3 / 4);
    };
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(), pageColour, LoadTimeout);
}

QTEST_MAIN(TestEngineColourScheme)
#include "tst_enginecolourscheme.moc"
