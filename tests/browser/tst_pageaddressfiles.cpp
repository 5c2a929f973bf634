#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browser/pagecommands.h"
#include "browserfixture.h"
#include "busycaption.h"
#include "components/richtextbox.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "fakewebbrowser.h"
#include "platform/makersettings.h"
#include "preferences/frmpreferences.h"
#include "windowteardown.h"

#include <QComboBox>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {
const QString OldAddress = QStringLiteral("http://old.example/");
} // namespace

// The page addresses chosen in the preferences window reach the browser windows through
// the files: the next new window, Home and Search read what was saved.
class TestPageAddressFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void savedAddressIsRead_data();
    void savedAddressIsRead();
    void startPageThatIsNoAddressSaysSo();
    void refusedHomeOrSearchSaysSo_data();
    void refusedHomeOrSearchSaysSo();

private:
    std::unique_ptr<BrowserFixture> m_fixture;
};

void TestPageAddressFiles::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
}

void TestPageAddressFiles::cleanup()
{
    deleteSingleInstanceWindows();
    m_fixture.reset();
}

void TestPageAddressFiles::savedAddressIsRead_data()
{
    QTest::addColumn<bool>("home");     // the home row, else the search row
    QTest::addColumn<QString>("typed"); // into the empty box
    QTest::addColumn<bool>("suggest");  // "?" pressed instead of typing
    QTest::addColumn<QString>("address");

    const QString suggested = QStringLiteral("http://") + MakerSettings::host() + QStringLiteral("/seniorcitizen/");
    QTest::newRow("home page") << true << "http://home.example/a?b=c" << false << "http://home.example/a?b=c";
    QTest::newRow("home page, suggested") << true << "" << true << suggested;
    QTest::newRow("home page, not an address") << true << " www.x " << false << " www.x ";
    QTest::newRow("empty home page") << true << "" << false << "";
    QTest::newRow("search page") << false << "http://search.example/" << false << "http://search.example/";
    QTest::newRow("search page, suggested") << false << "" << true << suggested;
    QTest::newRow("empty search page") << false << "" << false << "";
}

void TestPageAddressFiles::savedAddressIsRead()
{
    QFETCH(bool, home);
    QFETCH(QString, typed);
    QFETCH(bool, suggest);
    QFETCH(QString, address);
    const QString pageFile = home ? BrowserFixture::StartPage : BrowserFixture::SearchPage;
    QVERIFY(m_fixture->writePageAddress(BrowserFixture::StartPage, OldAddress));
    QVERIFY(m_fixture->writePageAddress(BrowserFixture::SearchPage, OldAddress));

    // A window that is already open when the page is chosen.
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    frmBrowser *open = m_fixture->openInFrame(&area);
    BrowserFixture::fakeOf(open)->clearCalls();

    Frmpreferences::showPreferences();
    Frmpreferences *preferences = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(preferences));
    RichTextBox *box = home ? preferences->RichTextBox10 : preferences->RichTextBox5;
    QTest::keyClicks(box->findChild<QTextEdit *>(), typed);
    if (suggest)
        QTest::mouseClick(home ? preferences->Command12 : preferences->Command15, Qt::LeftButton);
    QTest::mouseClick(home ? preferences->Command11 : preferences->Command14, Qt::LeftButton);

    // Home or Search, as the toolbar and as the Go menu ask for it, reads the file anew.
    FakeWebBrowser *fake = BrowserFixture::fakeOf(open);
    fake->setLocationName(QStringLiteral("Open Page"));
    for (const frmBrowser::NavigationSteps steps : {frmBrowser::NavigationSteps(frmBrowser::TestHoldFlag),
                                                    frmBrowser::NavigationSteps()}) {
        fake->clearCalls();
        open->stopBusyTimer();
        fake->setBusy(true);
        QVERIFY(open->windowTitle() != BusyCaption);
        PageCommands::navigateToPageFile(open, pageFile, steps);
        QCOMPARE(addressBox(open)->currentText(), address);
        QCOMPARE(fake->navigatedAddresses(), QStringList{address});
        // The busy timer runs: the caption says so while the browser is busy and names
        // the page once it is idle.
        QTRY_COMPARE(open->windowTitle(), BusyCaption);
        fake->setBusy(false);
        QTRY_COMPARE(open->windowTitle(), QStringLiteral("Open Page"));
    }

    // A new window starts at the start page; an empty one sends it nowhere.
    frmBrowser *next = m_fixture->openInFrame(&area);
    BrowserFixture::fakeOf(next)->setBusy(true);
    const QString start = home ? address : OldAddress;
    QCOMPARE(next->StartingAddress, start);
    QCOMPARE(BrowserFixture::fakeOf(next)->navigatedAddresses(), start.isEmpty() ? QStringList() : QStringList{start});
    // With its busy timer on, the busy browser's caption says so.
    if (start.isEmpty()) {
        waitQuietPeriod();
        QVERIFY(next->windowTitle() != BusyCaption);
    } else {
        QTRY_COMPARE(next->windowTitle(), BusyCaption);
    }
}

