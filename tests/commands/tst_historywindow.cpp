/*
 * Drives a HistoryWindow by keys and clicks over a BrowsingHistory kept in a temporary folder,
 * with fake browser engines in place of real ones. init() builds the surroundings but not the
 * window: recordSample() makes it, so a test that uses m_window calls that first. Visits go
 * through the history's writer and come back as rows under day items, which shown() flattens to
 * strings for comparing. Opening a visit goes through PageWindows, which counts the windows it
 * opens, and the fake engine lists the addresses it was sent to. Deletions are checked both in the
 * tree and in the database after a flush.
 */
#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browser/mainframe.h"
#include "browserfixture.h"
#include "commands/historywindow.h"
#include "fakewebbrowser.h"
#include "hoststandin.h"
#include "platform/browsinghistory.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {
// The frame as the window sees it: new browser windows open in the host's work area.
class PageWindows : public MainFrame
{
public:
    explicit PageWindows(QMdiArea *area) : m_area(area) {}
    QStatusBar *StatusBar1() override { return &m_statusBar; }
    QAction *mnuOptionsStatusBar() override { return nullptr; }
    frmBrowser *newBrowserWindow() override { return open(); }
    frmBrowser *newPageWindow() override { return open(); }
    // The form sits inside an MDI sub-window, so that parent is what has to close; closing the
    // form alone would leave an empty frame in the work area.
    void closeBrowserWindow(frmBrowser *window) override { window->parentWidget()->close(); }

    // Counts windows opened through either call, including those a test opens itself: a test
    // resets it or allows for its own.
    int opened = 0;

private:
    frmBrowser *open()
    {
        ++opened;
        // With the start page skipped, the fake engine's list holds just the addresses a test
        // sends it to, which lets tests compare the whole list.
        frmBrowser *window = BrowserFixture::openInFrame(m_area, this, frmBrowser::StartPage::Skip);
        window->parentWidget()->show();
        // Tests fetch the new window through the host's ActiveForm(), so it has to be the active
        // one by the time this returns.
        m_area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
        return window;
    }

    // Belongs to the host; this class just borrows it.
    QMdiArea *m_area;
    QStatusBar m_statusBar;
};

} // namespace

// Each test gets fresh objects from init() and loses them in cleanup(), so no visit or window
// carries over to the next one.
class TestHistoryWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dayCaption_data();
    void dayCaption();
    void visitsGroupedByDay();
    void searchAsYouType_data();
    void searchAsYouType();
    void newVisitsShowWithoutAsking();
    void openInTheActiveWindow();
    void openWithNoWindowOpensOne();
    void openInANewWindow();
    void deleteVisits();
    void deleteADay();
    void clearAsksFirst_data();
    void clearAsksFirst();

private:
    // Visits at noon of today, yesterday and four days ago, and one this morning.
    void recordSample();
    QStringList shown() const;   // "day|caption" per visit, as listed
    // Null unless exactly one row has this caption.
    QTreeWidgetItem *visit(const QString &caption) const;

    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<HostStandIn> m_host;
    std::unique_ptr<PageWindows> m_frame;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BrowsingHistory> m_history;
    std::unique_ptr<HistoryWindow> m_window;
    // Taken once in init(), so the recorded visit and the captions expected for it use the same
    // date.
    QDate m_fourDaysAgo;
};

void TestHistoryWindow::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    m_host = std::make_unique<HostStandIn>();
    m_host->show();
    m_frame = std::make_unique<PageWindows>(m_host->mdiArea);
    m_dir = std::make_unique<QTemporaryDir>();
    // A new folder for each test means a new database file, so the history starts empty.
    m_history = std::make_unique<BrowsingHistory>(m_dir->filePath(QStringLiteral("history.sqlite")));
    m_fourDaysAgo = QDate::currentDate().addDays(-4);
}

