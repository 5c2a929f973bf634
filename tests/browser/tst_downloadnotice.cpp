/*
 * Checks how a browser window tells of a download that has ended, and how its status line treats a
 * text too wide for it. Before each test init() builds a fixture, a shown MDI area and one window
 * in it; a test then raises signals on that window's fake engine and looks at the widgets found
 * among the window's children. DownloadNotice opens files and folders through one replaceable
 * function, so the tests put in their own, which records each URL in m_opened and answers with
 * m_openWorks. cleanup() takes it out again before the widgets go.
 */
#include "browser/downloadnotice.h"
#include "browser/frmbrowser.h"
#include "browser/statusline.h"
#include "browserfixture.h"
#include "fakewebbrowser.h"

#include <QAccessible>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <memory>

using Outcome = WebBrowser::DownloadOutcome;
Q_DECLARE_METATYPE(WebBrowser::DownloadOutcome)

// The notice of an ended download in its browser window, and the status line that never
// cuts its text silently.
class TestDownloadNotice : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noticeOfAnEndedDownload_data();
    void noticeOfAnEndedDownload();
    void nextDownloadReplacesTheNotice();
    void openAndShowInFolder_data();
    void openAndShowInFolder();
    void longStatusTextEndsInEllipsis();

private:
    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<QMdiArea> m_area;
    // No code here deletes it; init() sets it afresh for each test, so a pointer kept from an
    // earlier test must not be used.
    frmBrowser *m_window = nullptr;
    QList<QUrl> m_opened;
    bool m_openWorks = true;
};

void TestDownloadNotice::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(900, 700);
    // isVisible() is true only while every ancestor is shown too, so the area has to be on screen
    // before a test asks it of the notice.
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    m_window = BrowserFixture::openInFrame(m_area.get());
    m_opened.clear();
    m_openWorks = true;
    DownloadNotice::setOpener([this](const QUrl &url) {
        m_opened.append(url);
        return m_openWorks;
    });
}

void TestDownloadNotice::cleanup()
{
    // The opener captures this object and is held by the class, not by a window, so it would stay
    // set beyond the test. An empty function takes it out; then the area goes before the fixture
    // that was made ahead of it.
    DownloadNotice::setOpener({});
    m_area.reset();
    m_fixture.reset();
}

void TestDownloadNotice::noticeOfAnEndedDownload_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("buttons"); // Open and Show in Folder

    // For a saved file the notice words its own text from the path: name timetable.zip, folder
    // /home/ann/Downloads. In the other two rows it keeps the message, ends it with a full stop
    // and adds where the file was to go.
    QTest::newRow("saved") << Outcome::Saved << "Downloaded timetable.zip to /home/ann/Downloads/timetable.zip"
                           << "timetable.zip is downloaded, in the folder /home/ann/Downloads" << true;
    QTest::newRow("failed") << Outcome::Failed << "Download of timetable.zip failed: Network error"
                            << "Download of timetable.zip failed: Network error. (The file timetable.zip was to go "
                               "to the folder /home/ann/Downloads.)"
                            << false;
    QTest::newRow("cancelled") << Outcome::Cancelled << "Download of timetable.zip cancelled"
                               << "Download of timetable.zip cancelled. (The file timetable.zip was to go to the "
                                  "folder /home/ann/Downloads.)"
                               << false;
}

// Shown above the status strip, with the page's area made smaller so that the notice
// covers none of it; closed, the page has its room back.
void TestDownloadNotice::noticeOfAnEndedDownload()
{
    QFETCH(Outcome, outcome);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(bool, buttons);
    auto *notice = m_window->findChild<DownloadNotice *>();
    QVERIFY(notice);
    QVERIFY(notice->isHidden());
    const QRect pageBefore = m_window->browser()->geometry();
    // QRect::bottom() is top plus height minus one, so one more is the first row below: a page at
    // 0 with height 500 has bottom 499 and meets a strip whose y is 500.
    QCOMPARE(pageBefore.bottom() + 1, m_window->findChild<QFrame *>(QStringLiteral("Picture1"))->y());

    // No event loop runs between this and the checks below, so the notice has to be filled, shown
    // and laid out by the time the emit returns.
    emit BrowserFixture::fakeOf(m_window)->DownloadEnded(outcome, QStringLiteral("/home/ann/Downloads/timetable.zip"),
                                                        message);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), shown);
    QCOMPARE(notice->findChild<QPushButton *>(QStringLiteral("downloadOpen"))->isVisible(), buttons);
    QCOMPARE(notice->findChild<QPushButton *>(QStringLiteral("downloadShowInFolder"))->isVisible(), buttons);
    // Between the page and the status strip, as wide as the window; the page ends above it.
    QCOMPARE(notice->geometry().bottom() + 1, m_window->findChild<QFrame *>(QStringLiteral("Picture1"))->y());
    QCOMPARE(notice->width(), m_window->width());
    QVERIFY(notice->height() > 0);
    const QRect page = m_window->browser()->geometry();
    QCOMPARE(page.top(), pageBefore.top());
    QCOMPARE(page.bottom() + 1, notice->y());
    QVERIFY(!page.intersects(notice->geometry()));
    // The window can be resized: the notice stays above the strip.
    m_window->resize(m_window->width() - 50, m_window->height() - 40);
    QCOMPARE(notice->geometry().bottom() + 1, m_window->findChild<QFrame *>(QStringLiteral("Picture1"))->y());
    QCOMPARE(m_window->browser()->geometry().bottom() + 1, notice->y());

    QTest::mouseClick(notice->findChild<QToolButton *>(QStringLiteral("downloadClose")), Qt::LeftButton);
    QVERIFY(notice->isHidden());
    // Measured against the strip and not against pageBefore, which is out of date since the window
    // was made smaller.
    QCOMPARE(m_window->browser()->geometry().bottom() + 1,
             m_window->findChild<QFrame *>(QStringLiteral("Picture1"))->y());
    QVERIFY(m_opened.isEmpty());
}

