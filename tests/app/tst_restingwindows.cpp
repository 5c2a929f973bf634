/*
 * Tests how browser windows out of sight go from awake to frozen to discarded, and what wakes them
 * or holds them back. The table tests feed the static decision functions and the settings reader
 * with plain values. The others run the real engine: init() builds a frame with a work area and a
 * RestingWindows watching it, openWindow() loads a page from the local server, and the test hides
 * windows and follows the page's lifecycle state. Where a page must not go further, a plain window
 * hidden after it serves as the clock: once that one is discarded, the first has had its time too.
 */
#include "app/restingwindows.h"

#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "loopbackhttpserver.h"
#include "modalanswerer.h"
#include "platform/programsettings.h"
#include "platform/restdelays.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <optional>

namespace {
// An upper limit in milliseconds for page loads, script answers and state changes. The waits end
// as soon as their condition holds, so a passing test does not spend it.
constexpr int LoadTimeout = 30000;
using State = QWebEnginePage::LifecycleState;

// Gives null for a browser without an engine view inside. The tests keep the returned page across
// freezing and discarding, as its state changes but the object stays.
QWebEnginePage *enginePage(WebBrowser *browser)
{
    auto *view = browser->findChild<QWebEngineView *>();
    return view ? view->page() : nullptr;
}

// What a script gives in the page, once the engine has answered (an invalid value when it
// did not in time; the answer may come later, even as the page goes).
QVariant scriptValue(QWebEnginePage *page, const QString &script)
{
    // The callback shares ownership of the answer. If the wait times out and the engine answers
    // later, it writes to memory that is still alive and not to a variable of a function that has
    // returned.
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [answer](const QVariant &result) { *answer = result; });
    (void)QTest::qWaitFor([answer] { return answer->has_value(); }, LoadTimeout);
    // The optional keeps "no answer yet" apart from an answer without a value: a script that gives
    // undefined ends the wait at once and yields an invalid variant.
    return answer->value_or(QVariant());
}

// The title is what loaded() later compares to know which page has arrived, so each page needs its
// own.
QByteArray titledPage(const QByteArray &title, const QByteArray &body = {})
{
    return "<html><head><title>" + title + "</title></head><body><p>" + title + "</p>" + body + "</body></html>";
}

// Short enough for a test, far enough apart that the frozen state is seen before the next.
RestDelays quickDelays()
{
    RestDelays delays;
    delays.freezeMs = 300;
    // Counted from the moment the window is hidden and not from the freeze, so the frozen state
    // lasts 1200 ms.
    delays.discardMs = 1500;
    return delays;
}
} // namespace

// Browser windows out of sight rest: the decisions, and the real engine's page states
// following minimise, cover and show.
class TestRestingWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void covered_data();
    void covered();
    void limitAfter_data();
    void limitAfter();
    void delaysFromSettings_data();
    void delaysFromSettings();

    void minimisedWindowFreezesThenDiscards();
    void coveredWindowRests();
    void offSwitchWakesEveryWindow();
    void pageWithFormInputIsNotDiscarded();
    void pageWithAudioStaysAwake();
    void pageWithRunningDownloadIsOnlyFrozen();
    void minimisedFrameRestsEveryWindow();

private:
    // A window of the work area showing path of the test server, loaded.
    QMdiSubWindow *openWindow(const QString &path);
    bool loaded(WebBrowser *browser, const QString &title) const;

    // Shared by all the tests, so its request counts go on growing from one to the next; compare
    // differences, not totals. Declared before the frame, it also outlives the windows that load
    // from it.
    LoopbackHttpServer m_server;
    std::unique_ptr<QMainWindow> m_frame;
    QMdiArea *m_area = nullptr;
    RestingWindows *m_resting = nullptr;
};

