/*
 * Loads small pages from a loopback server into a real browser component, lets PageReader read
 * them, and checks what reaches FakeSpeechEngine. A reading starts with read(), which returns
 * while the state is still Starting; the page's text arrives later through the event loop, so the
 * tests wait for a state instead of checking at once. With setSpeakAlone(false) the fake holds
 * each paragraph until finishUtterance(), which lets a test act in the middle of a reading.
 * Browser, engine and reader are built anew for each test, while the server and its pages are
 * shared.
 */
#include "components/pagereader.h"
#include "components/qtspeechengine.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "fakespeechengine.h"
#include "loopbackhttpserver.h"
#include "webtestpages.h"

#include <QApplication>
#include <QtTest>

#include <memory>

using namespace WebTestPages;

namespace {
using State = PageReader::State;

// Inline markup must not split a paragraph, and line breaks in the source count as plain spaces:
// "Second\n   paragraph." is expected as "Second paragraph." The text outside the article element
// must not be read at all.
const QByteArray ArticlePage =
        "<html lang='en'><head><title>Article</title></head><body>"
        "<nav><a href='#'>Home</a> <a href='#'>News</a></nav>"
        "<header>Site banner</header>"
        "<article><h1>The title</h1><p>First <b>bold</b> paragraph.</p>\n<p>Second\n   paragraph.</p></article>"
        "<footer>Footer text</footer></body></html>";

const QByteArray MainPage =
        "<html><head><title>Main</title></head><body><div>Banner</div>"
        "<main><p>Main one.</p><ul><li>Item a</li><li>Item b</li></ul></main>"
        "<aside>Side note</aside></body></html>";

// With neither an article nor a main element, the whole body is the source and each unwanted part
// has to be left out by itself. A br starts a new paragraph, a table row becomes one paragraph
// with its cells joined by a space, and the select vanishes from inside its sentence, leaving
// "Last inline words."
const QByteArray PlainPage =
        "<html><head><title>Plain</title><style>p { color: black }</style></head><body>"
        "<nav>Menu one</nav><div role='navigation'>Menu two</div>"
        "<h1>Heading</h1><p>Visible text.</p>"
        "<script>var s = 'script text';</script><noscript>No script</noscript>"
        "<p hidden>Hidden attribute.</p><p style='display:none'>Display none.</p>"
        "<p style='visibility:hidden'>Invisible.</p><p aria-hidden='true'>Aria hidden.</p>"
        "<div style='display:none'><p>Inside a hidden block.</p></div>"
        "<p>Line one<br>Line two</p>"
        "<table><tr><td>Cell a</td><td>Cell b</td></tr><tr><td>Cell c</td><td>Cell d</td></tr></table>"
        "<p>Last <span>inline</span> words<select><option>Choice</option></select>.</p>"
        "</body></html>";

// The script inserts its paragraph right after the first one, so the expected order is Before,
// Written, After. This holds only if the text is taken from the live document and not from the
// HTML the server sent.
const QByteArray ScriptPage =
        "<html><head><title>Script</title>"
        "<script>document.title = 'Script'; var unread = 'Text of the script itself';</script></head><body>"
        "<p id='a'>Before.</p>"
        "<script>document.getElementById('a').insertAdjacentHTML('afterend', '<p>Written by a script.</p>');"
        "</script><p>After.</p></body></html>";

// The selection runs from offset 0 of the second paragraph to offset 13 of the third, which is the
// full length of "Selected two.", so both are selected whole and their neighbours not at all.
const QByteArray SelectionPage =
        "<html><head><title>Selection</title></head><body>"
        "<p id='one'>Not selected.</p><p id='two'>Selected one.</p><p id='three'>Selected two.</p>"
        "<p>Not this either.</p><script>"
        "var range = document.createRange();"
        "range.setStart(document.getElementById('two').firstChild, 0);"
        "range.setEnd(document.getElementById('three').firstChild, 13);"
        "getSelection().addRange(range);</script></body></html>";

const QByteArray EmptyPage = "<html><head><title>Empty</title></head><body><nav>Only a menu</nav></body></html>";

// One paragraph of about 3,370 characters: each sentence has 26 fixed characters plus one to three
// digits. At no more than 1,000 characters a part, it needs at least four parts.
QByteArray longParagraphPage()
{
    QByteArray text;
    for (int i = 1; i <= 120; ++i)
        text += "Sentence number " + QByteArray::number(i) + " is here. ";
    return "<html><head><title>Long</title></head><body><p>" + text + "</p></body></html>";
}

// About 10 MB of text in paragraphs of 500 characters.
constexpr int BigParagraphs = 20000;
QByteArray bigPage()
{
    QByteArray html = "<html><head><title>Big</title></head><body>";
    // A paragraph takes at most 508 bytes: 490 of filler, up to 5 digits and 13 of markup and
    // fixed text. 520 each therefore covers the whole page, head and end included, without growing
    // the buffer again.
    html.reserve(BigParagraphs * 520);
    const QByteArray filler = QByteArray("word ").repeated(98);
    for (int i = 1; i <= BigParagraphs; ++i)
        html += "<p>P" + QByteArray::number(i) + " " + filler + "end.</p>";
    return html + "</body></html>";
}
} // namespace

