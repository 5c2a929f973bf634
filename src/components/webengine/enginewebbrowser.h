#pragma once

#include "components/webbrowser.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include <memory>

class EngineDownload;
class EngineFullScreen;
class EnginePageText;
class EnginePage;
class EnginePrinter;
class EngineZoom;
class QTimer;
class QWebEngineNewWindowRequest;
class QWebEngineView;

// The web browser component over Qt WebEngine.
//
// Navigate() returns false for an address it cannot use (empty, malformed, a scheme the
// engine does not open): nothing is loaded and no event follows. Mail addresses go to the
// desktop's mail program; Navigate() returns whether that hand-off worked, and Busy stays
// false. A link that asks for a new window goes to the host (NewWindow2); so does a
// page's own request to close a window that a page opened (WindowClosing).
//
// A page whose process ends (crash, kill) is replaced by a short page that says so; the
// load ends there and Refresh loads the page again. A file download started by the page
// reports its progress and its end through StatusTextChange and ProgressChange; it
// leaves Busy alone.
class EngineWebBrowser : public WebBrowser
{
    Q_OBJECT
public:
    // The profile the component browses on (see EngineSession).
    enum class Profile { Lasting, Private };
    explicit EngineWebBrowser(QWidget *parent = nullptr, Profile profile = Profile::Lasting);
    ~EngineWebBrowser() override;

    bool Navigate(const QString &address) override;
    bool GoBack() override;
    bool GoForward() override;
    bool Refresh() override;
    bool Stop() override;
    bool ExecWB(ExecCommand command, ExecOption option) override;
    bool SetFocus() override;

    QString LocationName() const override;
    QString LocationURL() const override;
    bool Busy() const override;
    double zoomFactor() const override;
    QByteArray historyState() const override;
    bool restoreHistory(const QByteArray &state) override;
    void restoreZoom(double factor) override;
    bool holdAddress(const QString &address) override;
    bool pageEnded() const override;
    bool readableText(int first, std::function<void(const ReadableText &)> answer) override;
    void setSelectionMenuActions(const QList<QAction *> &actions) override;
    bool findText(const QString &text, bool backward, bool matchCase,
                  std::function<void(int current, int count)> answer) override;
    void stopFinding() override;
    void applyTextSize() override;
    bool printPreview() override;
    Connection connection() const override;
    QString connectionDetails() const override;
    void setRestLimit(Rest limit) override;
    Rest rest() const override;

private:
    void newWindowRequested(QWebEngineNewWindowRequest &request);
    // Shows the page a new-window request made in this component.
    void openRequest(QWebEngineNewWindowRequest &request);
    void loadStarted();
    void loadProgress(int progress);
    void loadFinished(bool ok);
    void nameViewForScreenReaders();
    void urlChanged(const QUrl &url);
    void linkHovered(const QString &url);
    void showStatus(const QString &text);
    // Shows text on the status line for a moment, then what it showed before.
    void showStatusForAMoment(const QString &text);
    void restoreStatus();
    void pageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    // The notice of an ended page process is what the page shows.
    bool showsEndNotice() const;
    void followDownload(EngineDownload *download);
    // Takes the page as far towards the rest limit as it may go now.
    void restAsAllowed();
    void restNow();

    QWebEngineView *m_view;
    EnginePage *m_page;
    EnginePrinter *m_printer;
    EngineZoom *m_zoom;
    EnginePageText *m_pageText;
    QTimer *m_momentaryStatus;
    // Goes before the view, so that a page shown full screen is back in the view by then.
    std::unique_ptr<EngineFullScreen> m_fullScreen;
    // Set from a call that starts a load until the engine reports the start: the engine's
    // own loading state follows load() only some milliseconds later.
    bool m_requested = false;
    // From the engine's load start until its end is handled: the engine may say it no longer
    // loads (isLoading) before it reports the end.
    bool m_loadUnfinished = false;
    bool m_stopped = false;
    bool m_urlChangedInLoad = false;
    // Opened for another page's request: only then may a script close the window.
    bool m_openedByPage = false;
    int m_lastProgress = -1;
    QString m_loadStatus;   // shown when the pointer leaves a link
    QString m_hoveredLink;  // empty while the pointer is on no link
    QString m_statusText;   // last status text sent
    // The address whose page process ended, while its error page is shown; or the
    // address a window brought back holds without loading it.
    QUrl m_endedUrl;
    // The error page of an ended page process is shown (not a held address).
    bool m_processEnded = false;
    // What the last findText looked for, so that a change of letter case starts over.
    QString m_foundText;
    bool m_foundMatchCase = false;
    Rest m_restLimit = Rest::Awake;
    // The user typed into the page (it said so when last asked, before it rested).
    bool m_formInput = false;
    bool m_askingForInput = false;
    // Deleted first thing when this object ends, so that the page's answers, which may
    // come while its children go, see the end (a QPointer to this would not yet be null).
    QObject *m_living = new QObject(this);
    // Downloads this window started that are still running.
    QList<QPointer<EngineDownload>> m_downloads;
};