void TestRestingWindows::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/a", titledPage("Page a"));
    // Far taller than the 300 pixel windows, so that the page can be scrolled down to 1200.
    m_server.setPage("/b", titledPage("Page b", "<div style='height:3000px'>tall</div>"));
    m_server.setPage("/form", titledPage("Form", "<input id='field' autofocus>"));
    // A tone as soon as the page may play one.
    m_server.setPage("/audio", titledPage("Audio", "<script>"
                                                   "const c = new AudioContext();"
                                                   "const o = c.createOscillator();"
                                                   "o.connect(c.destination); o.start();"
                                                   "</script>"));
    // A download that runs for minutes: 1 KiB every 100 ms.
    LoopbackHttpServer::Response download;
    download.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
    // Sent as an attachment, the reply makes the engine start a download where it would otherwise
    // try to show the content.
    download.headers.append(qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"slow.bin\"")));
    // 2 MiB in pieces of 1 KiB makes 2048 pieces, at ten a second about 205 seconds, far longer
    // than the test needs it to run.
    download.body = QByteArray(2 * 1024 * 1024, 'x');
    download.chunkBytes = 1024;
    download.chunkIntervalMs = 100;
    m_server.setResponse("/slow.bin", download);
    // The engine is started once here, so that its start does not count against the times of the
    // first test.
    QVERIFY(WebBrowserFactory::warmUp());
}

// Builds a new frame for each test and waits until it is really on screen and active, since the
// tests depend on what can be seen and on keyboard focus. RestingWindows comes last, when the area
// it watches is in place.
void TestRestingWindows::init()
{
    m_frame = std::make_unique<QMainWindow>();
    m_area = new QMdiArea;
    m_frame->setCentralWidget(m_area);
    m_frame->resize(900, 700);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    m_resting = new RestingWindows(*m_area, quickDelays(), m_frame.get());
}

void TestRestingWindows::cleanup()
{
    // Deletes the work area and the windows in it as well. The plain pointers are then cleared so
    // that none is left pointing at deleted objects.
    m_frame.reset();
    m_area = nullptr;
    m_resting = nullptr;
}

// Gives null when no browser can be made or the page does not load in time, so callers check the
// result before using it. A window that failed to load stays in the work area and goes with the
// frame.
QMdiSubWindow *TestRestingWindows::openWindow(const QString &path)
{
    WebBrowser *browser = WebBrowserFactory::create(nullptr);
    if (!browser)
        return nullptr;
    // The browser was made without a parent; from here on the subwindow owns it.
    QMdiSubWindow *window = m_area->addSubWindow(browser);
    window->resize(400, 300);
    window->show();
    // The spy listens before the navigation starts, so a load that ends quickly is not missed.
    QSignalSpy done(browser, &WebBrowser::DownloadComplete);
    if (!browser->Navigate(m_server.url(path).toString()) || !done.wait(LoadTimeout))
        return nullptr;
    return window;
}

bool TestRestingWindows::loaded(WebBrowser *browser, const QString &title) const
{
    // Both conditions are needed. Right after a navigation starts the browser may not be busy yet,
    // and then only the title shows that the old page is still there.
    return !browser->Busy() && browser->LocationName() == title;
}

void TestRestingWindows::covered_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("above");
    QTest::addColumn<bool>("expected");
    const QRect area(0, 0, 800, 600);
    QTest::addColumn<QRect>("area");
    QTest::newRow("nothing above") << QRect(10, 10, 200, 100) << QList<QRect>() << false << area;
    QTest::newRow("one larger window above") << QRect(10, 10, 200, 100) << QList<QRect>{QRect(0, 0, 300, 300)}
                                             << true << area;
    QTest::newRow("a maximised one above") << QRect(10, 10, 200, 100) << QList<QRect>{area} << true << area;
    // The window spans x 10 to 209 and the one above it x 10 to 208, so the column at 209 stays
    // visible. One pixel is enough to keep a window awake.
    QTest::newRow("one pixel shows") << QRect(10, 10, 200, 100) << QList<QRect>{QRect(10, 10, 199, 100)}
                                     << false << area;
    // Neither of the two hides the window alone: the first ends at x 109 and the second begins at
    // 110. The windows above have to be taken together.
    QTest::newRow("two together hide it")
            << QRect(10, 10, 200, 100) << QList<QRect>{QRect(0, 0, 110, 200), QRect(110, 0, 200, 200)} << true << area;
    // Only x 700 to 799 and y 500 to 599 of the window lie inside the area, and the one above
    // covers just that part. What sticks out of the area is not seen and does not count.
    QTest::newRow("the part in the area is hidden")
            << QRect(700, 500, 300, 300) << QList<QRect>{QRect(600, 400, 200, 200)} << true << area;
    // With no visible part at all the window counts as covered, although nothing lies above it.
    QTest::newRow("wholly outside the area") << QRect(900, 700, 100, 100) << QList<QRect>() << true << area;
}

