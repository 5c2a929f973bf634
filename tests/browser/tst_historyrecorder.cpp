/*
 * Checks which pages end up in the browsing history, how often and under which title. init opens a
 * window on the engine and attaches a HistoryRecorder, which connects the window's browser with
 * the history's writer; tests then navigate to pages of a local server and read the visits back
 * with search. The writer has to be flushed before a search, or visits still on their way could be
 * missed. The last test uses fakes instead and emits the engine's signals by hand.
 */
#include "browser/frmbrowser.h"
#include "browser/historyrecorder.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "browserfixture.h"
#include "enginewindow.h"
#include "fakewebbrowser.h"
#include "framestandin.h"
#include "loopbackhttpserver.h"
#include "platform/browsinghistory.h"
#include "testdrives.h"

#include <QDateTime>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {
// Milliseconds. It is an upper bound only: the waits end as soon as their condition holds.
constexpr int LoadTimeout = 30000;

QByteArray titledPage(const QByteArray &title)
{
    return "<html><head><title>" + title + "</title></head><body><p>" + title + "</p></body></html>";
}

QStringList describe(const QList<HistoryVisit> &visits)
{
    QStringList list;
    for (const HistoryVisit &visit : visits)
        list.append(QUrl(visit.url).path() + QLatin1Char('|') + visit.title);
    return list;
}
} // namespace

// The pages a browser window shows, kept in the history: the real engine against the pages
// of a loopback server.
class TestHistoryRecorder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void navigationsAreKept();
    void titleAfterTheLoadEnds();
    void reloadIsNoNewVisit();
    void kept_data();
    void kept();
    void frameHistoryFollowsEveryWindow();

private:
    bool navigate(const QString &path);

    LoopbackHttpServer m_server;
    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<frmBrowser> m_window;
    std::unique_ptr<BrowsingHistory> m_history;
};

void TestHistoryRecorder::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/a", titledPage("Page A"));
    m_server.setPage("/b", "<html><body><p>No title here</p></body></html>");
    m_server.setPage("/c", titledPage("Ärger & Co"));
    m_server.setPage("/late", titledPage("Early"));
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestHistoryRecorder::init()
{
    QVERIFY(openEngineWindow(m_drives, m_window));
    m_history = std::make_unique<BrowsingHistory>(BrowsingHistory::defaultFilePath());
    // Not kept in a member: the window is passed as its parent and deletes it.
    new HistoryRecorder(*m_window->browser(), m_history->writer(), m_window.get());
}

void TestHistoryRecorder::cleanup()
{
    // The window goes first, because its recorder works with the writer that belongs to the
    // history.
    m_window.reset();
    m_history.reset();
    closeEngineWindow(m_drives, m_window);
}

bool TestHistoryRecorder::navigate(const QString &path)
{
    // Set up before the request, so that a load that ends quickly is not missed. The result is
    // false when the request is refused or the page is not done within LoadTimeout.
    QSignalSpy ended(m_window->browser(), &WebBrowser::DownloadComplete);
    if (!m_window->navigationRequest(m_server.url(path).toString(), frmBrowser::WriteAddressBox))
        return false;
    return QTest::qWaitFor([&] { return ended.count() > 0 && !m_window->browser()->Busy(); }, LoadTimeout);
}

void TestHistoryRecorder::navigationsAreKept()
{
    // The two clock readings enclose the navigations, so each visit's time must lie between them.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(navigate("/a"));
    QVERIFY(navigate("/b"));
    QVERIFY(navigate("/c"));
    // Navigating to a page again is a visit of its own, unlike a reload.
    QVERIFY(navigate("/a"));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    m_history->writer().flush();
    const QList<HistoryVisit> visits = m_history->search(QString(), 10);
    // Newest first; an untitled page has no title of its own.
    QCOMPARE(describe(visits), QStringList({"/a|Page A", "/c|Ärger & Co", "/b|", "/a|Page A"}));
    for (const HistoryVisit &visit : visits) {
        QVERIFY(visit.visited >= before);
        QVERIFY(visit.visited <= after);
    }
    QCOMPARE(visits.at(0).url, m_server.url("/a").toString());
    // Found again by part of the title, in another case.
    QCOMPARE(describe(m_history->search(QStringLiteral("ärger"), 10)), QStringList{"/c|Ärger & Co"});
}

