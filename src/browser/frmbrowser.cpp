#include "frmbrowser.h"

#include "addresscombobox.h"
#include "addresssuggestions.h"
#include "browsertoolbar.h"
#include "downloadnotice.h"
#include "findbar.h"
#include "historyrecorder.h"
#include "imagelist.h"
#include "mainframe.h"
#include "pagecommands.h"
#include "securityindicator.h"
#include "statusline.h"

#include "components/accessiblerole.h"
#include "components/pageaddressfile.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "platform/browsinghistory.h"
#include "platform/programpaths.h"
#include "platform/twips.h"

#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

#include <optional>

static void initBrowserResources()
{
    Q_INIT_RESOURCE(browsericons);
}

namespace {
const QString BusyCaption = QStringLiteral(
    "Please be patient...I am trying to look for this Address in the Internet/Intranet for you...");
const QString AddressName = QStringLiteral("Internet Address");

// Sizes in twips.
constexpr double RestoredWidth = 6540;
constexpr double RestoredHeight = 5130;
constexpr double ToolBarHeight = 1170;
constexpr double AddressRowHeight = 1155;
constexpr double StatusStripHeight = 255;
constexpr int BrowserLeft = 0;

// The character code of Enter.
constexpr int EnterKey = 13;

QRect twipsRect(double left, double top, double width, double height)
{
    return Twips::toPixels(left, top, width, height);
}

std::optional<QIcon> &sharedWindowPicture()
{
    static std::optional<QIcon> picture;
    return picture;
}

// One icon for every window, so that its picture is drawn once (see the toolbar's
// pictures); it goes before the application does.
QIcon windowPicture()
{
    std::optional<QIcon> &picture = sharedWindowPicture();
    if (!picture) {
        picture = QIcon(QStringLiteral(":/pellisto/browser/window.svg"));
        qAddPostRoutine([] { sharedWindowPicture().reset(); });
    }
    return *picture;
}

} // namespace

frmBrowser::frmBrowser(MainFrame *frame, QWidget *parent, Privacy privacy)
    : QWidget(parent), m_frame(frame), m_privacy(privacy)
{
    initBrowserResources();
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowIcon(windowPicture());
    AccessibleRole::set(this, QAccessible::Pane);
    resize(Twips::toPixels(RestoredWidth, RestoredHeight));
    createControls();
    alignBoxes();
}

frmBrowser::~frmBrowser() = default;