// The browser refuses what the start page file holds: the window shows a page that names
// the file and says so, not a blank page; Home reads the file again and goes there.
void TestPageAddressFiles::startPageThatIsNoAddressSaysSo()
{
    QVERIFY(m_fixture->writePageAddress(BrowserFixture::StartPage, QStringLiteral("javascript:alert(1)")));
    // A browser that refuses every address, as the engine refuses this one.
    QList<QPointer<FakeWebBrowser>> fakes;
    WebBrowserFactory::setCreator([&fakes](QWidget *parent) -> WebBrowser * {
        auto *fake = new FakeWebBrowser(parent);
        fake->setResult(FakeWebBrowser::OpNavigate, false);
        fakes << fake;
        return fake;
    });
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    frmBrowser *window = BrowserFixture::openInFrame(&area);
    QCOMPARE(fakes.size(), 1);
    const QStringList navigated = fakes.first()->navigatedAddresses();
    QCOMPARE(navigated.size(), 2);
    QCOMPARE(navigated.first(), QStringLiteral("javascript:alert(1)"));
    QVERIFY(navigated.last().startsWith(QStringLiteral("data:text/html;charset=utf-8,")));
    const QString page = QUrl::fromPercentEncoding(navigated.last().toUtf8());
    QVERIFY2(page.contains(QStringLiteral("Start page not opened")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf")));
    QVERIFY(page.contains(QStringLiteral("javascript:alert(1)")));

    // Home reads the file again.
    QVERIFY(m_fixture->writePageAddress(BrowserFixture::StartPage, QStringLiteral("http://home.example/")));
    fakes.first()->setResult(FakeWebBrowser::OpNavigate, true);
    fakes.first()->clearCalls();
    PageCommands::navigateToPageFile(window, BrowserFixture::StartPage, {});
    QCOMPARE(fakes.first()->navigatedAddresses(), QStringList{QStringLiteral("http://home.example/")});
}

void TestPageAddressFiles::refusedHomeOrSearchSaysSo_data()
{
    QTest::addColumn<QString>("pageFile");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("title"); // of the page that says so; empty: nothing said

    const QString start = BrowserFixture::StartPage;
    const QString search = BrowserFixture::SearchPage;
    QTest::newRow("home, a scheme not opened") << start << "javascript:alert(1)" << "Start page not opened";
    QTest::newRow("search, a scheme not opened") << search << "chrome://settings" << "Search page not opened";
    QTest::newRow("empty home page") << start << "" << "";
}

// Home and Search with a page file whose text the browser refuses: the window shows a page
// naming the file and the text, as at start-up, instead of doing nothing.
void TestPageAddressFiles::refusedHomeOrSearchSaysSo()
{
    QFETCH(QString, pageFile);
    QFETCH(QString, content);
    QFETCH(QString, title);

    QMdiArea area;
    area.resize(900, 700);
    area.show();
    frmBrowser *window = m_fixture->openInFrame(&area);
    FakeWebBrowser *fake = BrowserFixture::fakeOf(window);
    fake->setResult(FakeWebBrowser::OpNavigate, false);
    fake->clearCalls();
    QVERIFY(m_fixture->writePageAddress(pageFile, content));

    PageCommands::navigateToPageFile(window, pageFile, frmBrowser::TestHoldFlag);
    const QStringList navigated = fake->navigatedAddresses();
    if (title.isEmpty()) {
        QCOMPARE(navigated, QStringList{QString()});
        return;
    }
    QCOMPARE(navigated.size(), 2);
    QCOMPARE(navigated.first(), content);
    const QString page = QUrl::fromPercentEncoding(navigated.last().toUtf8());
    QVERIFY2(page.contains(QStringLiteral("<title>") + title), qPrintable(page));
    QVERIFY(page.contains(pageFile));
    QVERIFY(page.contains(content));
}

QTEST_MAIN(TestPageAddressFiles)
#include "tst_pageaddressfiles.moc"
