#pragma once

#include <QWidget>

class CommandHost;
class RichTextBox;

// The help window: a child window of the main frame showing the formatted help document
// help.rtf, read afresh each time the window is loaded, and never saved. It exists at
// most once.
class frmhelp : public QWidget
{
    Q_OBJECT
public:
    // The help window if it is open, else nullptr.
    static frmhelp *existing();
    // Shows the help window maximised in the host's work area, loading it first; when it
    // is open already, only brings it to the front.
    static void showHelp(CommandHost &host);

    ~frmhelp() override;

    void Form_Load();
    void Form_Resize();

    // The document, read-only; says so in its text when help.rtf cannot be read.
    RichTextBox *RichTextBox1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmhelp();
};
