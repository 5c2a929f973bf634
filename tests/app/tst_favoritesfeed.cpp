#include "app/favoritesfeed.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "fakewebbrowser.h"
#include "favorites/frminternetshortcut.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QtTest>

#include <memory>

// The add-to-favorites window fed by the pages the browser windows report.
class TestFavoritesFeed : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lastWindowToReportWins();
    void closedWindowStartsAgainFromTheLastPage();

private:
    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<FavoritesFeed> m_feed;
};

void TestFavoritesFeed::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    m_area = std::make_unique<QMdiArea>();
    m_area->show();
    m_feed = std::make_unique<FavoritesFeed>();
}

void TestFavoritesFeed::cleanup()
{
    delete frminternetshortcut::existing();
    m_feed.reset();
    m_area.reset();
    m_fixture.reset();
}

// No window is made by a report. Shown, it starts with the address and the title last
// reported by any window; a title change alone then changes the description only.
void TestFavoritesFeed::lastWindowToReportWins()
{
    frmBrowser *first = m_fixture->openInFrame(m_area.get());
    frmBrowser *second = m_fixture->openInFrame(m_area.get());
    m_feed->follow(*first);
    m_feed->follow(*second);
    BrowserFixture::fakeOf(first)->completeLoad(QStringLiteral("http://first.example/"), QStringLiteral("First"));
    BrowserFixture::fakeOf(second)->completeLoad(QStringLiteral("http://second.example/"), QStringLiteral("Second"));
    QVERIFY(!frminternetshortcut::existing());

    m_feed->showWindow();
    frminternetshortcut *favorites = frminternetshortcut::existing();
    QVERIFY(favorites);
    QVERIFY(favorites->isVisible());
    QCOMPARE(favorites->Text1->text(), QStringLiteral("http://second.example/"));
    QCOMPARE(favorites->Text2->text(), QStringLiteral("Second"));

    BrowserFixture::fakeOf(first)->emitTitle(QStringLiteral("First, renamed"));
    QCOMPARE(favorites->Text2->text(), QStringLiteral("First, renamed"));
    QCOMPARE(favorites->Text1->text(), QStringLiteral("http://second.example/"));
    QCOMPARE(first->windowTitle(), QStringLiteral("First"));

    // A window's Favorites button shows the same window, as it is.
    emit second->addToFavoritesRequested();
    QCOMPARE(frminternetshortcut::existing(), favorites);
    QCOMPARE(favorites->Text2->text(), QStringLiteral("First, renamed"));
}

// What the user typed goes with the closed window; the next one starts from the last page
// reported, also one reported while no window was open.
void TestFavoritesFeed::closedWindowStartsAgainFromTheLastPage()
{
    frmBrowser *window = m_fixture->openInFrame(m_area.get());
    m_feed->follow(*window);
    BrowserFixture::fakeOf(window)->completeLoad(QStringLiteral("http://one.example/"), QStringLiteral("One"));
    m_feed->showWindow();
    QPointer<frminternetshortcut> closed = frminternetshortcut::existing();
    QVERIFY(closed);
    QTest::keyClicks(closed->Text2, QStringLiteral(" typed"));
    QCOMPARE(closed->Text2->text(), QStringLiteral("One typed"));
    closed->close();
    QVERIFY(!frminternetshortcut::existing());

    BrowserFixture::fakeOf(window)->emitTitle(QStringLiteral("Two"));
    QVERIFY(!frminternetshortcut::existing());
    m_feed->showWindow();
    frminternetshortcut *fresh = frminternetshortcut::existing();
    QVERIFY(fresh);
    QCOMPARE(fresh->Text1->text(), QStringLiteral("http://one.example/"));
    QCOMPARE(fresh->Text2->text(), QStringLiteral("Two"));
}

QTEST_MAIN(TestFavoritesFeed)
#include "tst_favoritesfeed.moc"