void frmBrowser::createControls()
{
    imlIcons = new ImageList(this);
    imlIcons->setObjectName(QStringLiteral("imlIcons"));
    BrowserToolBar::addImages(*imlIcons);

    // Placed by Form_Resize, between the address row and the status strip.
    brwWebBrowser = WebBrowserFactory::create(
            this, isPrivate() ? WebBrowserFactory::Profile::Private : WebBrowserFactory::Profile::Lasting);
    if (brwWebBrowser) {
        brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
        connectBrowser();
        // A private window's pages go into no history.
        if (BrowsingHistory *history = m_frame && !isPrivate() ? m_frame->history() : nullptr)
            new HistoryRecorder(*brwWebBrowser, history->writer(), this);
    }

    tbToolBar = new BrowserToolBar(*imlIcons, this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    connect(tbToolBar, &BrowserToolBar::actionTriggered, this, &frmBrowser::tbToolBar_ButtonClick);

    picAddress = new QFrame(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    picAddress->setFrameShape(QFrame::NoFrame);
    picAddress->setAutoFillBackground(true);
    // Frames inside the window only group its controls: a screen reader would take a frame
    // for a window of its own.
    AccessibleRole::set(picAddress, QAccessible::Pane);

    lblAddress = new QLabel(QStringLiteral("Internet Address:"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    QFont addressFont(QStringLiteral(".VnTime"));
    addressFont.setPointSizeF(9.75);
    lblAddress->setFont(addressFont);
    lblAddress->setGeometry(twipsRect(45, 60, 2475, 255));

    auto *addressBox = new AddressComboBox(picAddress);
    cboAddress = addressBox;
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setGeometry(twipsRect(0, 360, 3795, 315));
    lblAddress->setBuddy(cboAddress);
    // On Linux a screen reader names a combo box by its text; the field inside it, which
    // holds the focus, carries the label's name.
    cboAddress->setAccessibleName(AddressName);
    cboAddress->lineEdit()->setAccessibleName(AddressName);
    // Only the user's pick: setting the list index in code calls the handler itself.
    connect(addressBox, &QComboBox::activated, this, &frmBrowser::cboAddress_Click);
    connect(addressBox, &AddressComboBox::keyPress, this, &frmBrowser::cboAddress_KeyPress);
    if (BrowsingHistory *history = m_frame ? m_frame->history() : nullptr) {
        MainFrame *frame = m_frame;
        auto *suggestions = new AddressSuggestions(*cboAddress, history,
                                                   [frame] { return frame->favoritePages(); }, this);
        // A suggestion chosen is sent as an address picked from the box's list is.
        connect(suggestions, &AddressSuggestions::chosen, this, [this](const QString &address) {
            cboAddress->setEditText(address);
            cboAddress_Click();
        });
    }

    // On the label's row, right of the label, where it moves none of the row's controls.
    m_security = new SecurityIndicator(picAddress);
    m_security->setFixedHeight(lblAddress->height());
    m_security->setIconSize(QSize(lblAddress->height() - 4, lblAddress->height() - 4));
    m_security->move(lblAddress->geometry().right() + 1, lblAddress->y());
    if (brwWebBrowser) {
        const auto showConnection = [this] {
            m_security->setConnection(brwWebBrowser->connection(), brwWebBrowser->connectionDetails());
        };
        connect(brwWebBrowser, &WebBrowser::connectionChanged, m_security, showConnection);
        // The details of a refused certificate arrive with the end of the load.
        connect(brwWebBrowser, &WebBrowser::DownloadComplete, m_security, showConnection);
    }

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setLineWidth(1);
    Picture1->setAutoFillBackground(true);
    AccessibleRole::set(Picture1, QAccessible::Pane);

    // Places inside the strip are measured from inside its border.
    const QPoint inside(Picture1->frameWidth(), Picture1->frameWidth());
    // Status texts come from pages (a hovered link): never read as markup. A text longer
    // than the line ends in an ellipsis; its tooltip holds it whole.
    Label6 = new StatusLine(Picture1);
    Label6->setObjectName(QStringLiteral("Label6"));
    // Its name stays its text, so that each new status text is announced.
    Label6->setAccessibleDescription(QStringLiteral("Status line"));
    AccessibleRole::set(Label6, QAccessible::StatusBar);
    Label6->setGeometry(twipsRect(0, 0, 6495, 255).translated(inside));

    ProgressBar1 = new QProgressBar(Picture1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(QStringLiteral("Page loading progress"));
    ProgressBar1->setGeometry(twipsRect(6600, 0, 5295, 300).translated(inside));

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    timTimer->setInterval(5);
    connect(timTimer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);

    // The address box in one step from anywhere in the window, with the keys other
    // browsers use for it.
    auto *toAddressBox = new QShortcut(this);
    toAddressBox->setObjectName(QStringLiteral("addressBoxShortcut"));
    toAddressBox->setKeys({QKeySequence(Qt::Key_F6), QKeySequence(Qt::ALT | Qt::Key_D),
                           QKeySequence(Qt::CTRL | Qt::Key_L)});
    toAddressBox->setContext(Qt::WidgetWithChildrenShortcut);
    // The whole address is selected, so that typing replaces it.
    connect(toAddressBox, &QShortcut::activated, this, [this] {
        cboAddress->setFocus(Qt::ShortcutFocusReason);
        cboAddress->lineEdit()->selectAll();
    });

    // Above the status strip, hidden until a download ends; the page gives it room.
    m_downloadNotice = new DownloadNotice(this);
    connect(m_downloadNotice, &DownloadNotice::shownChanged, this, [this] {
        alignBoxes();
        Form_Resize();
    });
    if (brwWebBrowser)
        connect(brwWebBrowser, &WebBrowser::DownloadEnded, m_downloadNotice, &DownloadNotice::showOutcome);

    // Between the page and the status strip while open; the page gives it room. Ctrl+F
    // opens it, F3 and Shift+F3 go from match to match, as in other browsers.
    m_findBar = new FindBar(this);
    m_findBar->setBrowser(brwWebBrowser);
    connect(m_findBar, &FindBar::shownChanged, this, [this] {
        alignBoxes();
        Form_Resize();
    });
    connect(m_findBar, &FindBar::closed, this, [this] {
        if (brwWebBrowser)
            brwWebBrowser->SetFocus();
    });
    if (brwWebBrowser)
        connect(brwWebBrowser, &WebBrowser::NavigateComplete2, m_findBar, &FindBar::pageChanged);
    const auto addFindKey = [this](const QKeySequence &key, void (frmBrowser::*command)()) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, command);
    };
    addFindKey(QKeySequence(Qt::CTRL | Qt::Key_F), &frmBrowser::openFindBar);
    addFindKey(QKeySequence(Qt::Key_F3), &frmBrowser::findNext);
    addFindKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), &frmBrowser::findPrevious);

    // Should a tiny window squeeze the rows together, the controls stay on top.
    picAddress->raise();
    Picture1->raise();
    tbToolBar->raise();
}

void frmBrowser::connectBrowser()
{
    connect(brwWebBrowser, &WebBrowser::ProgressChange, this, &frmBrowser::brwWebBrowser_ProgressChange);
    connect(brwWebBrowser, &WebBrowser::StatusTextChange, this, &frmBrowser::brwWebBrowser_StatusTextChange);
    connect(brwWebBrowser, &WebBrowser::TitleChange, this, &frmBrowser::brwWebBrowser_TitleChange);
    connect(brwWebBrowser, &WebBrowser::DownloadComplete, this, &frmBrowser::brwWebBrowser_DownloadComplete);
    connect(brwWebBrowser, &WebBrowser::NavigateComplete2, this, &frmBrowser::brwWebBrowser_NavigateComplete2);
    connect(brwWebBrowser, &WebBrowser::NewWindow2, this, &frmBrowser::brwWebBrowser_NewWindow2);
    connect(brwWebBrowser, &WebBrowser::WindowClosing, this, &frmBrowser::brwWebBrowser_WindowClosing);
    // A screen reader tells the user that the page is loading, and when it is done.
    connect(brwWebBrowser, &WebBrowser::ProgressChange, this,
            [this](qint32 progress, qint32 progressMax) { AccessibleRole::setBusy(this, progress < progressMax); });
    connect(brwWebBrowser, &WebBrowser::DownloadComplete, this, [this] { AccessibleRole::setBusy(this, false); });
}

// The toolbar and the address row follow the top edge, the status strip the bottom
// edge, all at full width and fixed heights.
void frmBrowser::alignBoxes()
{
    const int toolBarHeight = Twips::toPixelsY(ToolBarHeight);
    tbToolBar->setGeometry(0, 0, width(), toolBarHeight);
    picAddress->setGeometry(0, toolBarHeight, width(), Twips::toPixelsY(AddressRowHeight));
    const int stripHeight = Twips::toPixelsY(StatusStripHeight);
    Picture1->setGeometry(0, height() - stripHeight, width(), stripHeight);
    // The find bar sits on the status strip, a download notice above them.
    int above = Picture1->y();
    if (m_findBar && !m_findBar->isHidden()) {
        const int barHeight = m_findBar->barHeight();
        above -= barHeight;
        m_findBar->setGeometry(0, above, width(), barHeight);
        m_findBar->raise();
    }
    if (m_downloadNotice && !m_downloadNotice->isHidden()) {
        const int noticeHeight = m_downloadNotice->noticeHeight();
        above -= noticeHeight;
        m_downloadNotice->setGeometry(0, above, width(), noticeHeight);
        m_downloadNotice->raise();
    }
}

QString frmBrowser::addressText() const { return cboAddress->currentText(); }

QStringList frmBrowser::addressList() const
{
    QStringList list;
    for (int i = 0; i < cboAddress->count(); ++i)
        list.append(cboAddress->itemText(i));
    return list;
}

void frmBrowser::restoreAddressBox(const QStringList &list, const QString &text)
{
    cboAddress->addItems(list);
    cboAddress->setEditText(text);
}

void frmBrowser::startBusyTimer() { timTimer->start(); }

void frmBrowser::stopBusyTimer() { timTimer->stop(); }

QString frmBrowser::statusText() const { return Label6->text(); }

void frmBrowser::openFindBar() { m_findBar->open(); }

void frmBrowser::findNext() { m_findBar->findNext(); }

void frmBrowser::findPrevious() { m_findBar->findPrevious(); }

void frmBrowser::Form_Load(StartPage startPage)
{
    // Shown maximised in the frame (or on its own when it has no frame).
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        subWindow->resize(Twips::toPixels(RestoredWidth, RestoredHeight));
        subWindow->showMaximized();
    } else {
        showMaximized();
    }
    Form_Resize();
    // The start page file: a missing, unreadable or non-RTF file gives no address; the
    // text is taken as it stands (not trimmed, not validated).
    StartingAddress = PageAddressFile::read(ProgramPaths::StartPageFile);
    // The address box goes just below its label.
    const double addressTop = Twips::fromPixelsY(lblAddress->y()) + Twips::fromPixelsY(lblAddress->height()) + 15;
    cboAddress->move(Twips::toPixelsX(50), Twips::toPixelsY(addressTop));
    // Without a start address, or in a window opened for another page, nothing loads.
    if (StartingAddress.isEmpty() || startPage == StartPage::Skip)
        return;
    // The start address is shown and becomes the first entry of the history.
    cboAddress->setEditText(StartingAddress);
    cboAddress->addItem(cboAddress->currentText());
    // The hold flag is always clear in a loading window, so it is not tested.
    if (!navigationRequest(StartingAddress, {}) && brwWebBrowser)
        showPageFileRefused(ProgramPaths::StartPageFile, StartingAddress);
}