void TestHistoryWindow::cleanup()
{
    // The order matters. The window is built on the history, host and frame, so it goes first. The
    // history is closed before the folder holding its file is removed. Browser windows in the
    // host's work area were handed the frame, so the host goes while the frame still exists.
    m_window.reset();
    m_history.reset();
    m_dir.reset();
    m_host.reset();
    m_frame.reset();
    m_fixture.reset();
}

// Records four visits on three days, oldest first, and then builds the window over them. The
// listing is expected newest first, so the order of recording does not produce the right result by
// itself.
void TestHistoryWindow::recordSample()
{
    const QDate today = QDate::currentDate();
    const qint64 noon = QDateTime(today, QTime(12, 0)).toMSecsSinceEpoch();
    const qint64 early = QDateTime(today, QTime(0, 30)).toMSecsSinceEpoch();
    HistoryWriter &writer = m_history->writer();
    writer.record(QStringLiteral("http://127.0.0.1/old"), QStringLiteral("Old page"),
                  QDateTime(m_fourDaysAgo, QTime(12, 0)).toMSecsSinceEpoch());
    // One minute before midnight: at 10:00 today this visit is about ten hours old and still has
    // to be listed under yesterday, so grouping goes by calendar date and not by elapsed hours.
    writer.record(QStringLiteral("http://127.0.0.1/yesterday"), QStringLiteral("Ärger gestern"),
                  QDateTime(today.addDays(-1), QTime(23, 59)).toMSecsSinceEpoch());
    // The empty title makes the list fall back to the address. The time is 00:30, or two
    // milliseconds ago if that is earlier. Run at 00:10, this visit gets now - 2 ms and the next
    // one now - 1 ms, so the morning visit stays the older of the two.
    writer.record(QStringLiteral("http://127.0.0.1/morning"), QString(), qMin(early, QDateTime::currentMSecsSinceEpoch() - 2));
    // Noon may still be ahead: the visit is in the past in any case.
    writer.record(QStringLiteral("https://example.org/today"), QStringLiteral("Today's news"),
                  qMin(noon, QDateTime::currentMSecsSinceEpoch()) - 1);
    // The tests read the list straight after this method without waiting, so the visits must be
    // written before the window makes its first listing.
    writer.flush();
    m_window = std::make_unique<HistoryWindow>(*m_history, *m_host, *m_frame);
    m_window->show();
}

// Walks the tree in display order, so comparing the result checks order as well as content. A day
// without visits adds nothing to it.
QStringList TestHistoryWindow::shown() const
{
    QStringList list;
    QTreeWidget *tree = m_window->list();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *day = tree->topLevelItem(i);
        for (int j = 0; j < day->childCount(); ++j)
            list.append(day->text(0) + QLatin1Char('|') + day->child(j)->text(0));
    }
    return list;
}

QTreeWidgetItem *TestHistoryWindow::visit(const QString &caption) const
{
    // Visits are children of day items, hence the recursive search. It looks at the first column,
    // where an untitled page has its address.
    const QList<QTreeWidgetItem *> found = m_window->list()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

void TestHistoryWindow::dayCaption_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("caption");
    // Must be the same date that dayCaption() passes as today. 2026 is not a leap year, so the day
    // before 1 March is 28 February.
    const QDate today(2026, 3, 1);
    QTest::newRow("today") << today << "Today";
    QTest::newRow("yesterday, across a month") << QDate(2026, 2, 28) << "Yesterday";
    QTest::newRow("two days ago") << QDate(2026, 2, 27) << QLocale().toString(QDate(2026, 2, 27), QLocale::LongFormat);
    // Same day and month as today but another year, so a comparison that leaves out the year would
    // wrongly say "Today".
    QTest::newRow("a year ago") << QDate(2025, 3, 1) << QLocale().toString(QDate(2025, 3, 1), QLocale::LongFormat);
}

void TestHistoryWindow::dayCaption()
{
    QFETCH(QDate, day);
    QFETCH(QString, caption);
    QCOMPARE(HistoryWindow::dayCaption(day, QDate(2026, 3, 1)), caption);
}

