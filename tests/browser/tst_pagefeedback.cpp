#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "busycaption.h"
#include "eventcounter.h"
#include "components/richtextbox.h"
#include "fakewebbrowser.h"
#include "windowteardown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {
using ProgressEvents = QList<QPair<qint32, qint32>>;
} // namespace

Q_DECLARE_METATYPE(ProgressEvents)

// What a browser window shows of its component's work: the busy caption, the caption,
// the status line and the progress bar; and what it hands to the add-to-favorites window.
class TestPageFeedback : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void progressBar_data();
    void progressBar();
    void statusLineShowsTextAsItIs_data();
    void statusLineShowsTextAsItIs();
    void busyCaptionIsWrittenOnce();
    void captionFollowsTheComponent_data();
    void captionFollowsTheComponent();
    void captionShowsTheTitleAsItIs();
    void pageIsReported();

private:
    std::unique_ptr<BrowserFixture> m_fixture;
};

void TestPageFeedback::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
}

void TestPageFeedback::cleanup()
{
    deleteSingleInstanceWindows();
    m_fixture.reset();
}

void TestPageFeedback::progressBar_data()
{
    QTest::addColumn<ProgressEvents>("events");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");

    QTest::newRow("loading") << ProgressEvents{{10, 100}, {40, 100}} << true << 100 << 40;
    QTest::newRow("done") << ProgressEvents{{40, 100}, {100, 100}} << false << 100 << 100;
    QTest::newRow("large maximum") << ProgressEvents{{250000, 1000000}} << true << 1000000 << 250000;
    QTest::newRow("maximum 0") << ProgressEvents{{40, 100}, {5, 0}} << false << 100000 << 40;
    QTest::newRow("negative maximum") << ProgressEvents{{5, -1}} << false << 100000 << 0;
    QTest::newRow("value above maximum") << ProgressEvents{{40, 100}, {150, 100}} << false << 100 << 40;
    QTest::newRow("shown again after done") << ProgressEvents{{100, 100}, {30, 100}} << true << 100 << 30;
    QTest::newRow("no progress leaves the bar") << ProgressEvents{{0, 100}} << true << 100000 << 0;
    QTest::newRow("no progress of nothing hides") << ProgressEvents{{10, 100}, {0, 0}} << false << 100000 << 10;
    QTest::newRow("negative progress") << ProgressEvents{{40, 100}, {-1, 100}} << true << 100000 << 40;
}

// The bar refuses a maximum not above its minimum and a value above its maximum: the
// refusal hides it. It shows while progress is above 0 and hides when it is complete.
void TestPageFeedback::progressBar()
{
    QFETCH(ProgressEvents, events);
    QFETCH(bool, visible);
    QFETCH(int, maximum);
    QFETCH(int, value);

    frmBrowser window(nullptr);
    window.show();
    FakeWebBrowser *fake = BrowserFixture::fakeOf(&window);
    for (const auto &[progress, progressMax] : std::as_const(events))
        fake->emitProgress(progress, progressMax);

    QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible(), visible);
    QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->minimum(), 0);
    QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->maximum(), maximum);
    QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value(), value);
}

void TestPageFeedback::statusLineShowsTextAsItIs_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Opening page http://www.example.com/...";
    QTest::newRow("empty") << "";
    QTest::newRow("markup") << "<b>bold</b> <img src=\"file:///etc/hostname\">";
    QTest::newRow("blanks") << "  Done  ";
}

// Status texts come from pages (the address of a hovered link): markup in them is text.
void TestPageFeedback::statusLineShowsTextAsItIs()
{
    QFETCH(QString, text);
    frmBrowser window(nullptr);
    window.show();
    BrowserFixture::fakeOf(&window)->emitStatusText(QStringLiteral("before"));
    BrowserFixture::fakeOf(&window)->emitStatusText(text);

    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label6"))->text(), text);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label6"))->textFormat(), Qt::PlainText);
}