void frmBrowser::showPageFileRefused(const QString &file, const QString &text)
{
    if (!brwWebBrowser)
        return;
    const QString page = file == ProgramPaths::SearchPageFile ? QStringLiteral("Search page")
                                                              : QStringLiteral("Start page");
    const QString shown = text.size() > 200 ? text.left(200) + QStringLiteral("...") : text;
    const QString html = QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1 not opened</title></head>"
            "<body><h1>%1 not opened</h1><p>The %2 file %3 does not hold an address "
            "that Pellisto opens:</p><pre>%4</pre><p>Choose a %2 under Go &gt; Preferences.</p>"
            "</body></html>")
            .arg(page, page.toLower(), file.toHtmlEscaped(), shown.toHtmlEscaped());
    brwWebBrowser->Navigate(QStringLiteral("data:text/html;charset=utf-8,")
                            + QString::fromLatin1(html.toUtf8().toPercentEncoding()));
}

bool frmBrowser::navigationRequest(const QString &address, NavigationSteps steps)
{
    if (steps & WriteAddressBox)
        cboAddress->setEditText(address);
    if ((steps & TestHoldFlag) && m_navigationHold)
        return false;
    timTimer->start();
    if (!brwWebBrowser) // no engine: nothing to navigate with
        return false;
    return brwWebBrowser->Navigate((steps & WriteAddressBox) ? cboAddress->currentText() : address);
}

