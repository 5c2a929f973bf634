#pragma once

#include "browser/frmbrowser.h"
#include "browser/mainframe.h"
#include "commands/commandhost.h"
#include "platform/programsettings.h"

#include <QMainWindow>
#include <QList>
#include <QMetaObject>
#include <QUrl>

#include <functional>

class BrowsingHistory;
class CommonDialog;
class FavoritesFeed;
class FrameStatusBar;
class HistoryMenu;
class FavoritesCommands;
class GoCommands;
class HelpCommands;
class MdiWorkspace;
class QMdiSubWindow;
class QMenu;
class RestingWindows;

// The main window: a multiple-document frame holding the browser windows and the help
// window, with the menu bar and the status bar. It exists at most once.
class frmMain : public QMainWindow, public MainFrame, public CommandHost
{
    Q_OBJECT
public:
    // The single main window; creating it runs its load steps, without showing it.
    static frmMain *instance();
    // The main window if it exists, else nullptr.
    static frmMain *existing();
    // Shows the main window maximised, creating it first when needed; when it is
    // already shown, only brings it to the front.
    static void showFrame();
    // The first start could not lay out the install folder: the next showFrame tells the
    // user, once, naming the folder and the reason.
    static void tellInstallFailed(const QString &folder, const QString &reason);
    // Opens each address in a new browser window and brings the frame to the front; until
    // the frame has been shown, the addresses wait for it. At most MaxWindowsAtOnce open
    // at once: for more, a question in front of the frame asks before the next ones open.
    static void openAddresses(const QList<QUrl> &addresses);
    // The frame's load calls open in place of opening the start-page window (once).
    static void setFirstWindows(std::function<void(frmMain &frame)> open);
    static constexpr int MaxWindowsAtOnce = 20;
    // Another start of the program asked for a new browser window: one opens with the
    // start page and the frame comes to the front. A program still starting (splash
    // showing) opens its first window anyway and adds none.
    static void openRequestedWindow();
    // The history the browser windows keep their pages in, set before the frame is made;
    // without one, no page is kept.
    static void setHistory(BrowsingHistory *history);
    // Runs once, just before the frame is made, for what the frame needs and the start has
    // not opened yet.
    static void setBeforeFirstFrame(std::function<void()> prepare);

    ~frmMain() override;

    // MainFrame
    QStatusBar *StatusBar1() override;
    QAction *mnuOptionsStatusBar() override;
    // A new browser window, shown in the work area; nullptr when none could be made.
    frmBrowser *newBrowserWindow() override;
    frmBrowser *newPageWindow() override;
    frmBrowser *newPrivatePageWindow() override;
    // File > New Private Window: a window with the start page on the private profile.
    frmBrowser *newPrivateWindow();
    void closeBrowserWindow(frmBrowser *window) override;
    BrowsingHistory *history() override;
    QList<FavoritePage> favoritePages() override;

    // CommandHost
    frmBrowser *activeBrowser() const override;
    QWidget *messageParent() const override { return ActiveForm(); }
    QMdiSubWindow *addChildWindow(QWidget *form) override;
    QString askForFile(const QString &filter) override;

    // The active child window, or nullptr when no child is open.
    QWidget *ActiveForm() const;
    // The frame's file dialog.
    CommonDialog *CMDialog1() const { return m_cmDialog1; }

    MdiWorkspace *mdiArea() const { return m_mdiArea; }
    RestingWindows *restingWindows() const { return m_restingWindows; }
    // TileHorizontal: one above another; TileVertical: side by side.
    enum class Arrangement { Cascade, TileHorizontal, TileVertical };
    void Arrange(Arrangement arrangement);

    void MDIForm_Load();
    void MDIForm_Unload();
    void mnufilebrowser_Click();
    void mnufileclose_Click();
    void mnufilechay_Click();
    void mnuFileExit_Click();
    void mnuOptionsStatusBar_Click();
    void mnuWindowCascade_Click();
    void mnuWindowTileHorizontal_Click();
    void mnuWindowTileVertical_Click();
    void mnugointernetoptions_Click();
    void mnuHelpAbout_Click();
    void mnufileaddtofavorites_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmMain(QWidget *parent = nullptr);
    void buildMenus();
    QMenu *addMenu(const char *name, const QString &caption);
    QAction *addItem(QMenu *menu, const char *name, const QString &caption);
    void fillWindowList();
    frmBrowser *openBrowserWindow(frmBrowser::StartPage startPage,
                                  frmBrowser::Privacy privacy = frmBrowser::Privacy::Ordinary);

    // The program's own settings this frame keeps (resting windows).
    ProgramSettings m_settings;
    MdiWorkspace *m_mdiArea = nullptr;
    RestingWindows *m_restingWindows = nullptr;
    FrameStatusBar *m_statusBar = nullptr;
    QAction *m_statusBarItem = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    CommonDialog *m_cmDialog1 = nullptr;
    FavoritesFeed *m_favoritesFeed = nullptr;
    GoCommands *m_goCommands = nullptr;
    HelpCommands *m_helpCommands = nullptr;
    FavoritesCommands *m_favoritesCommands = nullptr;
    HistoryMenu *m_historyMenu = nullptr;
};