void TestRestingWindows::covered()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, above);
    QFETCH(bool, expected);
    QFETCH(QRect, area);
    QCOMPARE(RestingWindows::covered(window, above, area), expected);
}

// The times sit on both sides of the 300 and 1500 ms of quickDelays(), to pin down that each limit
// takes effect at its exact millisecond and not one later.
void TestRestingWindows::limitAfter_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<WebBrowser::Rest>("expected");
    QTest::newRow("just hidden") << true << qint64(0) << WebBrowser::Rest::Awake;
    QTest::newRow("before the freeze") << true << qint64(299) << WebBrowser::Rest::Awake;
    QTest::newRow("at the freeze") << true << qint64(300) << WebBrowser::Rest::Frozen;
    QTest::newRow("before the discard") << true << qint64(1499) << WebBrowser::Rest::Frozen;
    QTest::newRow("at the discard") << true << qint64(1500) << WebBrowser::Rest::Discarded;
    // The switch goes before the time: 100 seconds is far past the discard limit and the window
    // still stays awake.
    QTest::newRow("off: never") << false << qint64(100000) << WebBrowser::Rest::Awake;
}

void TestRestingWindows::limitAfter()
{
    QFETCH(bool, enabled);
    QFETCH(qint64, elapsed);
    QFETCH(WebBrowser::Rest, expected);
    RestDelays delays = quickDelays();
    delays.enabled = enabled;
    QCOMPARE(RestingWindows::limitAfter(elapsed, delays), expected);
}

void TestRestingWindows::delaysFromSettings_data()
{
    QTest::addColumn<QByteArray>("values"); // the settings object's members
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<qint64>("freezeMs");
    QTest::addColumn<qint64>("discardMs");
    // Taken from the constants, so a change of the defaults does not break these rows.
    const qint64 freeze = qint64(RestDelays::DefaultFreezeSeconds * 1000);
    const qint64 discard = qint64(RestDelays::DefaultDiscardSeconds * 1000);
    QTest::newRow("none: defaults") << QByteArray() << true << freeze << discard;
    // Seconds may have a fraction: 600.5 becomes 600500 ms.
    QTest::newRow("chosen") << QByteArray(R"("freezeAfterSeconds": 60, "discardAfterSeconds": 600.5)") << true
                            << qint64(60000) << qint64(600500);
    // Turning the rest off leaves the delays at their values, so both are still compared.
    QTest::newRow("off") << QByteArray(R"("restWindowsOutOfSight": false)") << false << freeze << discard;
    // A discard time of 10 s before a freeze at 120 s is raised to 120 s, which keeps the discard
    // from coming first.
    QTest::newRow("discard before freeze: at the freeze")
            << QByteArray(R"("freezeAfterSeconds": 120, "discardAfterSeconds": 10)") << true << qint64(120000)
            << qint64(120000);
    // A negative number and a text are both replaced by the default, and the rest stays switched
    // on.
    QTest::newRow("unusable values: defaults")
            << QByteArray(R"("freezeAfterSeconds": -1, "discardAfterSeconds": "soon")") << true << freeze << discard;
    // 1e9 seconds is more than the 86400 of a day. Such a value falls back to the default and is
    // not cut down to a day.
    QTest::newRow("beyond a day: default") << QByteArray(R"("freezeAfterSeconds": 1e9)") << true << freeze << discard;
}

