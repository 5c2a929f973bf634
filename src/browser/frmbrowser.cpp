#include "frmbrowser.h"

#include "addresscombobox.h"
#include "browsertoolbar.h"
#include "components/filenameholder.h"
#include "imagelist.h"
#include "mainframe.h"
#include "pagecommands.h"

#include "components/richtextbox.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "favorites/frminternetshortcut.h"
#include "platform/programpaths.h"
#include "platform/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

static void initBrowserResources()
{
    Q_INIT_RESOURCE(browsericons);
}

namespace {
const QString BusyCaption = QStringLiteral(
    "Please be patient...I am trying to look for this Address in the Internet/Intranet for you...");

// Sizes in twips.
constexpr double RestoredWidth = 6540;
constexpr double RestoredHeight = 5130;
constexpr double ToolBarHeight = 1170;
constexpr double AddressRowHeight = 1155;
constexpr double StatusStripHeight = 255;
constexpr double BrowserLeft = 0;
constexpr double BrowserTop = 1320;

QRect twipsRect(double left, double top, double width, double height)
{
    return Twips::toPixels(left, top, width, height);
}

RichTextBox *hiddenRichTextBox(const QString &name, QWidget *parent)
{
    auto *box = new RichTextBox(parent);
    box->setObjectName(name);
    box->setVisible(false);
    return box;
}
} // namespace

