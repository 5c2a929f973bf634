/*
 * Builds the main frame and connects its menus, the addresses handed over by other starts and the
 * notices to the windows inside it. There is one shared frame: instance() makes it and runs
 * MDIForm_Load(), while the static variables hold what was set or arrived before it could be used.
 * Browser windows are made in openBrowserWindow(), which places each in the work area and then
 * loads it. Closing the frame closes the child windows first and then ends the event loop; the
 * Exit item ends it directly.
 */
#include "frmmain.h"

#include "appresources.h"
#include "favoritesfeed.h"
#include "components/commondialog.h"
#include "framestatusbar.h"
#include "frmsplash.h"
#include "historymenu.h"
#include "mdiworkspace.h"
#include "pagemenu.h"
#include "readaloudmenu.h"
#include "restingwindows.h"
#include "restingwindowsitem.h"

#include "browser/frmbrowser.h"
#include "components/webbrowserfactory.h"
#include "commands/favoritescommands.h"
#include "commands/favoritesmenu.h"
#include "commands/gocommands.h"
#include "commands/helpcommands.h"
#include "components/webbrowserfactory.h"
#include "favorites/favoriteaddresses.h"
#include "platform/browsinghistory.h"
#include "platform/firststart.h"
#include "platform/programstarter.h"
#include "platform/restdelays.h"
#include "platform/shellfolder.h"
#include "platform/singleinstance.h"
#include "platform/twips.h"
#include "preferences/frmpreferences.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>

#include <utility>

namespace {
SingleInstance<frmMain> s_frame;
// Waits for the next showFrame(), which shows it in a message and empties it.
QString s_installFailure;
// Addresses that came while no frame was visible; showFrame() takes them over.
QList<QUrl> s_waitingAddresses;
// This and the next hook are moved out of their variable before being called, so each runs at most
// once, even if the hook itself leads back here.
std::function<void(frmMain &)> s_firstWindows;
std::function<void()> s_beforeFirstFrame;
// Not owned; the pointer turns null by itself when the history is destroyed.
QPointer<BrowsingHistory> s_history;

const QString FrameCaption = QStringLiteral("Zarneth Pellisto");
// Long enough to be read after the windows have opened.
constexpr int HistoryNoticeMs = 15000;
} // namespace

frmMain *frmMain::instance()
{
    if (frmMain *frame = s_frame.existing())
        return frame;
    // Runs before the constructor, so whatever it prepares is in place when the menus and the work
    // area are built.
    if (s_beforeFirstFrame)
        std::exchange(s_beforeFirstFrame, {})();
    // The frame is adopted before it is loaded: opening the first windows can lead to code that
    // asks for the frame, and it must get this one instead of starting a second.
    frmMain *frame = s_frame.adopt(new frmMain);
    frame->MDIForm_Load();
    return frame;
}

frmMain *frmMain::existing() { return s_frame.existing(); }

void frmMain::showFrame()
{
    frmMain *frame = instance();
    if (!frame->isVisible()) {
        frame->showMaximized();
    } else {
        frame->raise();
        frame->activateWindow();
    }
    if (!s_installFailure.isEmpty()) {
        auto *message = new QMessageBox(QMessageBox::Warning, FrameCaption, s_installFailure, QMessageBox::Ok, frame);
        message->setObjectName(QStringLiteral("installFailedMessage"));
        message->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, unlike exec(), so the waiting addresses below are opened while
        // the message is still on screen.
        message->open();
        s_installFailure.clear();
    }
    // Has to follow the showing above, because openAddresses() puts addresses back into the
    // waiting list while the frame is not visible. The list is emptied before the call, so nothing
    // is opened twice.
    openAddresses(std::exchange(s_waitingAddresses, {}));
}

