#pragma once

#include "browser/mainframe.h"

#include <QMainWindow>

class QMdiArea;

// The main frame as a browser window sees it: an MDI area, a status bar and the menu
// item that shows it.
class FrameStandIn : public QMainWindow, public MainFrame
{
public:
    FrameStandIn();

    QStatusBar *StatusBar1() override;
    QAction *mnuOptionsStatusBar() override { return statusItem; }

    QMdiArea *mdiArea;
    QAction *statusItem;
};