void TestHistoryWindow::visitsGroupedByDay()
{
    recordSample();
    const QString older = QLocale().toString(m_fourDaysAgo, QLocale::LongFormat);
    // Newest first; a page without a title shows its address.
    QCOMPARE(shown(), QStringList({"Today|Today's news", "Today|http://127.0.0.1/morning", "Yesterday|Ärger gestern",
                                   older + "|Old page"}));
    // shown() passes over a day item with no visits, so the number of days is checked separately.
    QCOMPARE(m_window->list()->topLevelItemCount(), 3);
    QTreeWidgetItem *item = visit(QStringLiteral("Today's news"));
    QVERIFY(item);
    QCOMPARE(item->text(1), QStringLiteral("https://example.org/today"));
    QVERIFY(!m_window->searchBox()->accessibleName().isEmpty());
    QVERIFY(!m_window->list()->accessibleName().isEmpty());
}

void TestHistoryWindow::searchAsYouType_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("title") << "news" << QStringList{"Today|Today's news"};
    QTest::newRow("title, other case") << "TODAY'S" << QStringList{"Today|Today's news"};
    QTest::newRow("address") << "example.org" << QStringList{"Today|Today's news"};
    QTest::newRow("address of an untitled page") << "MORNING" << QStringList{"Today|http://127.0.0.1/morning"};
    // SQLite's built-in LIKE folds case for ASCII letters alone; matching Ä with ä takes more than
    // that.
    QTest::newRow("non-ASCII, other case") << "ÄRGER" << QStringList{"Yesterday|Ärger gestern"};
    // Three of the four sample addresses contain this text. The match is on the address, since
    // none of the titles has it, and the days keep their order.
    QTest::newRow("in several days") << "127.0.0.1"
                                     << QStringList({"Today|http://127.0.0.1/morning", "Yesterday|Ärger gestern",
                                                     QLocale().toString(QDate::currentDate().addDays(-4),
                                                                        QLocale::LongFormat) + "|Old page"});
    QTest::newRow("nothing") << "no such page" << QStringList();
}

void TestHistoryWindow::searchAsYouType()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    recordSample();
    QTest::keyClicks(m_window->searchBox(), typed);
    // Compared without waiting: the list has to be filtered by the time the last key press
    // returns.
    QCOMPARE(shown(), listed);
    // Emptied, the box lists everything again.
    m_window->searchBox()->clear();
    QCOMPARE(shown().size(), 4);
}

void TestHistoryWindow::newVisitsShowWithoutAsking()
{
    recordSample();
    // Neither flush() nor refresh() follows, so the window has to learn of the visit by itself
    // while QTRY_VERIFY runs the event loop.
    m_history->writer().record(QStringLiteral("http://127.0.0.1/new"), QStringLiteral("Just now"),
                               QDateTime::currentMSecsSinceEpoch());
    QTRY_VERIFY(shown().contains(QStringLiteral("Today|Just now")));
    QCOMPARE(shown().first(), QStringLiteral("Today|Just now"));
}

void TestHistoryWindow::openInTheActiveWindow()
{
    recordSample();
    frmBrowser *active = m_frame->newBrowserWindow();
    // Opening the active window above already counted as one; from here a count above zero would
    // mean the visit opened a window of its own.
    m_frame->opened = 0;
    m_window->list()->setCurrentItem(visit(QStringLiteral("Ärger gestern")));
    m_window->list()->setFocus();
    QTest::keyClick(m_window->list(), Qt::Key_Return);
    QCOMPARE(BrowserFixture::fakeOf(active)->navigatedAddresses().last(), QStringLiteral("http://127.0.0.1/yesterday"));
    QCOMPARE(addressBox(active)->currentText(), QStringLiteral("http://127.0.0.1/yesterday"));
    QCOMPARE(m_frame->opened, 0);
}

