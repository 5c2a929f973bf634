#pragma once

#include <QObject>
#include <QString>

class CommandHost;

// The Help menu's commands: the local help as a web page or in the help window, and the
// links to the maker's pages and mailbox. A link sends the host's active browser window
// there; with no browser window active it does nothing.
class HelpCommands : public QObject
{
    Q_OBJECT
public:
    explicit HelpCommands(CommandHost &host, QObject *parent = nullptr);

    // "http://", the maker's host and path (which starts with "/").
    static QString makerPage(const QString &path);
    // "mailto: " with its blank, then the maker's mailbox.
    static QString mailLink();

    void mnuHelpContents_Click();
    void mnuhelponwordprocess_Click();
    void mnuhelpvplexa_Click();
    void mnuhelpemailtovall_Click();
    void mnuhelppurchase_Click();
    void mnuhelpdownload_Click();
    void mnuhelpfeedback_Click();

private:
    void openWebLink(const QString &address);

    CommandHost &m_host;
};