// The busy timer ticks 200 times a second; the caption is written when it changes only.
void TestPageFeedback::busyCaptionIsWrittenOnce()
{
    frmBrowser window(nullptr);
    window.show();
    FakeWebBrowser *fake = BrowserFixture::fakeOf(&window);
    fake->setBusy(true);
    fake->setLocationName(QStringLiteral("Example"));
    EventCounter changes(&window, QEvent::WindowTitleChange);

    for (int tick = 0; tick < 5; ++tick)
        window.timTimer_Timer();
    QCOMPARE(window.windowTitle(), BusyCaption);
    QCOMPARE(changes.count, 1);

    fake->setBusy(false);
    window.timTimer_Timer();
    QCOMPARE(window.windowTitle(), QStringLiteral("Example"));
    QCOMPARE(changes.count, 2);
}

void TestPageFeedback::captionFollowsTheComponent_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("caption");

    QTest::newRow("navigation complete") << "navigate" << "Name";
    QTest::newRow("download complete") << "download" << "Name";
    QTest::newRow("title alone") << "title" << "Before";
    QTest::newRow("status text alone") << "status" << "Before";
    QTest::newRow("progress alone") << "progress" << "Before";
}

// The caption becomes the page's LocationName when a navigation or a download completes;
// a title change alone leaves it.
void TestPageFeedback::captionFollowsTheComponent()
{
    QFETCH(QString, event);
    QFETCH(QString, caption);
    QMdiArea area;
    area.show();
    frmBrowser *window = m_fixture->openInFrame(&area);
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    fake->setLocationName(QStringLiteral("Before"));
    fake->emitDownloadComplete();
    QCOMPARE(window->windowTitle(), QStringLiteral("Before"));

    fake->setLocationName(QStringLiteral("Name"));
    if (event == QLatin1String("navigate"))
        fake->emitNavigateComplete(QStringLiteral("http://www.example.com/"));
    else if (event == QLatin1String("download"))
        fake->emitDownloadComplete();
    else if (event == QLatin1String("title"))
        fake->emitTitle(QStringLiteral("Title"));
    else if (event == QLatin1String("status"))
        fake->emitStatusText(QStringLiteral("Status"));
    else
        fake->emitProgress(50, 100);
    QCOMPARE(window->windowTitle(), caption);
    // Maximised, the frame shows it too.
    QCOMPARE(area.activeSubWindow()->windowTitle(), caption);
}

// Qt reads "[*]" in a title as the place of the modified mark; a page's title keeps it.
void TestPageFeedback::captionShowsTheTitleAsItIs()
{
    frmBrowser window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FakeWebBrowser *fake = BrowserFixture::fakeOf(&window);
    const QString title = QStringLiteral("Draft [*] of [*][*] notes");
    fake->setLocationName(title);
    fake->emitDownloadComplete();
    QCOMPARE(window.windowHandle()->title(), title);
}

// The title is reported at once, the address in the box when the download completes; no
// window is made for either.
void TestPageFeedback::pageIsReported()
{
    QMdiArea area;
    area.show();
    frmBrowser *window = m_fixture->openInFrame(&area);
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    QSignalSpy titles(window, &frmBrowser::pageTitleReported);
    QSignalSpy addresses(window, &frmBrowser::pageAddressReported);
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();

    fake->emitTitle(QStringLiteral("Example Domain"));
    QCOMPARE(titles, QList<QVariantList>{{QStringLiteral("Example Domain")}});
    QCOMPARE(addresses.count(), 0);

    // The box's text, whatever the component calls its address.
    addressBox(window)->setEditText(QStringLiteral("www.example.com"));
    fake->setLocationURL(QStringLiteral("http://www.example.com/"));
    fake->emitDownloadComplete();
    QCOMPARE(addresses, QList<QVariantList>{{QStringLiteral("www.example.com")}});
    QCOMPARE(titles.count(), 1);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore.size());
}

QTEST_MAIN(TestPageFeedback)
#include "tst_pagefeedback.moc"
