/*
 * Gives browser windows a frame to call back into: new windows open through
 * BrowserFixture::openInFrame with this as their frame, with or without the start page, and
 * closing goes through the MDI subwindow.
 */
#include "framestandin.h"

#include "browserfixture.h"

#include <QAction>
#include "browser/frmbrowser.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

FrameStandIn::FrameStandIn()
    : mdiArea(new QMdiArea), statusItem(new QAction(QStringLiteral("Status Bar"), this))
{
    setCentralWidget(mdiArea);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusItem->setCheckable(true);
    statusItem->setChecked(true);
    resize(800, 600);
}

QStatusBar *FrameStandIn::StatusBar1() { return statusBar(); }

frmBrowser *FrameStandIn::newBrowserWindow() { return BrowserFixture::openInFrame(mdiArea, this); }

frmBrowser *FrameStandIn::newPageWindow()
{
    return BrowserFixture::openInFrame(mdiArea, this, frmBrowser::StartPage::Skip);
}

void FrameStandIn::closeBrowserWindow(frmBrowser *window)
{
    // addSubWindow made the subwindow the parent; a window with another parent is left open.
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        subWindow->close();
}
