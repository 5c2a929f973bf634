#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
struct ReadableText;

// The web browser component a browser window hosts. Operations report failure by their
// return value; results of a navigation arrive later as signals, on the GUI thread.
class WebBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent = nullptr) : QWidget(parent) {}
    ~WebBrowser() override = default;

    // False for an address that cannot be used (the empty address, a malformed one, a
    // scheme no page can show): nothing loads, Busy stays false and no event follows.
    // Mail addresses go to the desktop's mail program: the result says whether that
    // worked, and no page event follows either.
    virtual bool Navigate(const QString &address) = 0;
    virtual bool GoBack() = 0;
    virtual bool GoForward() = 0;
    virtual bool Refresh() = 0;
    virtual bool Stop() = 0;
    // What ExecWB is asked to do, and how; the numbers are the ones it has always taken.
    enum ExecCommand : int { PrintCommand = 6 };
    enum ExecOption : int { DontPromptUser = 2 };
    // PrintCommand with DontPromptUser prints the page without a dialog; anything else is
    // refused.
    virtual bool ExecWB(ExecCommand command, ExecOption option) = 0;
    virtual bool SetFocus() = 0;

    virtual QString LocationName() const = 0;
    virtual QString LocationURL() const = 0;
    virtual bool Busy() const = 0;

    // The page zoom the user chose (1.0 is 100 %, from 0.5 to 3.0): Ctrl with plus, minus
    // or 0, or Ctrl with the mouse wheel over the page. It stays for every page the
    // component shows; each change is said on the status line for a moment.
    virtual double zoomFactor() const = 0;

    // What a browser window needs to come back in a later run. The defaults keep
    // nothing, for components without history.
    // The back/forward history, opaque (empty when there is none to keep).
    virtual QByteArray historyState() const { return {}; }
    // Puts back a history from historyState and loads its current page, as a navigation
    // does; false when state is not one (nothing loads then).
    virtual bool restoreHistory(const QByteArray &state)
    {
        Q_UNUSED(state);
        return false;
    }
    // Sets the page zoom without telling the user (clamped to the zoom's range).
    virtual void restoreZoom(double factor) { Q_UNUSED(factor); }
    // Shows nothing yet: Refresh loads address (a page that ended its renderer before).
    virtual bool holdAddress(const QString &address)
    {
        Q_UNUSED(address);
        return false;
    }
    // Whether the page is not shown because its renderer ended abnormally: its notice is
    // shown, or its address is held (holdAddress). Refresh and any navigation end it.
    virtual bool pageEnded() const { return false; }

    // Reading aloud. The text to read is taken once when `first` is 0 (the selection, else
    // the page's main text) and then handed out in parts of a bounded size from paragraph
    // `first` on; answer runs later on the GUI thread, unless the component goes first.
    // False when the component has no text to offer (nothing then follows).
    virtual bool readableText(int first, std::function<void(const ReadableText &)> answer)
    {
        Q_UNUSED(first);
        Q_UNUSED(answer);
        return false;
    }
    // Items the page's own menu offers after its own when the user has selected text.
    virtual void setSelectionMenuActions(const QList<QAction *> &actions) { Q_UNUSED(actions); }
    // Finding text in the page: all matches are marked and the current one is scrolled
    // into view. The same text as the last call goes on to the next match (backward: the
    // one before), wrapping round; another text, or another matchCase, starts over from
    // the top. answer gets the number of the current match (from 1) and how many there
    // are (0: none; NotSearchable: what is shown cannot be searched, as a PDF document),
    // later on the GUI thread. False when the component finds nothing in what it shows
    // (answer is then never called).
    static constexpr int NotSearchable = -1;
    virtual bool findText(const QString &text, bool backward, bool matchCase,
                          std::function<void(int current, int count)> answer)
    {
        Q_UNUSED(text);
        Q_UNUSED(backward);
        Q_UNUSED(matchCase);
        Q_UNUSED(answer);
        return false;
    }
    // Ends the finding: the marks go, the current match stays selected.
    virtual void stopFinding() {}
    // Opens a preview of the pages as they will print, with page set-up and Print; false
    // when the component cannot (a print job still runs).
    virtual bool printPreview() { return false; }
    // Lays the page shown out again in the text size the user chose (the program's
    // settings); pages take it by themselves at their next navigation.
    virtual void applyTextSize() {}
    // How the page shown came: over a connection whose certificate the engine trusted
    // (Secure), over plain http or one whose bad certificate the user let through
    // (NotSecure), or from no network (Local: files, the program's own pages).
    enum class Connection { Local, Secure, NotSecure };
    Q_ENUM(Connection)
    virtual Connection connection() const { return Connection::Local; }
    // The page's host and what the engine tells of its certificate, in lines for the user.
    virtual QString connectionDetails() const { return {}; }
    // How far a page out of sight gives back what it holds: Frozen stops its scripts,
    // timers and animation; Discarded also ends its page (its process, when no other page
    // has it), keeping its address and history, and loads it again when woken.
    enum class Rest { Awake, Frozen, Discarded };
    Q_ENUM(Rest)
    // The window is out of sight (minimised, covered) and its page may rest as far as
    // `limit`; Awake brings it back at once. The page goes no further than the engine
    // recommends for what it does (playing audio, form input typed in, a page opened by
    // another one) or while a download of it runs; it follows later when it may.
    virtual void setRestLimit(Rest limit) { Q_UNUSED(limit); }
    virtual Rest rest() const { return Rest::Awake; }
    // A private component browses on a profile of its own that keeps nothing on disk, and
    // the program keeps nothing of it either (no history, session, zoom). Set once, by the
    // factory that made it.
    bool isPrivate() const { return m_private; }
    void setPrivate(bool isPrivate) { m_private = isPrivate; }
    // How a download of the component ended.
    enum class DownloadOutcome { Saved, Failed, Cancelled };
    Q_ENUM(DownloadOutcome)


signals:
    void ProgressChange(qint32 Progress, qint32 ProgressMax);
    void StatusTextChange(const QString &Text);
    void TitleChange(const QString &Text);
    void DownloadComplete();
    void NavigateComplete2(const QString &URL);
    // A link, a script or the page's menu asks for a page in a new window. The host
    // answers at once, before returning, by setting ppDisp to the component of a new
    // window, where the page then opens; left null, nothing opens.
    void NewWindow2(WebBrowser *&ppDisp);
    // The page, opened in a new window by another page, asks to close its window.
    void WindowClosing();
    // connection() has changed.
    void connectionChanged();
    // The user changed the page zoom.
    void zoomChanged(double factor);
    // The page's renderer ended abnormally (crash, kill); a notice of it is shown now.
    void PageProcessEnded();
    // A download the page started has ended. path: where the file is (Saved) or was to
    // go; message: what the status line said of its end ("Download of X failed: why").
    void DownloadEnded(WebBrowser::DownloadOutcome outcome, const QString &path, const QString &message);
    // rest() has changed.
    void restChanged(WebBrowser::Rest rest);

private:
    bool m_private = false;
};
