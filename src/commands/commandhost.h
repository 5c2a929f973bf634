#pragma once

#include <QString>

class QMdiSubWindow;
class QWidget;
class frmBrowser;

// What the menu commands need of the main window: the browser window they act on, room for
// a new child window and a file the user picks. The main window implements it; tests put a
// small stand-in in its place.
class CommandHost
{
public:
    virtual ~CommandHost() = default;

    // The active child window when it is a browser window, else nullptr (no child, or the
    // help window): the one way commands reach the window they act on, looked up afresh at
    // every step.
    virtual frmBrowser *activeBrowser() const = 0;
    // What a command's message stands over: the active child window, whatever it is;
    // nullptr when no child is open.
    virtual QWidget *messageParent() const = 0;
    // Puts form into the work area as a new child window, which is destroyed when it
    // closes. Never null.
    virtual QMdiSubWindow *addChildWindow(QWidget *form) = 0;
    // Lets the user pick a file to open in the main window's file dialog, which offers the
    // file types of filter (the Windows form "Desc|pattern|Desc|pattern", the first
    // selected). The file's path, or "" when the user cancelled.
    virtual QString askForFile(const QString &filter) = 0;
};