void TestDownloadNotice::nextDownloadReplacesTheNotice()
{
    FakeWebBrowser *fake = BrowserFixture::fakeOf(m_window);
    // The saved one comes first so that its buttons are there to be taken away by the failure that
    // follows.
    emit fake->DownloadEnded(Outcome::Saved, QStringLiteral("/tmp/a.pdf"), QStringLiteral("Downloaded a.pdf"));
    emit fake->DownloadEnded(Outcome::Failed, QStringLiteral("/tmp/b.pdf"),
                             QStringLiteral("Download of b.pdf failed: Disk full"));
    const QList<DownloadNotice *> notices = m_window->findChildren<DownloadNotice *>();
    QCOMPARE(notices.size(), 1);
    // Only the start is compared, because the notice adds the sentence about the folder after the
    // message.
    QVERIFY(notices.first()->text().startsWith(QStringLiteral("Download of b.pdf failed: Disk full")));
    QVERIFY(notices.first()->findChild<QPushButton *>(QStringLiteral("downloadOpen"))->isHidden());
    // Page events leave it where it is.
    fake->completeLoad(QStringLiteral("http://127.0.0.1/next"), QStringLiteral("Next"));
    QVERIFY(notices.first()->isVisible());
}

void TestDownloadNotice::openAndShowInFolder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opened");

    // The space in the file name shows that the path becomes a proper URL; QUrl parses the
    // expected text tolerantly, so a space there equals %20.
    QTest::newRow("Open") << "downloadOpen" << "file:///home/ann/Downloads/bus times.pdf";
    QTest::newRow("Show in Folder") << "downloadShowInFolder" << "file:///home/ann/Downloads";
}

// Each goes to the desktop's own program once; one that fails says so in the notice.
void TestDownloadNotice::openAndShowInFolder()
{
    QFETCH(QString, button);
    QFETCH(QString, opened);
    emit BrowserFixture::fakeOf(m_window)->DownloadEnded(
            Outcome::Saved, QStringLiteral("/home/ann/Downloads/bus times.pdf"), QStringLiteral("Downloaded"));
    auto *notice = m_window->findChild<DownloadNotice *>();
    QTest::mouseClick(notice->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(m_opened, QList<QUrl>{QUrl(opened)});
    QVERIFY(notice->isVisible());

    m_openWorks = false;
    QTest::mouseClick(notice->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(m_opened.size(), 2);
    QVERIFY(notice->text().endsWith(QStringLiteral("The desktop has no program to open it with.")));
}

// Wider than the line: drawn with an ellipsis, whole in the tooltip and the accessible name.
void TestDownloadNotice::longStatusTextEndsInEllipsis()
{
    auto *line = qobject_cast<StatusLine *>(m_window->findChild<QLabel *>(QStringLiteral("Label6")));
    QVERIFY(line);
    const QString whole = QStringLiteral("Downloaded timetable.zip to /home/ann/.local/share/pellisto/drives/c/"
                                         "Documents and Settings/ann/My Documents/timetable.zip (12,345 bytes)");
    BrowserFixture::fakeOf(m_window)->emitStatusText(whole);
    QCOMPARE(line->text(), whole);
    const QString shown = line->shownText();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // chopped(1) takes off the ellipsis, which is the single character U+2026; what is left has to
    // be the unaltered start of the text, as "Downloaded time" would be.
    QVERIFY(whole.startsWith(shown.chopped(1)));
    QVERIFY(line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(line);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), whole);

    // The event is sent by hand, which spares the test a hovering mouse and the delay before a
    // tip.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), line->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(line, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), whole);
    QToolTip::hideText();

    // A short text is drawn whole.
    BrowserFixture::fakeOf(m_window)->emitStatusText(QStringLiteral("Done"));
    QCOMPARE(line->shownText(), QStringLiteral("Done"));
}

QTEST_MAIN(TestDownloadNotice)
#include "tst_downloadnotice.moc"