void TestRestingWindows::delaysFromSettings()
{
    QFETCH(QByteArray, values);
    QFETCH(bool, enabled);
    QFETCH(qint64, freezeMs);
    QFETCH(qint64, discardMs);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath("settings.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The members are pasted between the braces of the settings object, so the empty row gives a
    // valid file with no settings in it.
    file.write(R"({"version": 1, "settings": {)" + values + "}}");
    // Closing writes out what is still buffered; the settings are read from the file on the next
    // line.
    file.close();
    const RestDelays delays = RestDelays::from(ProgramSettings(file.fileName()));
    QCOMPARE(delays.enabled, enabled);
    QCOMPARE(delays.freezeMs, freezeMs);
    QCOMPARE(delays.discardMs, discardMs);
}

void TestRestingWindows::minimisedWindowFreezesThenDiscards()
{
    QMdiSubWindow *window = openWindow("/a");
    QVERIFY(window);
    auto *browser = qobject_cast<WebBrowser *>(window->widget());
    // A second page in the same window gives the history an entry to go back to, which must
    // survive the discard.
    QVERIFY(browser->Navigate(m_server.url("/b").toString()));
    QTRY_VERIFY_WITH_TIMEOUT(loaded(browser, "Page b"), LoadTimeout);
    QWebEnginePage *page = enginePage(browser);
    // The engine returns the value of the last expression, so this scrolls and confirms the
    // position in one call.
    QCOMPARE(scriptValue(page, "window.scrollTo(0, 1200); window.scrollY").toInt(), 1200);
    // Both spies start after the loading is done, so they hold only the changes that hiding the
    // window causes.
    QSignalSpy states(page, &QWebEnginePage::lifecycleStateChanged);
    QSignalSpy rests(browser, &WebBrowser::restChanged);

    window->showMinimized();
    // Waits for the final state alone. Polling could miss the short frozen state in between, so
    // the spies are asked about it afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(page->lifecycleState(), State::Discarded, LoadTimeout);
    // Frozen first, then discarded, each said once.
    QCOMPARE(states.size(), 2);
    QCOMPARE(states.at(0).at(0).value<State>(), State::Frozen);
    QCOMPARE(rests.size(), 2);
    QCOMPARE(rests.at(0).at(0).value<WebBrowser::Rest>(), WebBrowser::Rest::Frozen);
    QCOMPARE(rests.at(1).at(0).value<WebBrowser::Rest>(), WebBrowser::Rest::Discarded);
    QCOMPARE(browser->rest(), WebBrowser::Rest::Discarded);
    // Read only after the discard, so that the one request more that is expected later can come
    // from nothing but the waking.
    const int loadsOfB = m_server.requestCount("/b");

    // Shown again: awake as soon as it shows, its page loaded again with its history.
    window->showNormal();
    QTRY_COMPARE(page->lifecycleState(), State::Active);
    QCOMPARE(browser->rest(), WebBrowser::Rest::Awake);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(browser, "Page b"), LoadTimeout);
    QCOMPARE(m_server.requestCount("/b"), loadsOfB + 1);
    // The engine puts the page back where it was read.
    QTRY_COMPARE_WITH_TIMEOUT(scriptValue(page, "window.scrollY").toInt(), 1200, LoadTimeout);
    QCOMPARE(browser->LocationURL(), m_server.url("/b").toString());
    // Going back works only if the list of visited pages came through the discard, not just the
    // current address.
    QVERIFY(browser->GoBack());
    QTRY_VERIFY_WITH_TIMEOUT(loaded(browser, "Page a"), LoadTimeout);
    QCOMPARE(browser->LocationURL(), m_server.url("/a").toString());
}

void TestRestingWindows::coveredWindowRests()
{
    QMdiSubWindow *below = openWindow("/a");
    QVERIFY(below);
    QMdiSubWindow *front = openWindow("/b");
    QVERIFY(front);
    // Side by side, neither window hides the other, so the maximising further down is what covers
    // the lower one.
    m_area->tileSubWindows();
    QWebEnginePage *belowPage = enginePage(qobject_cast<WebBrowser *>(below->widget()));
    QWebEnginePage *frontPage = enginePage(qobject_cast<WebBrowser *>(front->widget()));

    // A maximised window in front hides the one below.
    m_area->setActiveSubWindow(front);
    front->showMaximized();
    QTRY_COMPARE_WITH_TIMEOUT(belowPage->lifecycleState(), State::Discarded, LoadTimeout);
    QCOMPARE(frontPage->lifecycleState(), State::Active);

    // Side by side again: both shown, both awake.
    front->showNormal();
    // Leaving the maximised state gives the front window its former place, and tiling makes sure
    // that this does not overlap the other.
    m_area->tileSubWindows();
    QTRY_COMPARE(belowPage->lifecycleState(), State::Active);
    QCOMPARE(frontPage->lifecycleState(), State::Active);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(qobject_cast<WebBrowser *>(below->widget()), "Page a"), LoadTimeout);
}

