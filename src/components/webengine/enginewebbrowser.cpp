#include "enginewebbrowser.h"

#include "engineaddress.h"
#include "engineconnection.h"
#include "enginedownload.h"
#include "engineerrorpage.h"
#include "enginefullscreen.h"
#include "enginepage.h"
#include "enginepagetext.h"
#include "engineprinter.h"
#include "enginesession.h"
#include "enginezoom.h"
#include "historystream.h"
#include "pagezoom.h"
#include "platform/heaptrim.h"
#include "platform/searchtemplate.h"

#include <QDataStream>
#include <QIODevice>
#include <QDesktopServices>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <utility>

namespace {
// How long the status line tells a new zoom.
constexpr int MomentMs = 2000;
} // namespace

EngineWebBrowser::EngineWebBrowser(QWidget *parent, Profile profile)
    : WebBrowser(parent), m_view(new QWebEngineView(this))
{
    const bool isPrivate = profile == Profile::Private;
    m_page = new EnginePage(isPrivate ? EngineSession::privateProfile() : EngineSession::profile(), m_view);
    if (isPrivate)
        EngineSession::privatePageMade(m_page);
    m_view->setPage(m_page);
    m_printer = new EnginePrinter(m_view);
    m_fullScreen = std::make_unique<EngineFullScreen>(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    // The engine ignores Ctrl+P; the component offers its own print dialog.
    auto *print = new QShortcut(QKeySequence::Print, m_view);
    print->setContext(Qt::WidgetWithChildrenShortcut);
    connect(print, &QShortcut::activated, m_printer, &EnginePrinter::printWithDialog);
    connect(m_view, &QWebEngineView::printRequested, m_printer, &EnginePrinter::printWithDialog);
    // The end of a print stays on the status line, as the end of a download does.
    connect(m_printer, &EnginePrinter::reported, this, [this](const QString &text) {
        m_loadStatus = text;
        showStatus(text);
    });

    m_zoom = new EngineZoom(m_view);
    m_zoom->setKeepsZoom(!isPrivate);
    m_pageText = new EnginePageText(m_view);
    m_momentaryStatus = new QTimer(this);
    m_momentaryStatus->setSingleShot(true);
    m_momentaryStatus->setInterval(MomentMs);
    connect(m_momentaryStatus, &QTimer::timeout, this, &EngineWebBrowser::restoreStatus);
    connect(m_zoom, &EngineZoom::changed, this,
            [this](double factor) {
                showStatusForAMoment(PageZoom::statusText(factor));
                emit zoomChanged(factor);
            });

    connect(m_page, &QWebEnginePage::loadStarted, this, &EngineWebBrowser::loadStarted);
    connect(m_page, &QWebEnginePage::loadProgress, this, &EngineWebBrowser::loadProgress);
    connect(m_page, &QWebEnginePage::loadFinished, this, &EngineWebBrowser::loadFinished);
    connect(m_page, &QWebEnginePage::urlChanged, this, &EngineWebBrowser::urlChanged);
    connect(m_page, &QWebEnginePage::titleChanged, this, [this] {
        nameViewForScreenReaders();
        emit TitleChange(LocationName());
    });
    connect(m_page->connection(), &EngineConnection::changed, this, &WebBrowser::connectionChanged);
    connect(m_page, &QWebEnginePage::linkHovered, this, &EngineWebBrowser::linkHovered);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            &EngineWebBrowser::pageProcessEnded);
    connect(m_page, &EnginePage::downloadStarted, this, &EngineWebBrowser::followDownload);
    connect(m_page, &QWebEnginePage::newWindowRequested, this, &EngineWebBrowser::newWindowRequested);
    connect(m_page, &QWebEnginePage::recommendedStateChanged, this, &EngineWebBrowser::restAsAllowed);
    // Whether the user typed into the page, for resting (restAsAllowed).
    QWebEngineScript formInput;
    formInput.setName(QStringLiteral("pellisto-form-input"));
    formInput.setWorldId(QWebEngineScript::ApplicationWorld);
    formInput.setInjectionPoint(QWebEngineScript::DocumentCreation);
    formInput.setSourceCode(QStringLiteral(
            "document.addEventListener('input', function () { window.pellistoFormInput = true; }, true);"));
    m_page->scripts().insert(formInput);
    connect(m_page, &QWebEnginePage::lifecycleStateChanged, this, [this] { emit restChanged(rest()); });
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, [this] {
        if (m_openedByPage)
            emit WindowClosing();
    });
}

