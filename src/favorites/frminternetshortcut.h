#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The add-to-favorites window: saves the page the browser windows last reported as an
// Internet shortcut file in the favorites folder and as a favorites file in the install
// folder. It exists at most once. It is a tool window, not a dialog: neither button is a
// default or cancel button, so Enter in a field does not save and Escape does not close.
class frminternetshortcut : public QWidget
{
    Q_OBJECT
public:
    // The single window, created hidden with its load steps when it is not loaded; never
    // shows it.
    static frminternetshortcut *instance();
    // The window if it is loaded, else nullptr.
    static frminternetshortcut *existing();
    // Shows the window, not modal, creating it first; when it is shown already, only
    // brings it to the front.
    static void showWindow();

    ~frminternetshortcut() override;

    // A browser window finished a download: the address and the favorites address follow
    // it, unless the user has edited the address while the window is shown.
    void followPageAddress(const QString &address);
    // A browser window's page title changed: the description follows it, unless the user
    // has edited the description while the window is shown.
    void followPageTitle(const QString &title);

    void Form_Load();
    // Save: both files, then the window closes. A save that cannot be done or that fails
    // says why and leaves the window open.
    void Command1_Click();
    // Cancel: the window closes; nothing is saved.
    void Command2_Click();

    // The controls; each carries its name as objectName and is owned by the window.
    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frminternetshortcut();
    void createControls();
    QString GetSpecialFolderPath(int folder) const;
    // Writes the shortcut file; "" when it was written, else a line naming the file and why.
    QString saveShortcutFile(const QString &address, const QString &description) const;
    void showMessage(const QString &text, bool failure);

    // Set once the user types into a field; browser events then leave that field alone.
    bool m_addressEdited = false;
    bool m_descriptionEdited = false;
};