// Widths in twips with single precision, as the layout was designed. A negative size
// (a tiny or minimised window) is refused and that dimension keeps its last value.
// The browser spans from the address row down to the status strip, so no part of a page
// lies under them; its edges are theirs, in pixels, so that it meets both exactly.
void frmBrowser::Form_Resize()
{
    const float scaleWidth = float(Twips::fromPixelsX(width()));

    const float addressWidth = scaleWidth - 100.0f;
    if (addressWidth >= 0.0f)
        cboAddress->resize(Twips::toPixelsX(addressWidth), cboAddress->height());

    if (!brwWebBrowser) // no engine: nothing more to size
        return;
    QRect browser = brwWebBrowser->geometry();
    browser.moveTopLeft(QPoint(BrowserLeft, picAddress->geometry().bottom() + 1));
    const float browserWidth = scaleWidth - 65.0f;
    if (browserWidth >= 0.0f)
        browser.setWidth(Twips::toPixelsX(browserWidth));
    int bottom = Picture1->y();
    if (m_findBar && !m_findBar->isHidden())
        bottom = m_findBar->y();
    if (m_downloadNotice && !m_downloadNotice->isHidden())
        bottom = m_downloadNotice->y();
    const int browserHeight = bottom - browser.top();
    if (browserHeight >= 0)
        browser.setHeight(browserHeight);
    brwWebBrowser->setGeometry(browser);
}

