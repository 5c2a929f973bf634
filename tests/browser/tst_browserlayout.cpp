#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browser/browsertoolbar.h"
#include "browserfixture.h"
#include "components/richtextbox.h"
#include "components/webbrowser.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
QRect twipsRect(double left, double top, double width, double height)
{
    return Twips::toPixels(left, top, width, height);
}

// Where the browser belongs: from the bottom of the address row to the top of the status
// strip, ScaleWidth - 65 twips wide.
QRect expectedBrowser(const frmBrowser &window)
{
    const int top = window.findChild<QFrame *>(QStringLiteral("picAddress"))->geometry().bottom() + 1;
    return QRect(0, top, Twips::toPixelsX(Twips::fromPixelsX(window.width()) - 65),
                 window.findChild<QFrame *>(QStringLiteral("Picture1"))->y() - top);
}
} // namespace

// A browser window's layout: controls at their places in twips, the resize rules, the
// browser between the address row and the status strip, and the controls that stay hidden.
class TestBrowserLayout : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensMaximisedInTheFrame();
    void layoutAtTheRestoredSize();
    void resizeFollowsTheWindow_data();
    void resizeFollowsTheWindow();
    void tinySizesKeepTheLastSize_data();
    void tinySizesKeepTheLastSize();
    void browserLiesBetweenTheRows_data();
    void browserLiesBetweenTheRows();
    void noHiddenBoxesCarryData();

private:
    std::unique_ptr<BrowserFixture> m_fixture;
};

void TestBrowserLayout::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
}

void TestBrowserLayout::cleanup()
{
    m_fixture.reset();
}

void TestBrowserLayout::opensMaximisedInTheFrame()
{
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    frmBrowser *window = m_fixture->openInFrame(&area);
    QMdiSubWindow *sub = area.subWindowList().value(0);
    QVERIFY(sub);
    QVERIFY(sub->isMaximized());
    QVERIFY(window->isVisible());
    QVERIFY(!window->windowIcon().isNull());
    QCOMPARE(sub->windowIcon().cacheKey(), window->windowIcon().cacheKey());
    QCOMPARE(window->windowTitle(), QString());

    sub->showNormal();
    QCOMPARE(sub->size(), Twips::toPixels(6540, 5130));
}

void TestBrowserLayout::layoutAtTheRestoredSize()
{
    frmBrowser window(nullptr);
    window.resize(Twips::toPixels(6540, 5130));
    window.show();
    const int w = window.width();
    const int h = window.height();

    QCOMPARE(window.findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))->geometry(),
             QRect(0, 0, w, Twips::toPixelsY(1170)));
    QCOMPARE(window.findChild<QFrame *>(QStringLiteral("picAddress"))->geometry(),
             QRect(0, Twips::toPixelsY(1170), w, Twips::toPixelsY(1155)));
    QCOMPARE(window.findChild<QFrame *>(QStringLiteral("picAddress"))->frameShape(), QFrame::NoFrame);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblAddress"))->geometry(),
             twipsRect(45, 60, 2475, 255));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblAddress"))->text(),
             QStringLiteral("Internet Address:"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblAddress"))->font().family(),
             QStringLiteral(".VnTime"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblAddress"))->font().pointSizeF(), 9.75);
    QCOMPARE(addressBox(&window)->y(), Twips::toPixelsY(360));
    QCOMPARE(addressBox(&window)->height(), Twips::toPixelsY(315));
    QCOMPARE(window.browser()->geometry(), expectedBrowser(window));

    const int strip = Twips::toPixelsY(255);
    QCOMPARE(window.findChild<QFrame *>(QStringLiteral("Picture1"))->geometry(),
             QRect(0, h - strip, w, strip));
    const QPoint inside(window.findChild<QFrame *>(QStringLiteral("Picture1"))->frameWidth(),
                        window.findChild<QFrame *>(QStringLiteral("Picture1"))->frameWidth());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label6"))->geometry(),
             twipsRect(0, 0, 6495, 255).translated(inside));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label6"))->text(), QString());
    QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->geometry(),
             twipsRect(6600, 0, 5295, 300).translated(inside));
    QVERIFY(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
    QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->minimum(), 0);
    QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->maximum(), 100);
    QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value(), 0);
    // The busy timer: part of the window's design, found by its name like the controls. It
    // ticks every 5 ms once a navigation starts; nothing has started yet.
    QCOMPARE(window.findChild<QTimer *>(QStringLiteral("timTimer"))->interval(), 5);
    QVERIFY(!window.findChild<QTimer *>(QStringLiteral("timTimer"))->isActive());
    QCOMPARE(addressBox(&window)->count(), 0);
    QCOMPARE(addressBox(&window)->currentText(), QString());
    QCOMPARE(addressBox(&window)->insertPolicy(), QComboBox::NoInsert);
    QVERIFY(addressBox(&window)->isEditable());
    QVERIFY(!addressBox(&window)->completer());

    // Everything the other windows and commands reach by name is found by name.
    for (const char *name : {"tbToolBar", "picAddress", "lblAddress", "cboAddress", "brwWebBrowser", "Picture1",
                             "Label6", "ProgressBar1", "timTimer", "imlIcons"}) {
        QVERIFY2(window.findChild<QObject *>(QLatin1String(name)), name);
    }
    // The status strip's children stay put when the window narrows; the bar may lie
    // beyond the strip's edge.
    window.resize(200, 400);
    QCOMPARE(window.findChild<QFrame *>(QStringLiteral("Picture1"))->width(), 200);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label6"))->geometry(),
             twipsRect(0, 0, 6495, 255).translated(inside));
    QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->geometry(),
             twipsRect(6600, 0, 5295, 300).translated(inside));
    QCOMPARE(window.findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))->width(), 200);
    QCOMPARE(window.findChild<QFrame *>(QStringLiteral("picAddress"))->width(), 200);
}

