#pragma once

#include "favoritepage.h"

#include <QList>

class BrowsingHistory;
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
    // Opens a new browser window for one page: it skips its start page and shows what it
    // is sent to next (a page that asked for a new window, an address from another
    // program). nullptr when none could be made.
    virtual frmBrowser *newPageWindow() = 0;
    // The same for a private window (opened by a private window's page): its page stays
    // private. nullptr when none could be made, or when the frame has no private windows.
    virtual frmBrowser *newPrivatePageWindow() { return nullptr; }
    // Closes a browser window of the frame as its close button does.
    virtual void closeBrowserWindow(frmBrowser *window) = 0;
    // The history the frame's windows keep their pages in; nullptr when none is kept.
    virtual BrowsingHistory *history() { return nullptr; }
    // The pages of the user's favorites, read afresh at each call, for the address box's
    // suggestions; none by default.
    virtual QList<FavoritePage> favoritePages() { return {}; }
};