void TestRestingWindows::offSwitchWakesEveryWindow()
{
    QMdiSubWindow *window = openWindow("/a");
    QVERIFY(window);
    QWebEnginePage *page = enginePage(qobject_cast<WebBrowser *>(window->widget()));
    RestDelays delays = quickDelays();
    // A day, 86400000 ms, which still fits an int. The window thus stays frozen for as long as the
    // test runs and cannot slip into the discarded state before the switch is tried.
    delays.discardMs = 24 * 60 * 60 * 1000;
    m_resting->setDelays(delays);
    window->showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(page->lifecycleState(), State::Frozen, LoadTimeout);

    delays.enabled = false;
    m_resting->setDelays(delays);
    // Checked without a wait: setDelays() has to wake the windows before it returns.
    QCOMPARE(page->lifecycleState(), State::Active);
    // The window is still out of sight, so it was the switch that woke it and not being shown.
    QVERIFY(window->isMinimized());
}

void TestRestingWindows::pageWithFormInputIsNotDiscarded()
{
    QMdiSubWindow *form = openWindow("/form");
    QVERIFY(form);
    auto *formBrowser = qobject_cast<WebBrowser *>(form->widget());
    m_area->setActiveSubWindow(form);
    formBrowser->SetFocus();
    // The view hands its keyboard focus to an inner widget of the engine. Keys sent to the view
    // itself would not reach the page.
    QWidget *typedInto = formBrowser->findChild<QWebEngineView *>()->focusProxy();
    QVERIFY(typedInto);
    // Keys go to the field only once it and the view have the focus.
    QTRY_VERIFY_WITH_TIMEOUT(typedInto->hasFocus(), LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(scriptValue(enginePage(formBrowser), "document.activeElement.id").toString(),
                              QStringLiteral("field"), LoadTimeout);
    QTest::keyClicks(typedInto, "kept");
    // The engine handles keys in another process, so the text arrives some time after keyClicks()
    // returns.
    QTRY_COMPARE_WITH_TIMEOUT(scriptValue(enginePage(formBrowser), "document.getElementById('field').value").toString(),
                              QStringLiteral("kept"), LoadTimeout);
    QMdiSubWindow *plain = openWindow("/a");
    QVERIFY(plain);

    // Both out of sight, the form first: when the plain page is discarded, the form's
    // time has come too.
    form->showMinimized();
    plain->showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(enginePage(qobject_cast<WebBrowser *>(plain->widget()))->lifecycleState(),
                              State::Discarded, LoadTimeout);
    // The form froze on time, but the discard was held back, as loading the page anew would lose
    // the typed text.
    QCOMPARE(enginePage(formBrowser)->lifecycleState(), State::Frozen);
    QCOMPARE(formBrowser->rest(), WebBrowser::Rest::Frozen);

    // Woken, the text typed is still there.
    form->showNormal();
    QTRY_COMPARE(enginePage(formBrowser)->lifecycleState(), State::Active);
    QCOMPARE(scriptValue(enginePage(formBrowser), "document.getElementById('field').value").toString(),
             QStringLiteral("kept"));
}

void TestRestingWindows::pageWithAudioStaysAwake()
{
    QMdiSubWindow *audio = openWindow("/audio");
    QVERIFY(audio);
    QWebEnginePage *audioPage = enginePage(qobject_cast<WebBrowser *>(audio->widget()));
    // By default a page may not play sound until the user acts in it, so the first load stays
    // silent. The page is loaded again after the change so that its script starts under the new
    // rule.
    audioPage->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    QVERIFY(qobject_cast<WebBrowser *>(audio->widget())->Refresh());
    // On a machine without a usable sound output the page never becomes audible and there is
    // nothing to test, so the test is skipped and not failed.
    if (!QTest::qWaitFor([audioPage] { return audioPage->recentlyAudible(); }, 10000))
        QSKIP("The engine plays no sound here (no audio output it can open)");
    QMdiSubWindow *plain = openWindow("/a");
    QVERIFY(plain);

    audio->showMinimized();
    plain->showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(enginePage(qobject_cast<WebBrowser *>(plain->widget()))->lifecycleState(),
                              State::Discarded, LoadTimeout);
    // A page that plays is not even frozen, unlike one with typed text or a running download,
    // since freezing would stop the sound.
    QCOMPARE(audioPage->lifecycleState(), State::Active);
    QVERIFY(audioPage->recentlyAudible());
}

void TestRestingWindows::pageWithRunningDownloadIsOnlyFrozen()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath("slow.bin");
    // The navigation to the file brings up a modal save dialog, which would hold up the test until
    // answered. The answerer is therefore set up before the navigation and must live as long as
    // the dialog may come.
    ModalAnswerer saveAs([target](QWidget *dialog, int) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Looks for the name field of Qt's own file dialog and makes sure of the dialog's type, on
        // which the static cast below relies.
        QVERIFY(qobject_cast<QFileDialog *>(dialog) && name);
        name->setText(target);
        static_cast<QDialog *>(dialog)->accept();
    });
    QMdiSubWindow *downloading = openWindow("/a");
    QVERIFY(downloading);
    auto *browser = qobject_cast<WebBrowser *>(downloading->widget());
    // Listens before the navigation, so that early status texts are caught.
    QSignalSpy statuses(browser, &WebBrowser::StatusTextChange);
    QVERIFY(browser->Navigate(m_server.url("/slow.bin").toString()));
    // Searches all the texts so far, because other messages may come before or after the one about
    // the download.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(statuses.cbegin(), statuses.cend(),
                                         [](const QList<QVariant> &status) {
                                             return status.at(0).toString().startsWith("Downloading");
                                         }),
                             LoadTimeout);
    QMdiSubWindow *plain = openWindow("/b");
    QVERIFY(plain);

    downloading->showMinimized();
    plain->showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(enginePage(qobject_cast<WebBrowser *>(plain->widget()))->lifecycleState(),
                              State::Discarded, LoadTimeout);
    // Frozen is as far as it goes while the file is still coming in; the plain window, hidden
    // later, has already been discarded.
    QCOMPARE(enginePage(browser)->lifecycleState(), State::Frozen);
    QCOMPARE(browser->rest(), WebBrowser::Rest::Frozen);
    QCOMPARE(saveAs.titles.size(), 1);
}