// What a page's load, a closed window or a discarded page freed goes back to the system
// once the program is quiet again.
static void trimHeapSoon()
{
    if (HeapTrim *trim = HeapTrim::instance())
        trim->afterWork();
}

EngineWebBrowser::~EngineWebBrowser()
{
    trimHeapSoon();
    delete m_living;
    // A page shown full screen comes back to the view before the view goes.
    m_fullScreen.reset();
    // The page may be waiting inside the engine for the answer to one of its messages; it
    // then outlives this window until the wait ends, and reports nothing more here.
    disconnect(m_page, nullptr, this, nullptr);
    m_page->dispose();
}

bool EngineWebBrowser::readableText(int first, std::function<void(const ReadableText &)> answer)
{
    return m_pageText->readableText(first, std::move(answer));
}

void EngineWebBrowser::setSelectionMenuActions(const QList<QAction *> &actions)
{
    m_pageText->setSelectionMenuActions(actions);
}

bool EngineWebBrowser::findText(const QString &text, bool backward, bool matchCase,
                                std::function<void(int current, int count)> answer)
{
    if (text.isEmpty()) {
        stopFinding();
        return false;
    }
    // The engine goes on from the last match whenever the text is the same, even when
    // the letter case now matters: a new search has to start afresh.
    if (text == m_foundText && matchCase != m_foundMatchCase)
        m_page->findText(QString());
    m_foundText = text;
    m_foundMatchCase = matchCase;
    QWebEnginePage::FindFlags flags;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    if (matchCase)
        flags |= QWebEnginePage::FindCaseSensitively;
    // The engine's PDF viewer shows its document inside a page of its own, which the
    // engine's find does not reach: it would say "none" of words the document holds.
    QPointer<EngineWebBrowser> self(this);
    m_page->runJavaScript(QStringLiteral("document.contentType"), QWebEngineScript::ApplicationWorld,
                          [self, text, flags, answer = std::move(answer)](const QVariant &type) {
                              if (!self)
                                  return;
                              if (type.toString() == QLatin1String("application/pdf")) {
                                  if (answer)
                                      answer(0, NotSearchable);
                                  return;
                              }
                              self->m_page->findText(text, flags, [answer](const QWebEngineFindTextResult &result) {
                                  if (answer)
                                      answer(result.activeMatch(), result.numberOfMatches());
                              });
                          });
    return true;
}

void EngineWebBrowser::stopFinding()
{
    m_foundText.clear();
    m_page->findText(QString());
}

void EngineWebBrowser::applyTextSize() { m_page->applyTextSize(); }

bool EngineWebBrowser::printPreview() { return m_printer->preview(); }

WebBrowser::Connection EngineWebBrowser::connection() const { return m_page->connection()->state(); }

QString EngineWebBrowser::connectionDetails() const { return m_page->connection()->details(); }

bool EngineWebBrowser::Navigate(const QString &address)
{
    const EngineAddress::Target target = EngineAddress::resolve(address, SearchTemplate::current());
    switch (target.kind) {
    case EngineAddress::Kind::Unusable:
        return false;
    case EngineAddress::Kind::Desktop:
        return QDesktopServices::openUrl(target.url);
    case EngineAddress::Kind::Page:
        break;
    }
    m_requested = true;
    m_endedUrl.clear();
    m_processEnded = false;
    m_page->load(target.url);
    return true;
}