void TestHistoryWindow::openWithNoWindowOpensOne()
{
    recordSample();
    // Enter in the search box opens the first page found.
    QTest::keyClicks(m_window->searchBox(), QStringLiteral("old"));
    QTest::keyClick(m_window->searchBox(), Qt::Key_Return);
    QCOMPARE(m_frame->opened, 1);
    auto *window = qobject_cast<frmBrowser *>(m_host->ActiveForm());
    QVERIFY(window);
    QCOMPARE(BrowserFixture::fakeOf(window)->navigatedAddresses(), QStringList{"http://127.0.0.1/old"});
}

void TestHistoryWindow::openInANewWindow()
{
    recordSample();
    frmBrowser *active = m_frame->newBrowserWindow();
    // Kept to show at the end that the window already open was not sent anywhere.
    const QStringList before = BrowserFixture::fakeOf(active)->navigatedAddresses();
    m_window->list()->setCurrentItem(visit(QStringLiteral("Old page")));
    auto *button = m_window->findChild<QPushButton *>(QStringLiteral("historyOpenNew"));
    QVERIFY(button && button->isEnabled());
    button->click();
    // One window opened by the test and one by the button.
    QCOMPARE(m_frame->opened, 2);
    auto *window = qobject_cast<frmBrowser *>(m_host->ActiveForm());
    QVERIFY(window && window != active);
    QCOMPARE(BrowserFixture::fakeOf(window)->navigatedAddresses(), QStringList{"http://127.0.0.1/old"});
    QCOMPARE(BrowserFixture::fakeOf(active)->navigatedAddresses(), before);
}

void TestHistoryWindow::deleteVisits()
{
    recordSample();
    QTreeWidget *tree = m_window->list();
    visit(QStringLiteral("Today's news"))->setSelected(true);
    visit(QStringLiteral("Old page"))->setSelected(true);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Delete);
    // Gone at once, and so is the day left empty.
    QCOMPARE(shown(), QStringList({"Today|http://127.0.0.1/morning", "Yesterday|Ärger gestern"}));
    // The rows vanish before the database is asked. Flushing and searching then shows that the
    // visits are really deleted, and refresh() that they do not come back when the list is read
    // again.
    m_history->writer().flush();
    QCOMPARE(m_history->search(QString(), 10).size(), 2);
    m_window->refresh();
    QCOMPARE(shown(), QStringList({"Today|http://127.0.0.1/morning", "Yesterday|Ärger gestern"}));
}

void TestHistoryWindow::deleteADay()
{
    recordSample();
    QTreeWidget *tree = m_window->list();
    // Newest day first, so this is today's item. Just the day is selected, not its two visits, and
    // deleting it has to take both.
    tree->topLevelItem(0)->setSelected(true);
    auto *button = m_window->findChild<QPushButton *>(QStringLiteral("historyDelete"));
    QVERIFY(button && button->isEnabled());
    button->click();
    m_history->writer().flush();
    const QString older = QLocale().toString(m_fourDaysAgo, QLocale::LongFormat);
    QCOMPARE(shown(), QStringList({"Yesterday|Ärger gestern", older + "|Old page"}));
    QStringList kept;
    for (const HistoryVisit &visit : m_history->search(QString(), 10))
        kept.append(visit.url);
    QCOMPARE(kept, QStringList({"http://127.0.0.1/yesterday", "http://127.0.0.1/old"}));
}

void TestHistoryWindow::clearAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestHistoryWindow::clearAsksFirst()
{
    QFETCH(bool, yes);
    recordSample();
    m_window->findChild<QPushButton *>(QStringLiteral("historyClear"))->click();
    QMessageBox *question = nullptr;
    // The assignment inside the macro is intended: the search is repeated until the box appears,
    // and question keeps the result. click() must have returned for this to run, so the question
    // cannot block while it waits for an answer.
    QTRY_VERIFY((question = m_window->findChild<QMessageBox *>(QStringLiteral("clearHistoryQuestion"))));
    // Pressing Enter without reading must not erase the history.
    QCOMPARE(question->defaultButton(), question->button(QMessageBox::No));
    question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    m_history->writer().flush();
    QCOMPARE(m_history->search(QString(), 10).size(), yes ? 0 : 4);
    QCOMPARE(shown().size(), yes ? 0 : 4);
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
