#pragma once

#include "commands/commandhost.h"

#include <QMainWindow>

class QMdiArea;

// The main window as the menu commands see it: an MDI area whose current child is the
// active form and which takes new child windows, a file dialog and the two hidden page
// address boxes.
class HostStandIn : public QMainWindow, public CommandHost
{
public:
    HostStandIn();

    QWidget *ActiveForm() const override;
    CommonDialog *CMDialog1() const override { return m_dialog; }
    RichTextBox *RichTextBox10() const override { return m_box10; }
    RichTextBox *RichTextBox5() const override { return m_box5; }
    QMdiSubWindow *addChildWindow(QWidget *form) override;

    QMdiArea *mdiArea;

private:
    CommonDialog *m_dialog;
    RichTextBox *m_box10;
    RichTextBox *m_box5;
};