void TestBrowserLayout::resizeFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("restored") << Twips::toPixels(6540, 5130);
    QTest::newRow("large") << QSize(1600, 1000);
    QTest::newRow("wide and low") << QSize(1200, 200);
    QTest::newRow("odd pixels") << QSize(333, 777);
}

// The rules: address box ScaleWidth - 100 twips wide, browser ScaleWidth - 65 twips wide
// and as high as the space between the address row and the status strip.
void TestBrowserLayout::resizeFollowsTheWindow()
{
    QFETCH(QSize, size);
    frmBrowser window(nullptr);
    window.show();
    window.resize(size);

    const double scaleWidth = Twips::fromPixelsX(window.width());
    QCOMPARE(addressBox(&window)->width(), Twips::toPixelsX(scaleWidth - 100));
    QCOMPARE(window.browser()->width(), Twips::toPixelsX(scaleWidth - 65));
    QCOMPARE(window.browser()->geometry(), expectedBrowser(window));
}

void TestBrowserLayout::tinySizesKeepTheLastSize_data()
{
    QTest::addColumn<QSize>("tiny");
    QTest::addColumn<bool>("keepsAddressWidth");
    QTest::addColumn<bool>("keepsBrowserWidth");
    QTest::addColumn<bool>("keepsBrowserHeight");

    // 96 dpi here would make 100 twips 6.67 pixels and 65 twips 4.33 pixels; the rows
    // below keep to sizes that are on one side of those limits at any common DPI.
    QTest::newRow("nothing at all") << QSize(0, 0) << true << true << true;
    QTest::newRow("one pixel") << QSize(1, 1) << true << true << true;
    QTest::newRow("narrow, tall") << QSize(2, 900) << true << true << false;
    QTest::newRow("wide, short") << QSize(900, 20) << false << false << true;
}