// Reading aloud with the real engine and a fake speech engine: the text each page hands
// to the engine, the reader's states, and what ends a reading.
class TestPageReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readsThePagesText_data();
    void readsThePagesText();
    void longParagraphInParts();
    void statesSpeakingThenReady();
    void stopEndsAtOnce();
    void navigationEnds();
    void componentGoingEnds();
    void pauseAndResume();
    void pauseBetweenParagraphs();
    void voiceOfThePagesLanguage();
    void nothingToRead();
    void noEngine();
    void noInstalledEngine();
    void bigPageInParts();

private:
    bool load(const QString &path);

    // The reader is built on a reference to the engine, so m_engine has to outlive m_reader.
    // Members are destroyed in reverse order, which keeps that true even without cleanup().
    LoopbackHttpServer m_server;
    std::unique_ptr<WebBrowser> m_browser;
    std::unique_ptr<FakeSpeechEngine> m_engine;
    std::unique_ptr<PageReader> m_reader;
};

void TestPageReader::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/article", ArticlePage);
    m_server.setPage("/main", MainPage);
    m_server.setPage("/plain", PlainPage);
    m_server.setPage("/script", ScriptPage);
    m_server.setPage("/selection", SelectionPage);
    m_server.setPage("/empty", EmptyPage);
    m_server.setPage("/long", longParagraphPage());
    m_server.setPage("/other", titledPage("Other"));
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestPageReader::init()
{
    // Runs before each test function and each data row, so no state, voice or count of stops
    // carries over from an earlier reading.
    m_browser.reset(WebBrowserFactory::create(nullptr));
    QVERIFY(m_browser);
    m_browser->resize(600, 400);
    m_browser->show();
    m_engine = std::make_unique<FakeSpeechEngine>();
    m_reader = std::make_unique<PageReader>(*m_engine);
}

void TestPageReader::cleanup()
{
    // The reader goes first, as it refers to the engine. In componentGoingEnds() the browser is
    // already gone by now, and resetting an empty pointer does nothing.
    m_reader.reset();
    m_engine.reset();
    m_browser.reset();
}

bool TestPageReader::load(const QString &path)
{
    // The spy must exist before Navigate(), or a quick completion could be missed. The result is
    // false when the signal does not come within LoadTimeout, so callers wrap load() in QVERIFY.
    QSignalSpy done(m_browser.get(), &WebBrowser::DownloadComplete);
    m_browser->Navigate(m_server.url(path).toString());
    return done.wait(LoadTimeout);
}

void TestPageReader::readsThePagesText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("paragraphs");

    QTest::newRow("article, not the menu, banner or footer")
            << "/article" << QStringList{"The title", "First bold paragraph.", "Second paragraph."};
    QTest::newRow("main element") << "/main" << QStringList{"Main one.", "Item a", "Item b"};
    QTest::newRow("plain body without menus, scripts, hidden elements")
            << "/plain"
            << QStringList{"Heading", "Visible text.", "Line one", "Line two", "Cell a Cell b", "Cell c Cell d",
                           "Last inline words."};
    QTest::newRow("text a script wrote, not the script")
            << "/script" << QStringList{"Before.", "Written by a script.", "After."};
    QTest::newRow("selection only") << "/selection" << QStringList{"Selected one.", "Selected two."};
}

