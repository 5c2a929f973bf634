#include "browser/findbar.h"
#include "browser/frmbrowser.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "loopbackhttpserver.h"
#include "testdrives.h"
#include "testpdf.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {
constexpr int LoadTimeout = 30000;
constexpr int FindTimeout = 10000;

// "apple" four times, once with a capital; the last one far below the first screen.
const QByteArray FruitPage = "<!DOCTYPE html><html><head><title>Fruit</title></head><body>"
                             "<p>apple one</p><p>Apple two</p><p>apple three</p>"
                             "<div style='height:6000px'></div><p id='far'>apple far</p></body></html>";

} // namespace

// Finding text with the real engine in a browser window's page, through the keys a user
// presses, against pages of a loopback server.
class TestFindInPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void countsMatches_data();
    void countsMatches();
    void movesThroughMatchesAndWraps();
    void matchCaseStartsOver();
    void barLiesBetweenPageAndStatusStrip();
    void escapeClosesAndGivesFocusBackToPage();
    void notFoundIsSaidToScreenReaders();
    void eachWindowHasItsOwnBar();
    void newPageForgetsTheResult();
    void pdfDocumentSaysItCannotBeSearched();

private:
    std::unique_ptr<frmBrowser> openWindow(const QString &path);
    static QWebEngineView *viewOf(const frmBrowser &window);
    // Presses key in the window's focused widget and waits for the bar's answer.
    static bool pressForResult(frmBrowser &window, int key, Qt::KeyboardModifiers modifiers, QString *result);
    static bool typeForResult(frmBrowser &window, const QString &text, QString *result);
    static QVariant evaluate(frmBrowser &window, const QString &script);

    LoopbackHttpServer m_server;
    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<frmBrowser> m_window;
};

void TestFindInPage::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/fruit", FruitPage);
    m_server.setPage("/other",
                     "<html><head><title>Other</title></head><body><p>nothing here</p></body></html>");
    LoopbackHttpServer::Response pdf;
    pdf.headers = {{"Content-Type", "application/pdf"}};
    pdf.body = testPdf(QStringLiteral("banana bread"));
    m_server.setResponse("/doc.pdf", pdf);
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestFindInPage::init()
{
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
    m_window = openWindow("/fruit");
    QVERIFY(m_window);
}

void TestFindInPage::cleanup()
{
    m_window.reset();
    m_drives.reset();
}

std::unique_ptr<frmBrowser> TestFindInPage::openWindow(const QString &path)
{
    auto window = std::make_unique<frmBrowser>(nullptr);
    if (!window->browser())
        return nullptr;
    window->resize(800, 600);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    QSignalSpy done(window->browser(), &WebBrowser::DownloadComplete);
    if (!window->navigationRequest(m_server.url(path).toString(), {}))
        return nullptr;
    if (!runEventLoopUntil([&] { return !done.isEmpty(); }, LoadTimeout))
        return nullptr;
    window->browser()->SetFocus();
    return window;
}

QWebEngineView *TestFindInPage::viewOf(const frmBrowser &window)
{
    return window.browser()->findChild<QWebEngineView *>();
}

bool TestFindInPage::pressForResult(frmBrowser &window, int key, Qt::KeyboardModifiers modifiers,
                                    QString *result)
{
    QSignalSpy shown(window.findBar(), &FindBar::resultShown);
    QWidget *target = QApplication::focusWidget();
    if (!target || !window.isAncestorOf(target))
        target = &window;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    if (!runEventLoopUntil([&] { return !shown.isEmpty(); }, FindTimeout))
        return false;
    *result = shown.last().at(0).toString();
    return true;
}

bool TestFindInPage::typeForResult(frmBrowser &window, const QString &text, QString *result)
{
    QSignalSpy shown(window.findBar(), &FindBar::resultShown);
    window.findBar()->textBox()->setText(text);
    if (!runEventLoopUntil([&] { return !shown.isEmpty(); }, FindTimeout))
        return false;
    *result = shown.last().at(0).toString();
    return true;
}

QVariant TestFindInPage::evaluate(frmBrowser &window, const QString &script)
{
    QVariant value;
    bool answered = false;
    viewOf(window)->page()->runJavaScript(script, [&](const QVariant &v) {
        value = v;
        answered = true;
    });
    runEventLoopUntil([&] { return answered; }, FindTimeout);
    return value;
}

void TestFindInPage::countsMatches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("result");
    QTest::newRow("any case") << "apple" << false << "1 of 4";
    QTest::newRow("capital any case") << "APPLE" << false << "1 of 4";
    QTest::newRow("small letters only") << "apple" << true << "1 of 3";
    QTest::newRow("capital only") << "Apple" << true << "1 of 1";
    QTest::newRow("across words") << "le th" << false << "1 of 1";
    QTest::newRow("absent") << "pear" << false << "Not found";
}

