#pragma once

#include "browser/mainframe.h"

#include <QMainWindow>

#include <functional>

class QMdiArea;

// The main frame as a browser window sees it: an MDI area, a status bar and the menu
// item that shows it. New browser windows open in its area.
class FrameStandIn : public QMainWindow, public MainFrame
{
public:
    FrameStandIn();

    QStatusBar *StatusBar1() override;
    QAction *mnuOptionsStatusBar() override { return statusItem; }
    frmBrowser *newBrowserWindow() override;
    frmBrowser *newPageWindow() override;
    void closeBrowserWindow(frmBrowser *window) override;
    BrowsingHistory *history() override { return historyForWindows; }
    QList<FavoritePage> favoritePages() override { return favoritesForWindows ? favoritesForWindows() : QList<FavoritePage>(); }

    QMdiArea *mdiArea;
    QAction *statusItem;
    BrowsingHistory *historyForWindows = nullptr;
    std::function<QList<FavoritePage>()> favoritesForWindows;
};