bool EngineWebBrowser::GoBack()
{
    if (!m_page->history()->canGoBack())
        return false;
    m_requested = true;
    m_endedUrl.clear();
    m_processEnded = false;
    m_page->triggerAction(QWebEnginePage::Back);
    return true;
}

bool EngineWebBrowser::GoForward()
{
    if (!m_page->history()->canGoForward())
        return false;
    m_requested = true;
    m_endedUrl.clear();
    m_processEnded = false;
    m_page->triggerAction(QWebEnginePage::Forward);
    return true;
}

bool EngineWebBrowser::Refresh()
{
    // A reload would show the error page again, not the page it stands for; a held
    // address has no page yet.
    if (!m_endedUrl.isEmpty()) {
        m_requested = true;
        m_processEnded = false;
        m_page->load(std::exchange(m_endedUrl, QUrl()));
        return true;
    }
    if (m_page->url().isEmpty())
        return false;
    m_requested = true;
    m_page->triggerAction(QWebEnginePage::Reload);
    return true;
}

bool EngineWebBrowser::Stop()
{
    // Stop ends what the window shows in progress: the page while one loads, otherwise
    // the downloads it is following.
    const bool loading = m_requested || m_loadUnfinished || m_page->isLoading();
    m_requested = false;
    m_loadUnfinished = false;
    m_stopped = m_page->isLoading();
    m_page->triggerAction(QWebEnginePage::Stop);
    if (!loading) {
        const QList<QPointer<EngineDownload>> downloads = m_downloads;
        for (EngineDownload *download : downloads) {
            if (download)
                download->cancel();
        }
    }
    return true;
}

bool EngineWebBrowser::ExecWB(ExecCommand command, ExecOption option)
{
    if (command != PrintCommand || option != DontPromptUser)
        return false;
    return m_printer->printWithoutDialog();
}

bool EngineWebBrowser::SetFocus()
{
    m_view->setFocus(Qt::OtherFocusReason);
    return true;
}

QString EngineWebBrowser::LocationName() const
{
    const QString title = m_page->title();
    const QUrl url = m_page->url();
    // The engine names an untitled page by its address without the scheme, or a local
    // one by its file name; either is named by its full address here.
    if (title.isEmpty() || title == url.toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo).mid(2)
        || title == url.toString() || (url.isLocalFile() && title == url.fileName()))
        return LocationURL();
    return title;
}

QString EngineWebBrowser::LocationURL() const
{
    return showsEndNotice() ? m_endedUrl.toString() : m_page->url().toString();
}

bool EngineWebBrowser::showsEndNotice() const
{
    return m_processEnded && m_page->url().scheme() == QLatin1String("data");
}

bool EngineWebBrowser::Busy() const
{
    return m_requested || m_loadUnfinished || m_page->isLoading();
}

double EngineWebBrowser::zoomFactor() const { return m_zoom->factor(); }

QByteArray EngineWebBrowser::historyState() const
{
    if (isPrivate())
        return {};
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    out << *m_page->history();
    // What is kept goes to disk: nothing typed into a page, no form sent, goes with it.
    return HistoryStream::withoutFormData(state);
}

bool EngineWebBrowser::restoreHistory(const QByteArray &state)
{
    if (state.isEmpty())
        return false;
    QDataStream in(state);
    m_requested = true;
    m_endedUrl.clear();
    m_processEnded = false;
    // The engine loads the history's current entry.
    in >> *m_page->history();
    if (in.status() != QDataStream::Ok) {
        m_requested = false;
        return false;
    }
    return true;
}

void EngineWebBrowser::restoreZoom(double factor) { m_zoom->restore(factor); }

bool EngineWebBrowser::holdAddress(const QString &address)
{
    const EngineAddress::Target target = EngineAddress::resolve(address, SearchTemplate::current());
    if (target.kind != EngineAddress::Kind::Page)
        return false;
    m_endedUrl = target.url;
    m_processEnded = true;
    return true;
}

bool EngineWebBrowser::pageEnded() const { return m_processEnded; }