void TestBrowserLayout::tinySizesKeepTheLastSize()
{
    QFETCH(QSize, tiny);
    QFETCH(bool, keepsAddressWidth);
    QFETCH(bool, keepsBrowserWidth);
    QFETCH(bool, keepsBrowserHeight);

    frmBrowser window(nullptr);
    window.show();
    window.resize(500, 400);
    const int addressWidth = addressBox(&window)->width();
    const QSize browser = window.browser()->size();

    window.resize(tiny);
    QCOMPARE(window.size(), tiny);
    if (keepsAddressWidth)
        QCOMPARE(addressBox(&window)->width(), addressWidth);
    else
        QCOMPARE(addressBox(&window)->width(), Twips::toPixelsX(Twips::fromPixelsX(tiny.width()) - 100));
    if (keepsBrowserWidth)
        QCOMPARE(window.browser()->width(), browser.width());
    else
        QVERIFY(window.browser()->width() != browser.width());
    if (keepsBrowserHeight)
        QCOMPARE(window.browser()->height(), browser.height());
    else
        QVERIFY(window.browser()->height() != browser.height());
    QCOMPARE(window.browser()->pos(),
             QPoint(0, window.findChild<QFrame *>(QStringLiteral("picAddress"))->geometry().bottom() + 1));

    // And back: a later size that can be taken is taken.
    window.resize(500, 400);
    QCOMPARE(addressBox(&window)->width(), addressWidth);
    QCOMPARE(window.browser()->size(), browser);
}

void TestBrowserLayout::browserLiesBetweenTheRows_data()
{
    QTest::addColumn<QString>("arrangement");
    QTest::newRow("maximised") << "maximised";
    QTest::newRow("restored") << "restored";
    QTest::newRow("very small") << "very small";
    QTest::newRow("tiled") << "tiled";
}

// No part of a page lies under the window's own controls, and no band is left between
// the page and them, however the windows are arranged.
void TestBrowserLayout::browserLiesBetweenTheRows()
{
    QFETCH(QString, arrangement);
    QVERIFY(m_fixture->writeStartPage(BrowserFixture::rtf("www.example.com")));
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    QList<frmBrowser *> windows{m_fixture->openInFrame(&area)};
    if (arrangement == QLatin1String("restored")) {
        area.subWindowList().value(0)->showNormal();
    } else if (arrangement == QLatin1String("very small")) {
        QMdiSubWindow *sub = area.subWindowList().value(0);
        sub->showNormal();
        // One pixel of page is left between the rows.
        const int rows = windows[0]->findChild<QFrame *>(QStringLiteral("picAddress"))->geometry().bottom()
                         + 1 + windows[0]->findChild<QFrame *>(QStringLiteral("Picture1"))->height();
        sub->resize(sub->size() - windows[0]->size() + QSize(120, rows + 1));
        QCOMPARE(windows[0]->browser()->height(), 1);
    } else if (arrangement == QLatin1String("tiled")) {
        for (int i = 0; i < 4; ++i)
            windows.append(m_fixture->openInFrame(&area));
        area.tileSubWindows();
    }

    for (frmBrowser *window : std::as_const(windows)) {
        const QRect browser = window->browser()->geometry();
        QCOMPARE(browser, expectedBrowser(*window));
        QVERIFY(!browser.intersects(window->findChild<QFrame *>(QStringLiteral("picAddress"))->geometry()));
        QVERIFY(!browser.intersects(window->findChild<QFrame *>(QStringLiteral("Picture1"))->geometry()));
        QVERIFY(!browser.intersects(
            window->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))->geometry()));
        QCOMPARE(browser.top(),
                 window->findChild<QFrame *>(QStringLiteral("picAddress"))->geometry().bottom() + 1);
        QCOMPARE(browser.bottom() + 1,
                 window->findChild<QFrame *>(QStringLiteral("Picture1"))->geometry().top());
    }
    if (arrangement == QLatin1String("tiled")) {
        // Tiling gave the windows sizes of their own.
        QVERIFY(windows[0]->size() != area.size());
    }
}

void TestBrowserLayout::noHiddenBoxesCarryData()
{
    QVERIFY(m_fixture->writeStartPage(BrowserFixture::rtf("www.example.com")));
    QMdiArea area;
    area.show();
    frmBrowser *window = m_fixture->openInFrame(&area);
    area.subWindowList().value(0)->showNormal();
    window->resize(700, 500);

    // The start page file is read without a box to carry it: the window holds no text box
    // and no list box but its address box.
    QCOMPARE(window->StartingAddress, QStringLiteral("www.example.com"));
    QVERIFY(window->findChildren<RichTextBox *>().isEmpty());
    QCOMPARE(window->findChildren<QComboBox *>(), QList<QComboBox *>{addressBox(window)});
}

QTEST_MAIN(TestBrowserLayout)
#include "tst_browserlayout.moc"