void TestFindInPage::countsMatches()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(QString, result);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(m_window->findBar()->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), m_window->findBar()->textBox());
    QString shown;
    m_window->findBar()->matchCaseBox()->setChecked(matchCase);
    QVERIFY(typeForResult(*m_window, text, &shown));
    QCOMPARE(shown, result);
    QCOMPARE(m_window->findBar()->result(), result);
}

// Enter and F3 go down, Shift with either goes up, round the ends; the match far down the
// page is scrolled into view.
void TestFindInPage::movesThroughMatchesAndWraps()
{
    m_window->openFindBar();
    QString shown;
    QVERIFY(typeForResult(*m_window, QStringLiteral("apple"), &shown));
    QCOMPARE(shown, QStringLiteral("1 of 4"));
    QCOMPARE(evaluate(*m_window, QStringLiteral("window.scrollY")).toDouble(), 0.0);

    struct Step
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *result;
    };
    const Step steps[] = {
        {Qt::Key_Return, Qt::NoModifier, "2 of 4"},    {Qt::Key_Return, Qt::NoModifier, "3 of 4"},
        {Qt::Key_F3, Qt::NoModifier, "4 of 4"},        {Qt::Key_Return, Qt::NoModifier, "1 of 4"},
        {Qt::Key_Return, Qt::ShiftModifier, "4 of 4"}, {Qt::Key_F3, Qt::ShiftModifier, "3 of 4"},
    };
    for (const Step &step : steps) {
        QVERIFY2(pressForResult(*m_window, step.key, step.modifiers, &shown), step.result);
        QCOMPARE(shown, QString::fromLatin1(step.result));
        if (shown == QLatin1String("4 of 4"))
            QTRY_VERIFY_WITH_TIMEOUT(evaluate(*m_window, QStringLiteral("window.scrollY")).toDouble() > 3000,
                                     FindTimeout);
    }
    // Back at the top of the page with the third match.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(*m_window, QStringLiteral("window.scrollY")).toDouble(), 0.0,
                              FindTimeout);
}

// The same words with the letter case now mattering are a new search, counted anew from
// the place the user has reached.
void TestFindInPage::matchCaseStartsOver()
{
    m_window->openFindBar();
    QString shown;
    QVERIFY(typeForResult(*m_window, QStringLiteral("apple"), &shown));
    QVERIFY(pressForResult(*m_window, Qt::Key_Return, Qt::NoModifier, &shown));
    QCOMPARE(shown, QStringLiteral("2 of 4"));

    // From where the user was ("Apple two"), the next match of "apple" is the second of three.
    QSignalSpy spy(m_window->findBar(), &FindBar::resultShown);
    m_window->findBar()->matchCaseBox()->setChecked(true);
    QVERIFY(runEventLoopUntil([&] { return !spy.isEmpty(); }, FindTimeout));
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("2 of 3"));

    // And from "apple three", any case: the far one, fourth of four.
    spy.clear();
    m_window->findBar()->matchCaseBox()->setChecked(false);
    QVERIFY(runEventLoopUntil([&] { return !spy.isEmpty(); }, FindTimeout));
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("4 of 4"));
}

// Open, the bar takes the room just above the status strip and the page ends where it
// begins, so that no text of the page hides under it; closed, the page has it back.
void TestFindInPage::barLiesBetweenPageAndStatusStrip()
{
    const QRect before = m_window->browser()->geometry();
    m_window->openFindBar();
    FindBar *bar = m_window->findBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry().bottom() + 1, m_window->findChild<QFrame *>(QStringLiteral("Picture1"))->y());
    QCOMPARE(m_window->browser()->geometry().bottom() + 1, bar->y());
    QCOMPARE(m_window->browser()->y(), before.y());
    QVERIFY(bar->height() > 0);

    QTest::keyClick(bar->textBox(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QCOMPARE(m_window->browser()->geometry(), before);
}

void TestFindInPage::escapeClosesAndGivesFocusBackToPage()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), m_window->findBar()->textBox());
    QString shown;
    QVERIFY(typeForResult(*m_window, QStringLiteral("three"), &shown));
    QCOMPARE(shown, QStringLiteral("1 of 1"));

    QTest::keyClick(m_window->findBar()->textBox(), Qt::Key_Escape);
    QVERIFY(m_window->findBar()->isHidden());
    QTRY_VERIFY(QApplication::focusWidget()
                && m_window->browser()->isAncestorOf(QApplication::focusWidget()));
    // The match found last stays selected in the page, where the user goes on from.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(*m_window, QStringLiteral("window.getSelection().toString()")).toString(),
        QStringLiteral("three"), FindTimeout);

    // Opened again, the words are there, selected, so that typing replaces them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), m_window->findBar()->textBox());
    QCOMPARE(m_window->findBar()->textBox()->selectedText(), QStringLiteral("three"));
}