void EngineWebBrowser::newWindowRequested(QWebEngineNewWindowRequest &request)
{
    WebBrowser *target = nullptr;
    emit NewWindow2(target);
    if (!target)
        return;
    // The engine's own page for the request keeps the link between the two pages
    // (window.opener, window.close()); another kind of component can only load the address.
    if (auto *engine = qobject_cast<EngineWebBrowser *>(target))
        engine->openRequest(request);
    else
        target->Navigate(request.requestedUrl().toString());
}

void EngineWebBrowser::openRequest(QWebEngineNewWindowRequest &request)
{
    m_openedByPage = true;
    request.openIn(m_page);
}

void EngineWebBrowser::loadStarted()
{
    m_requested = false;
    m_loadUnfinished = true;
    m_stopped = false;
    m_urlChangedInLoad = false;
    m_lastProgress = -1;
    m_loadStatus = tr("Opening page %1...").arg(m_page->requestedUrl().toString());
    m_momentaryStatus->stop();
    showStatus(m_loadStatus);
}

void EngineWebBrowser::loadProgress(int progress)
{
    m_lastProgress = progress;
    emit ProgressChange(progress, 100);
}

// A load that failed (no such host, refused, an error status) ends here like any other:
// the engine's or the server's error page is shown under the address, and
// NavigateComplete2 reports it, so the address enters the history and the user can pick it
// there to try again.
void EngineWebBrowser::loadFinished(bool)
{
    EngineSession::pageLoaded();
    // The widget that takes the focus is made anew when a page process starts again.
    nameViewForScreenReaders();
    // A navigation started while another loads joins it: the engine reports one start and
    // one end for both.
    m_requested = false;
    m_loadUnfinished = false;
    if (m_lastProgress != 100)
        loadProgress(100);
    // A reload or a load of the same address commits no new URL, yet it is a navigation;
    // a stopped load committed nothing.
    if (!m_urlChangedInLoad && !m_stopped)
        emit NavigateComplete2(LocationURL());
    m_urlChangedInLoad = false;
    m_stopped = false;
    m_loadStatus = tr("Done");
    m_momentaryStatus->stop();
    showStatus(m_loadStatus);
    trimHeapSoon();
    emit DownloadComplete();
}

void EngineWebBrowser::urlChanged(const QUrl &url)
{
    // A jump within the page changes the address without any load.
    m_requested = false;
    m_urlChangedInLoad = true;
    emit NavigateComplete2(showsEndNotice() ? m_endedUrl.toString() : url.toString());
}

void EngineWebBrowser::linkHovered(const QString &url)
{
    // Leaving a link shows the load's state again.
    m_hoveredLink = url;
    showStatus(url.isEmpty() ? m_loadStatus : url);
}

void EngineWebBrowser::showStatusForAMoment(const QString &text)
{
    showStatus(text);
    m_momentaryStatus->start();
}

// The hovered link, else the load's state.
void EngineWebBrowser::restoreStatus()
{
    showStatus(m_hoveredLink.isEmpty() ? m_loadStatus : m_hoveredLink);
}

void EngineWebBrowser::showStatus(const QString &text)
{
    if (text == m_statusText)
        return;
    m_statusText = text;
    emit StatusTextChange(text);
}

void EngineWebBrowser::pageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status,
                                        int exitCode)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    const QUrl address = showsEndNotice() ? m_endedUrl
                         : m_page->url().isEmpty() ? m_page->requestedUrl() : m_page->url();
    // Busy until the error page has loaded; it is shown under the address it stands for.
    m_requested = true;
    QTimer::singleShot(0, this, [this, address, status, exitCode] {
        m_endedUrl = address;
        m_processEnded = true;
        // Without a base address: the engine's site isolation refuses a page of one site's
        // process loaded from data, and ends the whole program. The window still says the
        // address it stands for (LocationURL, NavigateComplete2).
        m_page->setHtml(EngineErrorPage::processEnded(address, status, exitCode));
        emit PageProcessEnded();
    });
}

