#pragma once

#include <QObject>

class CommandHost;
class MainFrame;

// The Favorites menu's launchers: each lets the user pick a file in the main window's
// file dialog and sends the active browser window to the address the file gives, without
// writing its address box (the box follows when the page has loaded). With no browser
// window active the dialog is still shown, and nothing is navigated.
class FavoritesCommands : public QObject
{
    Q_OBJECT
public:
    explicit FavoritesCommands(CommandHost &host, QObject *parent = nullptr);

    // A favorites file (.favorites): its first line with more than blanks on it is the
    // address. The clipboard ends holding the address. A file without a usable address
    // (none, longer than 2 MiB, a scheme that is not opened) is refused with a message
    // that names it and says why.
    void mnufavoriteszarnethfavorites_Click();
    // An Internet shortcut file (.url): the URL of its [InternetShortcut] section. The
    // file is first copied to the shortcut copy for the maker's word processor. The
    // clipboard ends holding the address. A file without a usable address is refused as
    // a favorites file is.
    void mnufileopenfavorites_Click();
    // Any local file: its path, unchanged, is the address.
    void mnufileopenweblocaldrivewebpage_Click();

    // The steps of mnufileopenfavorites_Click on a shortcut file already chosen (one the
    // Favorites menu lists). With no browser window active, frame (may be null) opens a
    // new one for the address; with no frame nothing is navigated, as by hand.
    void launchShortcut(const QString &file, MainFrame *frame);

    static const QString FavoritesFilter;
    static const QString ShortcutFilter;
    static const QString LocalPageFilter;

private:
    // Tells the user, over the active window, that file is not opened and why.
    void refuse(const QString &file, const QString &why);

    CommandHost &m_host;
};