void frmMain::openAddresses(const QList<QUrl> &addresses)
{
    frmMain *frame = existing();
    // A minimised frame still counts as visible to Qt; it goes on and is restored further down.
    if (!frame || !frame->isVisible()) {
        s_waitingAddresses += addresses;
        return;
    }
    if (addresses.isEmpty())
        return;
    // One message from another start may hold many thousands of addresses: each window
    // costs a page process, so only a few open without asking.
    const QList<QUrl> rest = addresses.mid(MaxWindowsAtOnce);
    for (const QUrl &address : addresses.mid(0, MaxWindowsAtOnce)) {
        // The window comes without the start page, since it is given its own address here. The
        // fully encoded form keeps escaped characters escaped, so the text still means the same
        // address.
        if (frmBrowser *window = frame->newPageWindow())
            window->navigationRequest(address.toString(QUrl::FullyEncoded), {});
    }
    // Raising alone would leave a minimised frame in the task bar.
    if (frame->isMinimized())
        frame->showMaximized();
    frame->raise();
    frame->activateWindow();
    if (rest.isEmpty())
        return;
    // Each Yes opens one more batch and asks again. If the limit were 5, twelve addresses would
    // open 5 and ask about 7; Yes would open the next 5 and ask about the last 2.
    auto *question = new QMessageBox(
            QMessageBox::Question, FrameCaption,
            QStringLiteral("%1 more addresses were handed to Pellisto at once. Open the next %2 of them, "
                           "each in a window of its own?")
                    .arg(rest.size())
                    .arg(qMin<qsizetype>(rest.size(), MaxWindowsAtOnce)),
            QMessageBox::Yes | QMessageBox::No, frame);
    question->setObjectName(QStringLiteral("moreAddressesQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    // Pressing Enter without reading opens nothing more.
    question->setDefaultButton(QMessageBox::No);
    // The remaining addresses are copied into the handler, as this function has long returned when
    // the answer comes. With the frame as context the handler is dropped when the frame is
    // destroyed.
    QObject::connect(question, &QMessageBox::buttonClicked, frame, [question, rest](QAbstractButton *button) {
        if (button == question->button(QMessageBox::Yes))
            openAddresses(rest);
    });
    question->open();
}

void frmMain::setHistory(BrowsingHistory *history) { s_history = history; }

// Null when no history was set or when it has been destroyed since, so callers must test it.
BrowsingHistory *frmMain::history() { return s_history; }

QList<FavoritePage> frmMain::favoritePages()
{
    // Nothing is kept here between calls; each call asks for the favorites folder's entries again.
    QList<FavoritePage> pages;
    for (const FavoriteAddresses::Favorite &favorite : FavoriteAddresses::read(ShellFolder::path(ShellFolder::Favorites)))
        pages.append({favorite.name, favorite.address});
    return pages;
}

// Has an effect only when set before instance() first makes the frame.
void frmMain::setBeforeFirstFrame(std::function<void()> prepare) { s_beforeFirstFrame = std::move(prepare); }

// Has to be set before the frame is made; without it MDIForm_Load() opens a single browser window.
void frmMain::setFirstWindows(std::function<void(frmMain &)> open) { s_firstWindows = std::move(open); }

void frmMain::openRequestedWindow()
{
    frmMain *frame = existing();
    // A request that comes before the frame shows is dropped, not kept as addresses are: a new
    // frame opens first windows of its own.
    if (!frame || !frame->isVisible())
        return;
    frame->newBrowserWindow();
    if (frame->isMinimized())
        frame->showMaximized();
    frame->raise();
    frame->activateWindow();
}

void frmMain::tellInstallFailed(const QString &folder, const QString &reason)
{
    // Only the text is stored, since there may be no frame yet to show it on. An empty folder is
    // replaced by the default install folder's name.
    s_installFailure = QStringLiteral("The install folder %1 could not be laid out: %2.\n\n"
                                      "The program opens all the same, without its start and help pages.")
                           .arg(folder.isEmpty() ? QString::fromLatin1(FirstStart::InstallFolder) : folder, reason);
}

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    // Needed before the window icon is set below, as that is read from the compiled-in resources.
    AppResources::load();
    setObjectName(QStringLiteral("frmMain"));
    // The frame is destroyed once it has closed, so pointers to it must not be kept; existing() is
    // the way to ask for it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(FrameCaption);
    // The caption shows the maximised window's page: a screen reader hears each change.
    connect(this, &QWidget::windowTitleChanged, this, [this] {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    });
    setWindowIcon(QIcon(QStringLiteral(":/pellisto/pellisto.svg")));
    // The size for when the frame leaves the maximised state; showFrame() first shows it
    // maximised.
    resize(Twips::toPixels(4680, 3195));

    // The work area and the status bar come first, because the parts made below are given the one
    // or write their notices to the other.
    m_mdiArea = new MdiWorkspace(this);
    setCentralWidget(m_mdiArea);

    m_statusBar = new FrameStatusBar(nullptr, this);
    setStatusBar(m_statusBar);

    m_cmDialog1 = new CommonDialog(this);
    m_favoritesFeed = new FavoritesFeed(this);

    // The three command objects must exist before buildMenus(), which connects menu items straight
    // to them. A connection to a null object would fail with no more than a warning, and the item
    // would do nothing.
    m_goCommands = new GoCommands(*this, this);
    m_helpCommands = new HelpCommands(*this, this);
    m_favoritesCommands = new FavoritesCommands(*this, this);
    buildMenus();
    m_restingWindows = new RestingWindows(*m_mdiArea, RestDelays::from(m_settings), this);
    // The menu is looked up by its object name and used without a test, so buildMenus() must have
    // run and the name it gives must stay the same as here.
    auto *restItem = new RestingWindowsItem(*findChild<QMenu *>(QStringLiteral("mnuOptions")), m_settings,
                                            *m_restingWindows);
    connect(restItem, &RestingWindowsItem::notKept, this, [this](const QString &reason) {
        m_statusBar->showMessage(QStringLiteral("The choice could not be kept: %1").arg(reason), 10000);
    });
    new ReadAloudMenu(*this, *menuBar(), *m_mdiArea, this);
    auto *pageMenu = new PageMenu(*this, *menuBar(), this);
    connect(pageMenu, &PageMenu::notKept, this, [this](const QString &reason) {
        m_statusBar->showMessage(QStringLiteral("The text size could not be kept: %1").arg(reason), 10000);
    });
    m_historyMenu = new HistoryMenu(s_history, *this, *this, *menuBar(), *this);
    connect(m_historyMenu, &HistoryMenu::cleared, this, [this](const ClearBrowsingData::Outcome &outcome) {
        // A partial failure shows both texts. When the summary is empty the pattern leaves a blank
        // in front, which trimmed() takes off below.
        const QString text = outcome.problem.isEmpty()
                ? outcome.summary
                : QStringLiteral("%1 Not everything could be cleared: %2.").arg(outcome.summary, outcome.problem);
        m_statusBar->showMessage(text.trimmed(), HistoryNoticeMs);
    });
    // Looked at once, here: setHistory() has to be called before the frame is made, or the
    // history's notices would not reach the status line.
    if (s_history) {
        // What went wrong with the history file is said on the status line, once, and never
        // stops the user: a desktop browser does not ask about its own database.
        connect(s_history, &BrowsingHistory::notice, this,
                [this](const QString &text) { m_statusBar->showMessage(text, HistoryNoticeMs); });
        // A signal does not reach a slot connected after it was sent, so a notice from before this
        // point is fetched directly.
        if (!s_history->firstNotice().isEmpty())
            m_statusBar->showMessage(s_history->firstNotice(), HistoryNoticeMs);
    }
}

frmMain::~frmMain()
{
    // The work area's children go after this part of the object; their signals must
    // not reach it any more, nor their events the watcher of resting windows.
    delete m_restingWindows;
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

QMenu *frmMain::addMenu(const char *name, const QString &caption)
{
    // The menu bar owns the menu. The object name is how other code finds it: ClosedWindows looks
    // for "mnuWindow" and the constructor for "mnuOptions".
    QMenu *menu = menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction *frmMain::addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    // Without this, Qt on macOS goes by the text and moves items such as "Preferences" or "About"
    // into the application menu.
    item->setMenuRole(QAction::NoRole);
    return item;
}

void frmMain::buildMenus()
{
    // Items appear in the order they are added here, so moving a block moves its place in the
    // menu.
    QMenu *file = addMenu("mnufile", QStringLiteral("&File"));
    connect(addItem(file, "mnufilebrowser", QStringLiteral("New Browser ")), &QAction::triggered,
            this, &frmMain::mnufilebrowser_Click);
    file->addSeparator();
    connect(addItem(file, "mnufileclose", QStringLiteral("&Close ")), &QAction::triggered, this,
            &frmMain::mnufileclose_Click);
    file->addSeparator();
    connect(addItem(file, "mnufilechay", QStringLiteral("&Run")), &QAction::triggered, this,
            &frmMain::mnufilechay_Click);
    file->addSeparator();
    connect(addItem(file, "mnuFileExit", QStringLiteral("&Exit")), &QAction::triggered, this,
            &frmMain::mnuFileExit_Click);
    file->addSeparator();
    connect(addItem(file, "mnuFileNewPrivateWindow", QStringLiteral("New &Private Window")), &QAction::triggered,
            this, &frmMain::newPrivateWindow);
    // The key desktop browsers use, answered anywhere in the frame, the page included; the
    // program's own menus show no keys, so it is not the item's.
    auto *privateWindowKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this);
    privateWindowKey->setObjectName(QStringLiteral("keyNewPrivateWindow"));
    privateWindowKey->setContext(Qt::WindowShortcut);
    connect(privateWindowKey, &QShortcut::activated, this, &frmMain::newPrivateWindow);

    QMenu *options = addMenu("mnuOptions", QStringLiteral("&Options"));
    m_statusBarItem = addItem(options, "mnuOptionsStatusBar", QStringLiteral("Status Bar"));
    m_statusBarItem->setCheckable(true);
    // For example, with the bar showing, a click makes Qt clear the tick before this runs. It is
    // set again, so the command sees a ticked item, hides the bar and clears the tick itself.
    connect(m_statusBarItem, &QAction::triggered, this, [this](bool checked) {
        // The command decides by the check mark as it was, so undo Qt's own toggle.
        {
            // Keeps the item's signals quiet while the tick is put back, so nothing reacts to a
            // state that lasts only until the next call.
            const QSignalBlocker blocker(m_statusBarItem);
            m_statusBarItem->setChecked(!checked);
        }
        mnuOptionsStatusBar_Click();
    });

    m_windowMenu = addMenu("mnuWindow", QStringLiteral("&Window"));
    connect(addItem(m_windowMenu, "mnuWindowCascade", QStringLiteral("&Cascade")),
            &QAction::triggered, this, &frmMain::mnuWindowCascade_Click);
    connect(addItem(m_windowMenu, "mnuWindowTileHorizontal", QStringLiteral("Tile Horizontal")),
            &QAction::triggered, this, &frmMain::mnuWindowTileHorizontal_Click);
    connect(addItem(m_windowMenu, "mnuWindowTileVertical", QStringLiteral("Tile Vertical")),
            &QAction::triggered, this, &frmMain::mnuWindowTileVertical_Click);
    // Connected while the frame is being built, so it runs before handlers added later.
    // ClosedWindows relies on that to move its own item below the fresh window list.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMain::fillWindowList);

    // The favorites, Go and Help items run commands of the commands layer; an item is
    // connected to its command (by function pointer) once the command exists.
    QMenu *favorites = addMenu("mnufavorites", QStringLiteral("F&avorites"));
    connect(addItem(favorites, "mnufileaddtofavorites",
                    QStringLiteral("Add To Olvane and Internet Explorer Favorites")),
            &QAction::triggered, this, &frmMain::mnufileaddtofavorites_Click);
    addItem(favorites, "mnufilesavewebpage", QStringLiteral("Add Web Page To Local Drive"));
    favorites->addSeparator();
    connect(addItem(favorites, "mnufavoriteszarnethfavorites", QStringLiteral("Launch Olvane Favorites")),
            &QAction::triggered, m_favoritesCommands, &FavoritesCommands::mnufavoriteszarnethfavorites_Click);
    connect(addItem(favorites, "mnufileopenfavorites", QStringLiteral("Launch Internet Explorer Favorites ")),
            &QAction::triggered, m_favoritesCommands, &FavoritesCommands::mnufileopenfavorites_Click);
    connect(addItem(favorites, "mnufileopenweblocaldrivewebpage",
                    QStringLiteral("Launch Web Page From Local Drive")),
            &QAction::triggered, m_favoritesCommands, &FavoritesCommands::mnufileopenweblocaldrivewebpage_Click);
    // The user's shortcuts follow the launchers.
    new FavoritesMenu(*favorites, *m_favoritesCommands, this, this);

    QMenu *go = addMenu("mnugo", QStringLiteral("&Go"));
    connect(addItem(go, "mnugosau", QStringLiteral("&Back")), &QAction::triggered, m_goCommands,
            &GoCommands::mnugosau_Click);
    connect(addItem(go, "mnugotruoc", QStringLiteral("&Forward")), &QAction::triggered, m_goCommands,
            &GoCommands::mnugotruoc_Click);
    connect(addItem(go, "mnugostop", QStringLiteral("&Stop")), &QAction::triggered, m_goCommands,
            &GoCommands::mnugostop_Click);
    connect(addItem(go, "mnugonrefresh", QStringLiteral("&Refresh")), &QAction::triggered, m_goCommands,
            &GoCommands::mnugonrefresh_Click);
    connect(addItem(go, "mnugohome", QStringLiteral("&Home")), &QAction::triggered, m_goCommands,
            &GoCommands::mnugohome_Click);
    connect(addItem(go, "mnugoprintwebpage", QStringLiteral("Print")), &QAction::triggered, m_goCommands,
            &GoCommands::mnugoprintwebpage_Click);
    connect(addItem(go, "mnugosearch", QStringLiteral("Search")), &QAction::triggered, m_goCommands,
            &GoCommands::mnugosearch_Click);
    go->addSeparator();
    connect(addItem(go, "mnugointernetoptions", QStringLiteral("Preferences")), &QAction::triggered,
            this, &frmMain::mnugointernetoptions_Click);

    QMenu *help = addMenu("mnuhelp", QStringLiteral("&Help"));
    connect(addItem(help, "mnuHelpContents", QStringLiteral("&Help Topics In HTML")), &QAction::triggered,
            m_helpCommands, &HelpCommands::mnuHelpContents_Click);
    connect(addItem(help, "mnuhelponwordprocess", QStringLiteral("Help Topics In Word Process")),
            &QAction::triggered, m_helpCommands, &HelpCommands::mnuhelponwordprocess_Click);
    help->addSeparator();
    connect(addItem(help, "mnuhelpvplexa", QStringLiteral("&Zarneth Home Page")), &QAction::triggered,
            m_helpCommands, &HelpCommands::mnuhelpvplexa_Click);
    connect(addItem(help, "mnuhelpemailtovall", QStringLiteral("Send Mail")), &QAction::triggered,
            m_helpCommands, &HelpCommands::mnuhelpemailtovall_Click);
    connect(addItem(help, "mnuhelppurchase", QStringLiteral("Purchase Now")), &QAction::triggered,
            m_helpCommands, &HelpCommands::mnuhelppurchase_Click);
    help->addSeparator();
    connect(addItem(help, "mnuhelpdownload", QStringLiteral("Download Free Software")), &QAction::triggered,
            m_helpCommands, &HelpCommands::mnuhelpdownload_Click);
    help->addSeparator();
    connect(addItem(help, "mnuhelpfeedback", QStringLiteral("Feedback or Suggestion")), &QAction::triggered,
            m_helpCommands, &HelpCommands::mnuhelpfeedback_Click);
    help->addSeparator();
    connect(addItem(help, "mnuHelpAbout", QStringLiteral("&About Zarneth")), &QAction::triggered,
            this, &frmMain::mnuHelpAbout_Click);
}

QStatusBar *frmMain::StatusBar1() { return m_statusBar; }

QAction *frmMain::mnuOptionsStatusBar() { return m_statusBarItem; }

QWidget *frmMain::ActiveForm() const
{
    // currentSubWindow stays set while another top-level window (a dialog, the About
    // box) has the focus; activeSubWindow does not.
    QMdiSubWindow *window = m_mdiArea->currentSubWindow();
    // Gives the form inside the window and not the frame around it; null when the work area is
    // empty.
    return window ? window->widget() : nullptr;
}

void frmMain::Arrange(Arrangement arrangement)
{
    switch (arrangement) {
    case Arrangement::Cascade: m_mdiArea->cascadeSubWindows(); break;
    case Arrangement::TileHorizontal: m_mdiArea->tileHorizontally(); break;
    case Arrangement::TileVertical: m_mdiArea->tileVertically(); break;
    }
}

// Null both when no window is open and when the current one is not a browser window, so callers
// must test it.
frmBrowser *frmMain::activeBrowser() const { return qobject_cast<frmBrowser *>(ActiveForm()); }

QString frmMain::askForFile(const QString &filter)
{
    // The dialog object is used again for each question. The last name is cleared first, or
    // cancelling could hand back the file chosen the time before.
    m_cmDialog1->setFileName(QString());
    m_cmDialog1->setFilter(filter);
    m_cmDialog1->ShowOpen();
    return m_cmDialog1->FileName(); // empty when cancelled
}

QMdiSubWindow *frmMain::addChildWindow(QWidget *form)
{
    QMdiSubWindow *subWindow = m_mdiArea->addSubWindow(form);
    // Closing the window destroys it together with the form inside, so a pointer to either is good
    // only while the window is open.
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    return subWindow;
}

frmBrowser *frmMain::newBrowserWindow() { return openBrowserWindow(frmBrowser::StartPage::Show); }

// For callers that give the window an address themselves, as openAddresses() does; the start page
// would be a needless load.
frmBrowser *frmMain::newPageWindow() { return openBrowserWindow(frmBrowser::StartPage::Skip); }

frmBrowser *frmMain::newPrivatePageWindow()
{
    return openBrowserWindow(frmBrowser::StartPage::Skip, frmBrowser::Privacy::Private);
}

frmBrowser *frmMain::newPrivateWindow()
{
    return openBrowserWindow(frmBrowser::StartPage::Show, frmBrowser::Privacy::Private);
}

frmBrowser *frmMain::openBrowserWindow(frmBrowser::StartPage startPage, frmBrowser::Privacy privacy)
{
    // The privacy is fixed when the window is made; the two private variants differ from the plain
    // ones only in this argument.
    auto *browser = new frmBrowser(this, nullptr, privacy);
    // Connected before Form_Load(), so that reports from the very first page already reach the
    // favorites feed.
    m_favoritesFeed->follow(*browser);
    // The form is placed in the work area before it loads, so that Form_Load() runs with its
    // window around it.
    addChildWindow(browser);
    browser->Form_Load(startPage);
    return browser;
}

void frmMain::closeBrowserWindow(frmBrowser *window)
{
    // The browser's parent is the work area's window around it, and that is what has to close;
    // closing only the form would leave an empty window behind. A browser without such a parent is
    // left alone.
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        subWindow->close();
}

void frmMain::MDIForm_Load()
{
    // The hook takes the place of the single start window. It gets the frame as an argument and is
    // emptied first, so it cannot run a second time.
    if (s_firstWindows)
        std::exchange(s_firstWindows, {})(*this);
    else
        newBrowserWindow();
    m_statusBar->show();
    // Setting the tick from code does not send triggered(), so the command that hides or shows the
    // bar does not run.
    m_statusBarItem->setChecked(true);
    // Said once, with the first windows: the engine could not keep its data on disk.
    const QString profileProblem = WebBrowserFactory::profileProblem();
    if (!profileProblem.isEmpty())
        m_statusBar->showMessage(profileProblem, HistoryNoticeMs);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Each child window runs its own close steps first; one that refuses keeps the
    // frame open.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow *window : windows) {
        // Windows closed before a refusal stay closed: when the second of three refuses, the first
        // is gone and the other two remain in the open frame.
        if (!window->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Reached only when no window refused; this ends the event loop and with it the program.
    MDIForm_Unload();
}

void frmMain::MDIForm_Unload()
{
    // exit(), not quit(): quit() would close every window again before ending.
    QCoreApplication::exit(0);
}

void frmMain::mnufilebrowser_Click() { newBrowserWindow(); }

void frmMain::mnufileclose_Click()
{
    // With no window open the item does nothing. The window may still refuse to close, as it may
    // when the frame closes.
    if (QMdiSubWindow *window = m_mdiArea->currentSubWindow())
        window->close();
}

void frmMain::mnufilechay_Click()
{
    // Cancelling the dialog hands on an empty path.
    ProgramStarter::startHostPath(askForFile(QStringLiteral("Programs |*.exe|Batch |*.bat|All Files |*.*")));
}

void frmMain::mnuFileExit_Click()
{
    // Ends at once: no child window runs its close steps.
    QCoreApplication::exit(0);
}

void frmMain::mnuOptionsStatusBar_Click()
{
    // The tick decides, not whether the bar is on screen. Bar and tick change together here and in
    // MDIForm_Load(); code that hides the bar elsewhere must change the tick too, or the next
    // click would seem to do nothing.
    if (m_statusBarItem->isChecked()) {
        m_statusBar->hide();
        m_statusBarItem->setChecked(false);
    } else {
        m_statusBar->show();
        m_statusBarItem->setChecked(true);
    }
}

void frmMain::mnuWindowCascade_Click() { Arrange(Arrangement::Cascade); }

void frmMain::mnuWindowTileHorizontal_Click() { Arrange(Arrangement::TileHorizontal); }

void frmMain::mnuWindowTileVertical_Click() { Arrange(Arrangement::TileVertical); }

void frmMain::mnugointernetoptions_Click() { Frmpreferences::showPreferences(); }

void frmMain::mnuHelpAbout_Click()
{
    frmsplash *splash = frmsplash::instance();
    // qVersion() names the Qt library the program is running with, which can differ from the one
    // it was built with.
    QString versions = QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
    const QString engine = WebBrowserFactory::engineVersion();
    // An empty engine version leaves just the Qt line, without a blank line after it.
    if (!engine.isEmpty())
        versions += QLatin1Char('\n') + engine;
    splash->showEngineVersions(versions);
    splash->showSplash();
}

void frmMain::mnufileaddtofavorites_Click() { m_favoritesFeed->showWindow(); }

void frmMain::fillWindowList()
{
    // Deleting an action also takes it out of its menu. The list holds only what this method
    // added, the separator included, so the fixed items stay; it must be emptied right after, or
    // the next opening would delete the same actions again.
    qDeleteAll(m_windowListActions);
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Returning here also keeps a separator with nothing below it out of the menu.
    if (windows.isEmpty())
        return;
    m_windowListActions.append(m_windowMenu->addSeparator());
    QMdiSubWindow *current = m_mdiArea->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow *window : windows) {
        ++number;
        QString caption = window->windowTitle();
        // A single ampersand in a menu text marks the key and is not shown, so a page called "Q&A"
        // is written as "Q&&A".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // A resting window says so after its caption; its page comes back when chosen.
        if (const WebBrowser *browser = RestingWindows::browserOf(window)) {
            if (browser->rest() == WebBrowser::Rest::Frozen)
                caption += QStringLiteral(" (resting)");
            else if (browser->rest() == WebBrowser::Rest::Discarded)
                caption += QStringLiteral(" (resting, reloads when shown)");
        }
        // The first nine windows can be chosen by their digit; from the tenth on there is none, as
        // "10" would share the 1 with the first window. The caption is filled in last, so a page
        // title that contains "%1" or "%2" is shown as it is.
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                         : QStringLiteral("%1 %2").arg(number).arg(caption);
        QAction *item = m_windowMenu->addAction(text);
        item->setCheckable(true);
        item->setChecked(window == current);
        // The window can be destroyed before the item is chosen; the guarded pointer is then null
        // and the click does nothing.
        const QPointer<QMdiSubWindow> target(window);
        connect(item, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            // Activating a minimised window would leave it small, so it is restored first.
            if (target->isMinimized())
                target->showNormal();
            m_mdiArea->setActiveSubWindow(target);
        });
        // Remembered so that the next opening of the menu can remove it.
        m_windowListActions.append(item);
    }
}