void EngineWebBrowser::setRestLimit(Rest limit)
{
    m_restLimit = limit;
    if (limit == Rest::Awake) {
        // The engine wakes a page that is shown by itself; one that was only covered is
        // still shown by its view.
        if (m_view->isVisible())
            m_page->setVisible(true);
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        return;
    }
    // A page the engine counts as shown never rests: a covered one is shown by its view.
    m_page->setVisible(false);
    restAsAllowed();
}

WebBrowser::Rest EngineWebBrowser::rest() const
{
    switch (m_page->lifecycleState()) {
    case QWebEnginePage::LifecycleState::Active: return Rest::Awake;
    case QWebEnginePage::LifecycleState::Frozen: return Rest::Frozen;
    case QWebEnginePage::LifecycleState::Discarded: return Rest::Discarded;
    }
    return Rest::Awake;
}

void EngineWebBrowser::restAsAllowed()
{
    if (m_restLimit == Rest::Awake || m_page->isVisible())
        return;
    // The engine does not see what is typed into a form here: the page says it, while it
    // still runs; a frozen page has had no input since.
    if (m_page->lifecycleState() == QWebEnginePage::LifecycleState::Active) {
        if (m_askingForInput)
            return;
        m_askingForInput = true;
        // The page answers the calls still open when it goes, after this object's end.
        m_page->runJavaScript(QStringLiteral("window.pellistoFormInput === true"), QWebEngineScript::ApplicationWorld,
                              [this, living = QPointer<QObject>(m_living)](const QVariant &typed) {
                                  if (!living)
                                      return;
                                  m_askingForInput = false;
                                  m_formInput = typed.toBool();
                                  restNow();
                              });
        return;
    }
    restNow();
}

void EngineWebBrowser::restNow()
{
    using State = QWebEnginePage::LifecycleState;
    if (m_restLimit == Rest::Awake || m_page->isVisible())
        return;
    State target = m_restLimit == Rest::Frozen ? State::Frozen : State::Discarded;
    // Typed input would be lost, and a running download keeps the page it came from: only
    // frozen, both stay.
    if (m_formInput || !m_downloads.isEmpty())
        target = qMin(target, State::Frozen);
    // The engine keeps pages that play audio awake.
    target = qMin(target, m_page->recommendedState());
    // Only further: a discarded page wakes only when shown.
    if (target > m_page->lifecycleState()) {
        m_page->setLifecycleState(target);
        trimHeapSoon();
    }
}

void EngineWebBrowser::followDownload(EngineDownload *download)
{
    m_downloads.append(download);
    connect(download, &EngineDownload::finished, this, [this, download](bool saved) {
        m_downloads.removeAll(download);
        restAsAllowed();
        // Its request is its parent; a cancel is the user's, an interruption a failure.
        auto *request = qobject_cast<QWebEngineDownloadRequest *>(download->parent());
        const bool cancelled = !saved && request && request->state() == QWebEngineDownloadRequest::DownloadCancelled;
        emit DownloadEnded(saved ? DownloadOutcome::Saved
                                 : cancelled ? DownloadOutcome::Cancelled : DownloadOutcome::Failed,
                           download->path(), m_loadStatus);
    });
    connect(download, &EngineDownload::statusChanged, this, [this](const QString &text) {
        // Also what the status line returns to when the pointer leaves a link.
        m_loadStatus = text;
        showStatus(text);
    });
    connect(download, &EngineDownload::progressChanged, this, &WebBrowser::ProgressChange);
}

// The view and the widget inside it that holds the focus are named by the page, as the
// document in them is: a screen reader that lands on either says which page it is.
void EngineWebBrowser::nameViewForScreenReaders()
{
    const QString name = LocationName();
    setAccessibleName(name);
    m_view->setAccessibleName(name);
    if (QWidget *focusTarget = m_view->focusProxy())
        focusTarget->setAccessibleName(name);
}
