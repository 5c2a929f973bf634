#pragma once

class CommonDialog;
class QMdiSubWindow;
class QWidget;
class RichTextBox;
class frmBrowser;

// What the menu commands need of the main window: its active child window, its work area
// for a new child window, its file dialog and the two hidden boxes that read the page
// address files. The main window implements it; tests put a small stand-in in its place.
class CommandHost
{
public:
    virtual ~CommandHost() = default;

    // The active child window, or nullptr when no child is open.
    virtual QWidget *ActiveForm() const = 0;
    virtual CommonDialog *CMDialog1() const = 0;
    virtual RichTextBox *RichTextBox10() const = 0;
    virtual RichTextBox *RichTextBox5() const = 0;
    // Puts form into the work area as a new child window, which is destroyed when it
    // closes. Never null.
    virtual QMdiSubWindow *addChildWindow(QWidget *form) = 0;

    // The active child when it is a browser window, else nullptr (no child, or the help
    // window): the one way commands reach the window they act on, looked up afresh at
    // every step.
    frmBrowser *activeBrowser() const;
};