void frmBrowser::Form_Unload()
{
    if (!m_frame)
        return;
    if (QStatusBar *statusBar = m_frame->StatusBar1())
        statusBar->setVisible(true);
    if (QAction *statusBarItem = m_frame->mnuOptionsStatusBar())
        statusBarItem->setChecked(true);
}

void frmBrowser::cboAddress_Click()
{
    navigationRequest(cboAddress->currentText(), TestHoldFlag);
}

// The key stays with the box, which edits its text with it.
void frmBrowser::cboAddress_KeyPress(int KeyAscii)
{
    if (KeyAscii == EnterKey)
        cboAddress_Click();
}

void frmBrowser::timTimer_Timer()
{
    if (!brwWebBrowser) { // no engine: it will never finish anything, so stop asking
        timTimer->stop();
        return;
    }
    if (!brwWebBrowser->Busy()) {
        timTimer->stop();
        setCaption(brwWebBrowser->LocationName());
    } else {
        setCaption(BusyCaption);
    }
}

bool frmBrowser::event(QEvent *event)
{
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    if (event->type() == QEvent::ParentChange && qobject_cast<QMdiSubWindow *>(parentWidget()))
        parentWidget()->installEventFilter(this);
    return QWidget::event(event);
}

bool frmBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // A click on something in the window that takes no focus (a toolbar button, a label,
    // the bare panel) gives it to the MDI frame around the window, where no key does
    // anything. It goes back to where it was in this window, or to the page.
    if (watched == parentWidget() && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
        // After the MDI area has activated the window, which puts the focus on its first
        // button when it knows no better.
        QPointer<QWidget> last = focusWidget() ? focusWidget() : brwWebBrowser;
        QTimer::singleShot(0, this, [last] {
            if (last && last->isVisible() && last->isEnabled())
                last->setFocus(Qt::MouseFocusReason);
        });
    }
    return QWidget::eventFilter(watched, event);
}

void frmBrowser::tbToolBar_ButtonClick(QAction *Button)
{
    // A click on the toolbar makes its window the active child, so the commands that act
    // on the active browser window act on this one. Qt activates a child only when a widget
    // in it takes the focus; a click on a button takes none (the focus stays where it was
    // in the window, see eventFilter).
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (QMdiArea *area = subWindow->mdiArea())
            area->setActiveSubWindow(subWindow);
    }
    // Every click starts the busy timer first, whatever the button does next.
    timTimer->start();
    const QString key = Button->objectName();
    if (key == QLatin1String("Back")) {
        PageCommands::goBack(this);
    } else if (key == QLatin1String("Forward")) {
        PageCommands::goForward(this);
    } else if (key == QLatin1String("Refresh")) {
        PageCommands::refresh(this);
    } else if (key == QLatin1String("Home")) {
        PageCommands::navigateToPageFile(this, ProgramPaths::StartPageFile, TestHoldFlag);
    } else if (key == QLatin1String("Search")) {
        PageCommands::navigateToPageFile(this, ProgramPaths::SearchPageFile, TestHoldFlag);
    } else if (key == QLatin1String("Print")) {
        PageCommands::printPage(this);
    } else if (key == QLatin1String("Stop")) {
        PageCommands::stop(this);
    } else if (key == QLatin1String("Favorites")) {
        emit addToFavoritesRequested();
    } else if (key == QLatin1String("Question")) {
        navigationRequest(ProgramPaths::HelpPageAddress, WriteAddressBox | TestHoldFlag);
    } else if (key == QLatin1String("StartPage")) {
        if (m_frame)
            m_frame->newBrowserWindow();
    }
}