void TestPageReader::readsThePagesText()
{
    QFETCH(QString, path);
    QFETCH(QStringList, paragraphs);
    QVERIFY(load(path));

    QSignalSpy progress(m_reader.get(), &PageReader::progress);
    QVERIFY(m_reader->read(m_browser.get()));
    // Ready is also the state when nothing is being read. The wait means something only because
    // read() has already moved the state to Starting before it returns.
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Ready, LoadTimeout);
    QCOMPARE(m_engine->said, paragraphs);
    // The status line's count: each paragraph of the whole, in order.
    QCOMPARE(progress.size(), paragraphs.size());
    for (int i = 0; i < progress.size(); ++i) {
        QCOMPARE(progress.at(i).at(0).toInt(), i + 1);
        // The total must be right from the first signal on: for three paragraphs the signals are
        // (1, 3), (2, 3), (3, 3).
        QCOMPARE(progress.at(i).at(1).toInt(), paragraphs.size());
    }
}

void TestPageReader::longParagraphInParts()
{
    QVERIFY(load("/long"));
    QVERIFY(m_reader->read(m_browser.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Ready, LoadTimeout);
    QVERIFY2(m_engine->said.size() > 2, qPrintable(m_engine->said.join('|')));
    QString whole;
    for (int i = 1; i <= 120; ++i)
        whole += QStringLiteral("Sentence number %1 is here. ").arg(i);
    // The space at each cut is dropped from the parts, so joining them with one space must give
    // back the whole text; a lost or repeated sentence would show here.
    QCOMPARE(m_engine->said.join(' '), whole.trimmed());
    for (const QString &part : std::as_const(m_engine->said)) {
        QVERIFY2(part.size() <= 1000, qPrintable(part));
        // Cut at a sentence's end, never inside one.
        QVERIFY2(part.startsWith(QLatin1String("Sentence")) && part.endsWith(QLatin1Char('.')), qPrintable(part));
    }
}

void TestPageReader::statesSpeakingThenReady()
{
    QVERIFY(load("/article"));
    m_engine->setSpeakAlone(false);
    QSignalSpy states(m_reader.get(), &PageReader::stateChanged);
    QVERIFY(m_reader->read(m_browser.get()));
    // No event loop has run since read(), so the page's text cannot have come yet and there is no
    // paragraph or total to show.
    QCOMPARE(m_reader->state(), State::Starting);
    QCOMPARE(PageReader::statusText(m_reader->state(), 0, 0), QStringLiteral("Reading aloud: starting"));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Speaking, LoadTimeout);
    QCOMPARE(m_reader->paragraph(), 1);
    QCOMPARE(m_reader->total(), 3);
    QCOMPARE(PageReader::statusText(m_reader->state(), m_reader->paragraph(), m_reader->total()),
             QStringLiteral("Reading aloud: paragraph 1 of 3"));
    for (int paragraph = 2; paragraph <= 3; ++paragraph) {
        m_engine->finishUtterance();
        QTRY_COMPARE(m_engine->said.size(), paragraph);
        QCOMPARE(m_reader->paragraph(), paragraph);
        QCOMPARE(m_reader->state(), State::Speaking);
    }
    m_engine->finishUtterance();
    // Compared without waiting: the end of the last paragraph must finish the reading within the
    // same call.
    QCOMPARE(m_reader->state(), State::Ready);
    QCOMPARE(m_reader->page(), nullptr);
    QCOMPARE(PageReader::statusText(m_reader->state(), 0, 0), QString());
    const QList<State> seen = {states.at(0).at(0).value<State>(), states.at(1).at(0).value<State>(),
                               states.at(2).at(0).value<State>()};
    QCOMPARE(states.size(), 3);
    // Three signals for three paragraphs: moving on to the next paragraph stays in Speaking and
    // must not be announced as a change of state.
    QCOMPARE(seen, (QList<State>{State::Starting, State::Speaking, State::Ready}));
    QCOMPARE(m_engine->said.size(), 3);
}