void TestRestingWindows::minimisedFrameRestsEveryWindow()
{
    QMdiSubWindow *left = openWindow("/a");
    QVERIFY(left);
    QMdiSubWindow *right = openWindow("/b");
    QVERIFY(right);
    // Tiled so that neither covers the other. Whatever rests after this does so because of the
    // frame.
    m_area->tileSubWindows();
    QWebEnginePage *leftPage = enginePage(qobject_cast<WebBrowser *>(left->widget()));
    QWebEnginePage *rightPage = enginePage(qobject_cast<WebBrowser *>(right->widget()));

    m_frame->showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(leftPage->lifecycleState(), State::Discarded, LoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(rightPage->lifecycleState(), State::Discarded, LoadTimeout);
    // Each window kept its own state: neither was minimised itself.
    QVERIFY(!left->isMinimized() && !right->isMinimized());

    m_frame->showNormal();
    QTRY_COMPARE(leftPage->lifecycleState(), State::Active);
    // No second wait here: when the left page is awake, the right one must have been woken along
    // with it.
    QCOMPARE(rightPage->lifecycleState(), State::Active);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(qobject_cast<WebBrowser *>(left->widget()), "Page a"), LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(qobject_cast<WebBrowser *>(right->widget()), "Page b"), LoadTimeout);
}

QTEST_MAIN(TestRestingWindows)
#include "tst_restingwindows.moc"
