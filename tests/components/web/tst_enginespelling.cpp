/*
 * Types a misspelled word into an editable field of a page and follows it through the engine's
 * spell checker: the word is reported, its correction stands in the page's menu, and choosing it
 * changes the text. evaluate() runs a script in the page and waits for its value; menuOverWord()
 * uses that to find where a word lies, then right-clicks there and waits for the menu. init() has
 * to finish loading the page first, as both work on the page shown.
 */
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "loopbackhttpserver.h"
#include "webtestpages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using namespace WebTestPages;

namespace {
const QByteArray FieldPage = "<!DOCTYPE html><html lang='en'><head><title>Field</title></head><body>"
                             "<div id='field' contenteditable='true' spellcheck='true' "
                             "style='font-size:24px;width:500px;min-height:60px'></div></body></html>";
} // namespace

// Spell checking in the text fields of pages, with the real engine and the dictionary
// converted at build time: what the engine reports over a word, through the page's menu.
class TestEngineSpelling : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void misspelledWordIsReportedWithCorrections();

private:
    QVariant evaluate(const QString &script) const;
    QWidget *pageWidget() const;
    // Opens the page's menu over the nth word of the field; returns the menu shown.
    QMenu *menuOverWord(int word) const;

    LoopbackHttpServer m_server;
    std::unique_ptr<WebBrowser> m_browser;
};

void TestEngineSpelling::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/field", FieldPage);
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestEngineSpelling::init()
{
    m_browser.reset(WebBrowserFactory::create(nullptr));
    QVERIFY(m_browser);
    m_browser->resize(700, 300);
    m_browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_browser.get()));
    // The spy is connected before Navigate(), so that the end of a quick load is not missed.
    QSignalSpy done(m_browser.get(), &WebBrowser::DownloadComplete);
    QVERIFY(m_browser->Navigate(m_server.url("/field").toString()));
    QVERIFY(runEventLoopUntil([&] { return !done.isEmpty(); }, LoadTimeout));
}

void TestEngineSpelling::cleanup()
{
    // A menu left open by a failed check is closed while the browser it was opened over still
    // exists.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    m_browser.reset();
}

QVariant TestEngineSpelling::evaluate(const QString &script) const
{
    QVariant value;
    // A flag of its own is needed: a script may answer with undefined, which arrives as an invalid
    // value and would look like no answer.
    bool answered = false;
    m_browser->findChild<QWebEngineView *>()->page()->runJavaScript(script, [&](const QVariant &v) {
        value = v;
        answered = true;
    });
    runEventLoopUntil([&] { return answered; }, LoadTimeout);
    return value;
}

// Follows the focus proxies from the browser to the end of the chain: the widget that takes the
// input, and so the one to send mouse events to.
QWidget *TestEngineSpelling::pageWidget() const
{
    QWidget *widget = m_browser.get();
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

QMenu *TestEngineSpelling::menuOverWord(int word) const
{
    // Words are split at plain spaces, and each word before the wanted one adds its length plus 1
    // for the space. In "a wrng word" word 1 covers 2 to 6 and word 2 starts at 7. The answer is
    // the middle of the word's box on screen.
    const QVariantList box =
        evaluate(QStringLiteral("(function () { var text = document.getElementById('field').firstChild;"
                                " var words = text.data.split(' '), start = 0;"
                                " for (var i = 0; i < %1; ++i) start += words[i].length + 1;"
                                " var range = document.createRange(); range.setStart(text, start);"
                                " range.setEnd(text, start + words[%1].length);"
                                " var r = range.getBoundingClientRect(); return [r.left + r.width / 2, r.top "
                                "+ r.height / 2]; })()")
                     .arg(word))
            .toList();
    // A script that fails, because the field is empty or has fewer words, yields no pair of
    // numbers, and nothing is clicked.
    if (box.size() != 2)
        return nullptr;
    // This is called again and again while waiting for the checker; a menu still open from the
    // last call would be taken for the new one.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // Page coordinates are used as widget coordinates, which holds while the page is at its normal
    // zoom.
    const QPoint at(qRound(box.at(0).toDouble()), qRound(box.at(1).toDouble()));
    QWidget *target = pageWidget();
    QTest::mousePress(target, Qt::RightButton, {}, at);
    QTest::mouseRelease(target, Qt::RightButton, {}, at);
    runEventLoopUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
                      5000);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Typed into a field: "wrng" is misspelled, with "wrong" among its corrections, which
// replaces it when chosen; "word" is not misspelled.
void TestEngineSpelling::misspelledWordIsReportedWithCorrections()
{
    m_browser->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_browser.get()));
    QVERIFY(m_browser->SetFocus());
    // Typed as an edit of the user's (the engine checks what is edited).
    evaluate(QStringLiteral("document.getElementById('field').focus();"
                            "document.execCommand('insertText', false, 'a wrng word ')"));
    // The space typed last is kept as a no-break space, since a plain one at the end of the line
    // would collapse; that is why the expected text ends in one.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(QStringLiteral("document.getElementById('field').textContent")).toString(),
        QStringLiteral("a wrng word\u00a0"), LoadTimeout);
    QWebEngineView *view = m_browser->findChild<QWebEngineView *>();

    // The engine checks the words a little after they are typed.
    QMenu *menu = nullptr;
    // A request describes the word as it was when the menu opened, so each try opens a new menu.
    // The last one stays open and is searched below.
    QVERIFY(runEventLoopUntil(
        [&] {
            menu = menuOverWord(1);
            return view->lastContextMenuRequest()
                   && view->lastContextMenuRequest()->misspelledWord() == QLatin1String("wrng");
        },
        LoadTimeout));
    QVERIFY(view->lastContextMenuRequest()->spellCheckerSuggestions().contains(QStringLiteral("wrong")));
    QVERIFY(menu);
    QAction *wrong = nullptr;
    int corrections = 0;
    // Looks through the menu's own entries, not those of submenus, and counts them so that a
    // second offer of the same word is noticed.
    for (QAction *action : menu->actions()) {
        if (action->text() == QLatin1String("wrong")) {
            wrong = action;
            ++corrections;
        }
    }
    // Offered once, by the engine's own menu.
    QCOMPARE(corrections, 1);
    wrong->trigger();
    menu->close();
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(QStringLiteral("document.getElementById('field').textContent")).toString(),
        QStringLiteral("a wrong word\u00a0"), LoadTimeout);

    // The word beside the corrected one is the counter-check: an engine that reported whatever is
    // clicked would pass the first half and fail here. No polling is needed, as the checker has
    // already been seen at work.
    menu = menuOverWord(2);
    QVERIFY(menu);
    QVERIFY(view->lastContextMenuRequest());
    QCOMPARE(view->lastContextMenuRequest()->misspelledWord(), QString());
    for (QAction *action : menu->actions())
        QVERIFY(action->text() != QLatin1String("wrong"));
}

int main(int argc, char **argv)
{
    // The engine is loaded after the application object exists, as in the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The attribute above has to be set before this object is made; afterwards it is too late for
    // the engine.
    QApplication app(argc, argv);
    TestEngineSpelling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginespelling.moc"
