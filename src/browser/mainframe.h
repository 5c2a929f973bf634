#pragma once

class QAction;
class QStatusBar;
class frmBrowser;

// What a browser window needs of the main frame that holds it. The frame implements
// it; tests put a small stand-in in its place.
class MainFrame
{
public:
    virtual ~MainFrame() = default;
    virtual QStatusBar *StatusBar1() = 0;
    virtual QAction *mnuOptionsStatusBar() = 0;
    // Opens a new browser window in the frame, as File > New Browser does; nullptr when
    // none could be made.
    virtual frmBrowser *newBrowserWindow() = 0;
};
