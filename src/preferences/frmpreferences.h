#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class RichTextBox;

// The preferences window: the user chooses the search page and the start (home) page,
// each saved at once into its page address file, and opens the system's Internet
// options. It exists at most once, never reads the page address files and keeps nothing
// when it closes.
class Frmpreferences : public QWidget
{
    Q_OBJECT
public:
    // The single window, created and loaded (not shown) on first use.
    static Frmpreferences *instance();
    // The window if it is loaded, else nullptr.
    static Frmpreferences *existing();
    // Shows the window, not modal, centred on the screen the first time; when it is
    // already shown, only brings it to the front with what the user typed.
    static void showPreferences();

    // "http://" and the maker's host with "/seniorcitizen/": what both "?" buttons suggest.
    static QString suggestedPageAddress();
    // Where the Control Panel may be, tried in this order; blanks as they have always been.
    static const QStringList InternetOptionsCommandLines;

    ~Frmpreferences() override;

    void Form_Load();
    void Command14_Click();
    void Command15_Click();
    void Command11_Click();
    void Command12_Click();
    void Command10_Click();
    void Comman17_Click();

    // The window's controls; each carries its name as objectName.
    QLabel *Label1 = nullptr;
    RichTextBox *RichTextBox5 = nullptr;  // search page
    QPushButton *Command14 = nullptr;     // "OK" of the search row
    QPushButton *Command15 = nullptr;     // "?" of the search row
    QLabel *Label5 = nullptr;
    RichTextBox *RichTextBox10 = nullptr; // home page
    QPushButton *Command11 = nullptr;     // "OK" of the home row
    QPushButton *Command12 = nullptr;     // "?" of the home row
    QPushButton *Command10 = nullptr;     // "Done!"
    QPushButton *Comman17 = nullptr;      // "Internet Options"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit Frmpreferences(QWidget *parent = nullptr);
    void createControls();
    QLabel *addLabel(const char *name, const QString &caption, double left, double top, double width,
                     double height);
    QPushButton *addButton(const char *name, const QString &caption, double left, double top,
                           double width, double height);
    void savePageAddress(const RichTextBox *box, const QString &pageFile);

    bool m_shownBefore = false;
};