void TestPageReader::stopEndsAtOnce()
{
    QVERIFY(load("/article"));
    m_engine->setSpeakAlone(false);
    QVERIFY(m_reader->read(m_browser.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Speaking, LoadTimeout);
    m_reader->stop();
    QCOMPARE(m_reader->state(), State::Ready);
    QCOMPARE(m_engine->stops, 1);
    // Checked straight after stop(), before any events run, so the engine must already be silent
    // when the call returns.
    QCOMPARE(m_engine->speaking(), 0);
    // Nothing more is said afterwards.
    waitQuietPeriod();
    QCOMPARE(m_engine->said.size(), 1);
    QCOMPARE(m_reader->state(), State::Ready);
}

void TestPageReader::navigationEnds()
{
    QVERIFY(load("/article"));
    m_engine->setSpeakAlone(false);
    QVERIFY(m_reader->read(m_browser.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Speaking, LoadTimeout);
    // The load completes while paragraph 1 is still held by the fake, so only the navigation can
    // have ended the reading.
    QVERIFY(load("/other"));
    QCOMPARE(m_reader->state(), State::Ready);
    QCOMPARE(m_engine->stops, 1);
    QCOMPARE(m_engine->said.size(), 1);
}

void TestPageReader::componentGoingEnds()
{
    QVERIFY(load("/article"));
    m_engine->setSpeakAlone(false);
    QVERIFY(m_reader->read(m_browser.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Speaking, LoadTimeout);
    // Destroys the page under a running reading. The reader outlives it and must let go of its
    // pointer, or page() would point to a deleted object.
    m_browser.reset();
    QCOMPARE(m_reader->state(), State::Ready);
    QCOMPARE(m_reader->page(), nullptr);
    QCOMPARE(m_engine->stops, 1);
}

void TestPageReader::pauseAndResume()
{
    QVERIFY(load("/article"));
    m_engine->setSpeakAlone(false);
    QVERIFY(m_reader->read(m_browser.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Speaking, LoadTimeout);
    m_reader->pause();
    QCOMPARE(m_reader->state(), State::Paused);
    QCOMPARE(m_engine->pauses, 1);
    QCOMPARE(PageReader::statusText(m_reader->state(), m_reader->paragraph(), m_reader->total()),
             QStringLiteral("Reading aloud paused: paragraph 1 of 3"));
    m_reader->resume();
    QCOMPARE(m_reader->state(), State::Speaking);
    QCOMPARE(m_engine->resumes, 1);
    // Shows that a resumed reading still moves on: the end of paragraph 1 must bring paragraph 2.
    m_engine->finishUtterance();
    QTRY_COMPARE(m_engine->said.size(), 2);
}

void TestPageReader::pauseBetweenParagraphs()
{
    QVERIFY(load("/article"));
    m_engine->setSpeakAlone(false);
    QVERIFY(m_reader->read(m_browser.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Speaking, LoadTimeout);
    m_reader->pause();
    // The engine ends its paragraph as the pause comes: the next one waits for resume.
    m_engine->finishUtterance();
    waitQuietPeriod();
    QCOMPARE(m_engine->said.size(), 1);
    QCOMPARE(m_reader->state(), State::Paused);
    m_reader->resume();
    // The finished paragraph is not said again; resume() itself hands over the second one, so no
    // waiting is needed here.
    QCOMPARE(m_engine->said.size(), 2);
    QCOMPARE(m_engine->said.last(), QStringLiteral("First bold paragraph."));
    QCOMPARE(m_reader->paragraph(), 2);
}

void TestPageReader::voiceOfThePagesLanguage()
{
    // The article page says lang='en'.
    m_engine->setLocales({QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)});
    // The only named voice is German, so the English page has to choose by locale: lang='en' names
    // no country and is matched by the United States locale. Once the voice is set by name, it is
    // used although its language differs from the page's.
    m_engine->setVoices({{"Anna", QLocale(QLocale::German, QLocale::Germany)}});
    QVERIFY(load("/article"));
    QVERIFY(m_reader->read(m_browser.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Ready, LoadTimeout);
    QCOMPARE(m_engine->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(m_engine->voice(), QString());

    // The user's choice wins.
    m_reader->setVoice(QStringLiteral("Anna"));
    QVERIFY(m_reader->read(m_browser.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Ready, LoadTimeout);
    QCOMPARE(m_engine->voice(), QStringLiteral("Anna"));
}

void TestPageReader::nothingToRead()
{
    QVERIFY(load("/empty"));
    QSignalSpy nothing(m_reader.get(), &PageReader::nothingToRead);
    // Even here read() returns true, because whether the page has any text is known only after it
    // answers; the outcome comes by signal.
    QVERIFY(m_reader->read(m_browser.get()));
    QVERIFY(nothing.wait(LoadTimeout));
    QCOMPARE(m_reader->state(), State::Ready);
    QVERIFY(m_engine->said.isEmpty());
}

void TestPageReader::noEngine()
{
    QVERIFY(load("/article"));
    // The engine's own message must reach the user unchanged and just once, and the reader must
    // fall back to Ready instead of staying in Starting.
    m_engine->setUnavailable(QStringLiteral("Install the package speech-dispatcher-espeak-ng."));
    QSignalSpy unavailable(m_reader.get(), &PageReader::unavailable);
    QVERIFY(m_reader->read(m_browser.get()));
    QVERIFY(unavailable.wait(LoadTimeout));
    QCOMPARE(unavailable.size(), 1);
    QCOMPARE(unavailable.at(0).at(0).toString(), QStringLiteral("Install the package speech-dispatcher-espeak-ng."));
    QCOMPARE(m_reader->state(), State::Ready);
    QVERIFY(m_engine->said.isEmpty());
}

void TestPageReader::noInstalledEngine()
{
    // The real engine object, asked for an engine that no plugin provides.
    QtSpeechEngine engine({QStringLiteral("no-such-engine")});
    QSignalSpy unavailable(&engine, &SpeechEngine::unavailable);
    QSignalSpy loaded(&engine, &SpeechEngine::loaded);
    engine.load();
    // The failure is reported by signal and not by load() itself. The checks below make sure the
    // same attempt is not also reported as loaded.
    QVERIFY(unavailable.wait(LoadTimeout));
    QCOMPARE(unavailable.at(0).at(0).toString(), QtSpeechEngine::noEngineMessage());
    QVERIFY(QtSpeechEngine::noEngineMessage().contains(QLatin1String("speech-dispatcher-espeak-ng")));
    QVERIFY(loaded.isEmpty());
    QVERIFY(!engine.isLoaded());
}

void TestPageReader::bigPageInParts()
{
    m_server.setPage("/big", bigPage());
    QVERIFY(load("/big"));
    m_engine->setSpeakAlone(false);
    QVERIFY(m_reader->read(m_browser.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state(), State::Speaking, LoadTimeout);
    // The total is known as soon as speaking starts, although the text itself is still to be
    // fetched in parts.
    QCOMPARE(m_reader->total(), BigParagraphs);
    QVERIFY(m_engine->said.first().startsWith(QLatin1String("P1 word word")));
    // Forty paragraphs of about 500 characters are enough to pass the first part without going
    // through all 20,000. The number at the start of each shows that none is skipped or repeated
    // where two parts meet.
    for (int paragraph = 2; paragraph <= 40; ++paragraph) {
        m_engine->finishUtterance();
        // Past the first part, the next comes from the page as the reading goes.
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->said.size(), paragraph, LoadTimeout);
        QVERIFY(m_engine->said.last().startsWith(QStringLiteral("P%1 word").arg(paragraph)));
    }
    QCOMPARE(m_reader->paragraph(), 40);
    m_reader->stop();
    QCOMPARE(m_reader->state(), State::Ready);
    QCOMPARE(m_engine->speaking(), 0);
}

int main(int argc, char **argv)
{
    // Qt WebEngine needs shared OpenGL contexts, and the attribute has to be set before the
    // application object exists. That is why main() is written out instead of using QTEST_MAIN.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestPageReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagereader.moc"
