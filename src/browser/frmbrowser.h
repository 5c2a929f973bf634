#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class BrowserToolBar;
class DownloadNotice;
class FindBar;
class ImageList;
class MainFrame;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QTimer;
class SecurityIndicator;
class WebBrowser;

// A browser window: a child window of the main frame hosting one web browser with its
// own address box and history, toolbar, status line and progress bar. The frame creates
// it, adds it to its MDI area and then calls Form_Load().
class frmBrowser : public QWidget
{
    Q_OBJECT
public:
    // An ordinary window keeps what it shows (the lasting profile, the history); a private
    // one browses on a profile that keeps nothing, and the program keeps nothing of it.
    enum class Privacy { Ordinary, Private };
    // frame may be null (the window then leaves the frame alone when it closes).
    explicit frmBrowser(MainFrame *frame, QWidget *parent = nullptr, Privacy privacy = Privacy::Ordinary);
    ~frmBrowser() override;

    // Read from the start page file at load; empty when it gave nothing.
    QString StartingAddress;

    // The steps of a navigation request that a command performs besides starting the busy
    // timer and navigating (each command says which).
    enum NavigationStep {
        // Put the address into the address box first; the address navigated to is then
        // read back from the box.
        WriteAddressBox = 0x1,
        // Start nothing while the window rewrites its address history.
        TestHoldFlag = 0x2,
    };
    Q_DECLARE_FLAGS(NavigationSteps, NavigationStep)

    // Sends the window to an address: [address into the box], [stop while the hold flag is
    // set], start the busy timer, Navigate. Returns whether the browser took the address
    // (false too when held, or with no engine).
    bool navigationRequest(const QString &address, NavigationSteps steps);
    // A page address file (the start or the search page file) gave text that the browser
    // does not open: a page in the window says so, naming the file and the text. Nothing
    // without an engine.
    void showPageFileRefused(const QString &file, const QString &text);
    // Set only while the address history is rewritten after a completed navigation.
    bool navigationHold() const { return m_navigationHold; }

    // Skip: a window opened for one page shows neither the start page nor its address;
    // the start page file is still read.
    enum class StartPage { Show, Skip };
    void Form_Load(StartPage startPage = StartPage::Show);
    void Form_Resize();
    void Form_Unload();

    // The address box: a list entry picked by the user (activated), or a key typed into it.
    void cboAddress_Click();
    void cboAddress_KeyPress(int KeyAscii);
    // A toolbar button was clicked: the busy timer starts, then the command of the
    // button's key (its action's objectName, compared exactly) runs.
    void tbToolBar_ButtonClick(QAction *Button);
    // Page feedback: the busy timer and the web browser's events.
    void timTimer_Timer();
    void brwWebBrowser_ProgressChange(qint32 Progress, qint32 ProgressMax);
    void brwWebBrowser_StatusTextChange(const QString &Text);
    void brwWebBrowser_TitleChange(const QString &Text);
    void brwWebBrowser_DownloadComplete();
    void brwWebBrowser_NavigateComplete2(const QString &URL);
    // A page asks for a new window: the frame opens one and its component shows the page.
    void brwWebBrowser_NewWindow2(WebBrowser *&ppDisp);
    // A page opened by another page asks to close its window.
    void brwWebBrowser_WindowClosing();

    // Finding in the page: opens the find bar with the focus in it, or goes to the next or
    // previous match (opening the bar when it is closed).
    void openFindBar();
    void findNext();
    void findPrevious();
    FindBar *findBar() const { return m_findBar; }

    bool isPrivate() const { return m_privacy == Privacy::Private; }
    // The only writer of the caption: the page's name as given, "(Private)" after it in a
    // private window.
    void setCaption(const QString &caption);

    // The window's web browser; nullptr when the web engine could not be loaded.
    WebBrowser *browser() const { return brwWebBrowser; }
    // The address box's text, and its list of addresses (the latest page first).
    QString addressText() const;
    QStringList addressList() const;
    // Puts back a kept address box: the list, then the text in the box.
    void restoreAddressBox(const QStringList &list, const QString &text);
    // The busy timer: while it runs, the caption says the window is busy until the browser
    // is idle, then shows the page's name.
    void startBusyTimer();
    void stopBusyTimer();
    // The status line's text, as the user sees it.
    QString statusText() const;
    // Beside the address box's label: whether the page came over a secure connection.
    SecurityIndicator *securityIndicator() const { return m_security; }

signals:
    // The page's title changed.
    void pageTitleReported(const QString &title);
    // A page or download completed: the address in the box, as the user sees it.
    void pageAddressReported(const QString &address);
    // The toolbar's Favorites button: the user asks to add the page to the favorites.
    void addToFavoritesRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    void connectBrowser();
    void alignBoxes();

    // The controls; each carries its name as objectName (tests find them by it).
    BrowserToolBar *tbToolBar = nullptr;
    QFrame *picAddress = nullptr;
    QLabel *lblAddress = nullptr;
    QComboBox *cboAddress = nullptr;
    QFrame *Picture1 = nullptr;
    QLabel *Label6 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    ImageList *imlIcons = nullptr;
    QTimer *timTimer = nullptr;
    // Null when the web engine could not be loaded.
    WebBrowser *brwWebBrowser = nullptr;

    MainFrame *m_frame;
    Privacy m_privacy;
    // Shown above the status strip when a download has ended.
    DownloadNotice *m_downloadNotice = nullptr;
    // Just above the status strip while the user finds text in the page.
    FindBar *m_findBar = nullptr;
    SecurityIndicator *m_security = nullptr;
    // Set only while the address history is rewritten after a completed navigation;
    // a navigation request that finds it set does not start.
    bool m_navigationHold = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(frmBrowser::NavigationSteps)