// "Not found" is the name of the bar's status line, read by its text, and the description
// of the field that holds the focus. (That a screen reader hears it over AT-SPI is tested
// with the program in tests/program/screenreader.py.)
void TestFindInPage::notFoundIsSaidToScreenReaders()
{
    m_window->openFindBar();
    QLineEdit *box = m_window->findBar()->textBox();
    QLabel *status = m_window->findBar()->findChild<QLabel *>(QStringLiteral("findResult"));
    QVERIFY(status);
    QString shown;
    QVERIFY(typeForResult(*m_window, QStringLiteral("pear"), &shown));
    QCOMPARE(shown, QStringLiteral("Not found"));

    QAccessibleInterface *statusInterface = QAccessible::queryAccessibleInterface(status);
    QVERIFY(statusInterface);
    QCOMPARE(statusInterface->role(), QAccessible::StatusBar);
    QCOMPARE(statusInterface->text(QAccessible::Name), QStringLiteral("Not found"));
    QAccessibleInterface *boxInterface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(boxInterface);
    QCOMPARE(boxInterface->text(QAccessible::Description), QStringLiteral("Not found"));
    // The field turns to a warning colour.
    QVERIFY(box->palette().color(QPalette::Base) != m_window->findBar()->palette().color(QPalette::Base));

    QVERIFY(typeForResult(*m_window, QStringLiteral("apple"), &shown));
    QCOMPARE(boxInterface->text(QAccessible::Description), QStringLiteral("1 of 4"));
    QCOMPARE(box->palette().color(QPalette::Base), m_window->findBar()->palette().color(QPalette::Base));
}

void TestFindInPage::eachWindowHasItsOwnBar()
{
    std::unique_ptr<frmBrowser> second = openWindow("/fruit");
    QVERIFY(second);
    m_window->activateWindow();
    m_window->browser()->SetFocus();
    m_window->openFindBar();
    QString shown;
    QVERIFY(typeForResult(*m_window, QStringLiteral("apple"), &shown));
    QVERIFY(pressForResult(*m_window, Qt::Key_Return, Qt::NoModifier, &shown));
    QCOMPARE(shown, QStringLiteral("2 of 4"));
    QVERIFY(second->findBar()->isHidden());
    QVERIFY(second->findBar()->text().isEmpty());

    second->activateWindow();
    second->openFindBar();
    QVERIFY(typeForResult(*second, QStringLiteral("three"), &shown));
    QCOMPARE(shown, QStringLiteral("1 of 1"));
    // The first window goes on from where it was.
    QCOMPARE(m_window->findBar()->result(), QStringLiteral("2 of 4"));
    QSignalSpy spy(m_window->findBar(), &FindBar::resultShown);
    m_window->findNext();
    QVERIFY(runEventLoopUntil([&] { return !spy.isEmpty(); }, FindTimeout));
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("3 of 4"));
}

// What was found belongs to the page it was found in.
void TestFindInPage::newPageForgetsTheResult()
{
    m_window->openFindBar();
    QString shown;
    QVERIFY(typeForResult(*m_window, QStringLiteral("apple"), &shown));
    QCOMPARE(shown, QStringLiteral("1 of 4"));
    QSignalSpy done(m_window->browser(), &WebBrowser::DownloadComplete);
    QVERIFY(m_window->navigationRequest(m_server.url("/other").toString(), {}));
    QVERIFY(runEventLoopUntil([&] { return !done.isEmpty(); }, LoadTimeout));
    QVERIFY(m_window->findBar()->result().isEmpty());
    QVERIFY(pressForResult(*m_window, Qt::Key_F3, Qt::NoModifier, &shown));
    QCOMPARE(shown, QStringLiteral("Not found"));
    QVERIFY(typeForResult(*m_window, QStringLiteral("here"), &shown));
    QCOMPARE(shown, QStringLiteral("1 of 1"));
}

// A PDF document shown in the window: the engine's find does not reach into its PDF
// viewer. The bar says so rather than "Not found" of words the document holds.
void TestFindInPage::pdfDocumentSaysItCannotBeSearched()
{
    std::unique_ptr<frmBrowser> window = openWindow("/doc.pdf");
    QVERIFY(window);
    window->openFindBar();
    QString shown;
    QVERIFY(typeForResult(*window, QStringLiteral("banana"), &shown));
    QCOMPARE(shown, QStringLiteral("This document cannot be searched"));
    QCOMPARE(window->findBar()->textBox()->accessibleDescription(), shown);

    // Back on a web page, finding works again.
    QSignalSpy done(window->browser(), &WebBrowser::DownloadComplete);
    QVERIFY(window->navigationRequest(m_server.url("/fruit").toString(), {}));
    QVERIFY(runEventLoopUntil([&] { return !done.isEmpty(); }, LoadTimeout));
    QVERIFY(typeForResult(*window, QStringLiteral("apple"), &shown));
    QCOMPARE(shown, QStringLiteral("1 of 4"));
}

QTEST_MAIN(TestFindInPage)
#include "tst_findinpage.moc"