void TestHistoryRecorder::titleAfterTheLoadEnds()
{
    QVERIFY(navigate("/late"));
    m_history->writer().flush();
    QCOMPARE(describe(m_history->search(QString(), 10)), QStringList{"/late|Early"});
    // Listening starts before the script runs, so the signal for the new title cannot slip by.
    QSignalSpy titles(m_window->browser(), &WebBrowser::TitleChange);
    // A script of the page renames it after the load, as pages that count messages do.
    auto *view = m_window->browser()->findChild<QWebEngineView *>();
    QVERIFY(view);
    view->page()->runJavaScript(QStringLiteral("document.title = 'Late title'"));
    QTRY_VERIFY_WITH_TIMEOUT(titles.contains({QStringLiteral("Late title")}), LoadTimeout);
    m_history->writer().flush();
    // The late title replaces the one on the existing visit; no second entry appears.
    QCOMPARE(describe(m_history->search(QString(), 10)), QStringList{"/late|Late title"});
}

void TestHistoryRecorder::reloadIsNoNewVisit()
{
    QVERIFY(navigate("/a"));
    // Created after the first load, so it counts only the end of the reload.
    QSignalSpy ended(m_window->browser(), &WebBrowser::DownloadComplete);
    QVERIFY(m_window->browser()->Refresh());
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() > 0, LoadTimeout);
    m_history->writer().flush();
    QCOMPARE(describe(m_history->search(QString(), 10)), QStringList{"/a|Page A"});
}

void TestHistoryRecorder::kept_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("kept");
    QTest::newRow("http") << "http://127.0.0.1/a" << true;
    QTest::newRow("https") << "https://example.org/" << true;
    QTest::newRow("file") << "file:///home/user/page.html" << true;
    QTest::newRow("ftp") << "ftp://127.0.0.1/pub/" << true;
    QTest::newRow("blank page") << "about:blank" << false;
    QTest::newRow("data") << "data:text/html,<p>x</p>" << false;
    QTest::newRow("program's own page") << "qrc:/pellisto/help.htm" << false;
    QTest::newRow("engine page") << "chrome://gpu" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("empty") << "" << false;
    // The prefix has 17 characters, so this address is 4096 long and still kept, while the next
    // row's 4097 are one too many.
    QTest::newRow("longest kept") << "http://127.0.0.1/" + QString(4096 - 17, QLatin1Char('x')) << true;
    QTest::newRow("too long") << "http://127.0.0.1/" + QString(4096 - 16, QLatin1Char('x')) << false;
}

void TestHistoryRecorder::kept()
{
    QFETCH(QString, url);
    QFETCH(bool, kept);
    QCOMPARE(HistoryRecorder::isKept(url), kept);
}

// A frame with a history: each browser window it makes keeps its pages there.
void TestHistoryRecorder::frameHistoryFollowsEveryWindow()
{
    // Declared before the frame, so it is in place when the windows are made and outlives them.
    BrowserFixture fakes;
    QVERIFY(fakes.isValid());
    FrameStandIn frame;
    // Set before the windows are made, since each is connected to the history as the frame creates
    // it.
    frame.historyForWindows = m_history.get();
    frmBrowser *first = frame.newBrowserWindow();
    frmBrowser *second = frame.newBrowserWindow();
    QVERIFY(first && second);
    auto *one = qobject_cast<FakeWebBrowser *>(first->browser());
    auto *two = qobject_cast<FakeWebBrowser *>(second->browser());
    QVERIFY(one && two);
    // NavigateComplete2 brings the visit and TitleChange then names it. Each window's signals must
    // name only its own visit.
    emit one->NavigateComplete2(QStringLiteral("http://127.0.0.1/one"));
    emit one->TitleChange(QStringLiteral("One"));
    emit two->NavigateComplete2(QStringLiteral("http://127.0.0.1/two"));
    // A title that merely repeats the address counts as none, hence "/two|" below.
    emit two->TitleChange(QStringLiteral("http://127.0.0.1/two"));
    m_history->writer().flush();
    QCOMPARE(describe(m_history->search(QString(), 10)), QStringList({"/two|", "/one|One"}));
}

QTEST_MAIN(TestHistoryRecorder)
#include "tst_historyrecorder.moc"
