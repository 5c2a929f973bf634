#include "framestandin.h"

#include "browserfixture.h"

#include <QAction>
#include <QMdiArea>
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