// QProgressBar takes a maximum of 0 and ignores a value above its maximum; the bar this
// window was designed with refused both, and a refusal hides the bar and ends here.
void frmBrowser::brwWebBrowser_ProgressChange(qint32 Progress, qint32 ProgressMax)
{
    ProgressBar1->setRange(0, 100000);
    if (Progress > 0) {
        ProgressBar1->setVisible(true);
        if (ProgressMax <= ProgressBar1->minimum()) {
            ProgressBar1->setVisible(false);
            return;
        }
        ProgressBar1->setMaximum(ProgressMax);
        if (Progress > ProgressBar1->maximum()) {
            ProgressBar1->setVisible(false);
            return;
        }
        ProgressBar1->setValue(Progress);
    }
    if (Progress == ProgressMax)
        ProgressBar1->setVisible(false);
}

void frmBrowser::brwWebBrowser_StatusTextChange(const QString &Text)
{
    Label6->setText(Text);
}

// Reported for the add-to-favorites window; this window's caption waits for the navigation
// or the download to complete.
void frmBrowser::brwWebBrowser_TitleChange(const QString &Text)
{
    emit pageTitleReported(Text);
}

void frmBrowser::brwWebBrowser_DownloadComplete()
{
    emit pageAddressReported(cboAddress->currentText());
    if (brwWebBrowser)
        setCaption(brwWebBrowser->LocationName());
}

// The completed address goes to the top of the history, once: an equal entry (exactly,
// letter case included) is moved there.
void frmBrowser::brwWebBrowser_NavigateComplete2(const QString &URL)
{
    Q_UNUSED(URL); // the component's LocationURL is the address to keep
    if (!brwWebBrowser)
        return;
    setCaption(brwWebBrowser->LocationName());
    const QString address = brwWebBrowser->LocationURL();
    const int found = cboAddress->findText(address, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_navigationHold = true;
    if (found >= 0)
        cboAddress->removeItem(found);
    cboAddress->insertItem(0, address);
    // Setting the list index clicks the box, as a pick by the user would; the hold flag
    // keeps that click from navigating again.
    cboAddress->setCurrentIndex(0);
    cboAddress_Click();
    m_navigationHold = false;
}

void frmBrowser::brwWebBrowser_NewWindow2(WebBrowser *&ppDisp)
{
    if (!m_frame)
        return;
    // The page opened stays on this window's profile: a private window's page may not
    // reach the lasting profile, and the engine opens a page only on its opener's profile.
    frmBrowser *window = isPrivate() ? m_frame->newPrivatePageWindow() : m_frame->newPageWindow();
    if (!window || !window->brwWebBrowser)
        return;
    // The page loads as after any navigation request: the new window shows the busy
    // caption until it has loaded.
    window->startBusyTimer();
    ppDisp = window->brwWebBrowser;
}

void frmBrowser::brwWebBrowser_WindowClosing()
{
    if (m_frame)
        m_frame->closeBrowserWindow(this);
}

// Written only when it changes: the busy timer sets it 200 times a second. Qt would read
// "[*]" in a page's title as the place of the modified mark; doubled, it shows as it is.
void frmBrowser::setCaption(const QString &caption)
{
    QString title = caption;
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    if (isPrivate())
        title += QStringLiteral(" (Private)");
    if (title == windowTitle())
        return;
    setWindowTitle(title);
    // The caption changes while the focus stays in the page or the address box: a screen
    // reader is told, on the window that shows it in its title bar.
    QWidget *shownIn = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    QAccessibleEvent event(shownIn, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// Tab goes round the window's controls and its page. Past its last element the page hands
// the focus on (the engine asks the view for the next widget); Qt's own search would leave
// the window for the MDI area, which gives the focus straight back to the page, so Tab
// would only ever go round the page. The round stays in this window instead.
bool frmBrowser::focusNextPrevChild(bool next)
{
    QWidget *current = focusWidget();
    if (!current || !isAncestorOf(current))
        return QWidget::focusNextPrevChild(next);
    for (QWidget *candidate = next ? current->nextInFocusChain() : current->previousInFocusChain();
         candidate && candidate != current;
         candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain()) {
        if (!isAncestorOf(candidate) || !candidate->isVisibleTo(this) || !candidate->isEnabled())
            continue;
        // A box made of parts takes the focus as a whole, the page through its view.
        QWidget *target = candidate;
        while (target->focusProxy())
            target = target->focusProxy();
        if (target == current || !(target->focusPolicy() & Qt::TabFocus))
            continue;
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

void frmBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    alignBoxes();
    Form_Resize();
}

void frmBrowser::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}
