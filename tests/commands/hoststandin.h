#pragma once

#include "commands/commandhost.h"

#include <QMainWindow>

class CommonDialog;
class QMdiArea;

// The main window as the menu commands see it: an MDI area whose current child is the
// active window and which takes new child windows, and a file dialog.
class HostStandIn : public QMainWindow, public CommandHost
{
public:
    HostStandIn();

    frmBrowser *activeBrowser() const override;
    QWidget *messageParent() const override { return ActiveForm(); }
    QMdiSubWindow *addChildWindow(QWidget *form) override;
    QString askForFile(const QString &filter) override;

    // The current child window, or nullptr.
    QWidget *ActiveForm() const;

    QMdiArea *mdiArea;
    // The filter of the last file the commands asked for.
    QString askedFilter;

private:
    CommonDialog *m_dialog;
};