frmBrowser::frmBrowser(MainFrame *frame, QWidget *parent) : QWidget(parent), m_frame(frame)
{
    initBrowserResources();
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowIcon(QIcon(QStringLiteral(":/pellisto/browser/window.svg")));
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

    // Created first so that the address row and the status strip, created after it,
    // are drawn over it where they overlap.
    brwWebBrowser = WebBrowserFactory::create(this);
    if (brwWebBrowser) {
        brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
        brwWebBrowser->setGeometry(twipsRect(BrowserLeft, BrowserTop, 5400, 3735));
    }

    tbToolBar = new BrowserToolBar(*imlIcons, this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    connect(tbToolBar, &BrowserToolBar::actionTriggered, this, &frmBrowser::tbToolBar_ButtonClick);

    picAddress = new QFrame(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    picAddress->setFrameShape(QFrame::NoFrame);
    picAddress->setAutoFillBackground(true);

    lblAddress = new QLabel(QStringLiteral("Internet Address:"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    QFont addressFont(QStringLiteral(".VnTime"));
    addressFont.setPointSizeF(9.75);
    lblAddress->setFont(addressFont);
    lblAddress->setGeometry(twipsRect(45, 60, 2475, 255));

    cboAddress = new AddressComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setGeometry(twipsRect(0, 360, 3795, 315));
    lblAddress->setBuddy(cboAddress);

    Combo3 = new QComboBox(picAddress);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setEditable(true);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo3->setCompleter(nullptr);
    Combo3->setEditText(QStringLiteral("Combo3"));
    Combo3->setVisible(false);
    RichTextBox3 = hiddenRichTextBox(QStringLiteral("RichTextBox3"), picAddress);
    RichTextBox1 = hiddenRichTextBox(QStringLiteral("RichTextBox1"), picAddress);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setLineWidth(1);
    Picture1->setAutoFillBackground(true);

    // Places inside the strip are measured from inside its border.
    const QPoint inside(Picture1->frameWidth(), Picture1->frameWidth());
    Label6 = new QLabel(Picture1);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(twipsRect(0, 0, 6495, 255).translated(inside));

    ProgressBar1 = new QProgressBar(Picture1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(twipsRect(6600, 0, 5295, 300).translated(inside));

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    timTimer->setInterval(5);
    connect(timTimer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);

    CMDialog1 = new FileNameHolder(this);
    CMDialog1->setObjectName(QStringLiteral("CMDialog1"));

    RichTextBox10 = hiddenRichTextBox(QStringLiteral("RichTextBox10"), this);
    RichTextBox5 = hiddenRichTextBox(QStringLiteral("RichTextBox5"), this);

    // The browser's fixed top lies inside the address row: the row stays readable.
    picAddress->raise();
    Picture1->raise();
    tbToolBar->raise();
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
}

void frmBrowser::Form_Load()
{
    // 1. Shown maximised in the frame (or on its own when it has no frame).
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        subWindow->resize(Twips::toPixels(RestoredWidth, RestoredHeight));
        subWindow->showMaximized();
    } else {
        showMaximized();
    }
    // 2.
    Form_Resize();
    // 3. The path stays set afterwards.
    CMDialog1->setFileName(ProgramPaths::StartPageFile);
    // 4. A missing, unreadable or non-RTF file leaves the document empty.
    RichTextBox10->LoadFile(CMDialog1->FileName(), RichTextBox::RichText);
    // 5. Taken as it stands: not trimmed, not validated.
    StartingAddress = RichTextBox10->Text();
    // 6.
    const double addressTop = Twips::fromPixelsY(lblAddress->y()) + Twips::fromPixelsY(lblAddress->height()) + 15;
    cboAddress->move(Twips::toPixelsX(50), Twips::toPixelsY(addressTop));
    // 7.
    if (StartingAddress.isEmpty())
        return;
    // 8.-9. The start address is shown and becomes the first entry of the history.
    cboAddress->setEditText(StartingAddress);
    cboAddress->addItem(cboAddress->currentText());
    // 10.-11. The hold flag is always clear in a loading window, so it is not tested.
    navigationRequest(StartingAddress, {});
}

void frmBrowser::navigationRequest(const QString &address, NavigationSteps steps)
{
    if (steps & WriteAddressBox)
        cboAddress->setEditText(address);
    if ((steps & TestHoldFlag) && m_navigationHold)
        return;
    timTimer->start();
    if (brwWebBrowser) // no engine: nothing to navigate with
        brwWebBrowser->Navigate((steps & WriteAddressBox) ? cboAddress->currentText() : address);
}

// Sizes in twips with single precision, as the layout was designed. A negative size
// (a tiny or minimised window) is refused and that dimension keeps its last value.
void frmBrowser::Form_Resize()
{
    const float scaleWidth = float(Twips::fromPixelsX(width()));
    const float scaleHeight = float(Twips::fromPixelsY(height()));

    const float addressWidth = scaleWidth - 100.0f;
    if (addressWidth >= 0.0f)
        cboAddress->resize(Twips::toPixelsX(addressWidth), cboAddress->height());

    if (!brwWebBrowser) // no engine: nothing more to size
        return;
    const float browserWidth = scaleWidth - 65.0f;
    if (browserWidth >= 0.0f)
        brwWebBrowser->resize(Twips::toPixelsX(browserWidth), brwWebBrowser->height());

    const float addressRowBottom =
        float(Twips::fromPixelsY(picAddress->y())) + float(Twips::fromPixelsY(picAddress->height()));
    const float browserHeight = scaleHeight + 150.0f - addressRowBottom + 50.0f;
    if (browserHeight >= 0.0f)
        brwWebBrowser->resize(brwWebBrowser->width(), Twips::toPixelsY(browserHeight));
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

void frmBrowser::timTimer_Timer()
{
    if (!brwWebBrowser) { // no engine: it will never finish anything, so stop asking
        timTimer->stop();
        return;
    }
    if (!brwWebBrowser->Busy()) {
        timTimer->stop();
        setWindowTitle(brwWebBrowser->LocationName());
    } else {
        setWindowTitle(BusyCaption);
    }
}

void frmBrowser::tbToolBar_ButtonClick(QAction *Button)
{
    // A click on the toolbar makes its window the active child, so the commands that act
    // on the active browser window act on this one. Qt activates a child only when a widget
    // in it takes the focus, and the buttons take none (the page keeps it).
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
        PageCommands::navigateToPageFile(this, RichTextBox10, ProgramPaths::StartPageFile, TestHoldFlag);
    } else if (key == QLatin1String("Search")) {
        PageCommands::navigateToPageFile(this, RichTextBox5, ProgramPaths::SearchPageFile, TestHoldFlag);
    } else if (key == QLatin1String("Print")) {
        PageCommands::printPage(this);
    } else if (key == QLatin1String("Stop")) {
        PageCommands::stop(this);
    } else if (key == QLatin1String("Favorites")) {
        frminternetshortcut::showWindow();
    } else if (key == QLatin1String("Question")) {
        navigationRequest(ProgramPaths::HelpPageAddress, WriteAddressBox | TestHoldFlag);
    } else if (key == QLatin1String("StartPage")) {
        if (m_frame)
            m_frame->newBrowserWindow();
    }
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
