/*
 * Turns Help menu clicks into addresses and sends them to the active browser window through
 * openWebLink(). The exception is the help window, which frmhelp shows in the host's work area, so
 * it needs no browser window. Addresses on the maker's host are put together at the click from
 * MakerSettings and a fixed path.
 */
#include "helpcommands.h"

#include "commandhost.h"
#include "frmhelp.h"

#include "browser/frmbrowser.h"
#include "platform/makersettings.h"
#include "platform/programpaths.h"

HelpCommands::HelpCommands(CommandHost &host, QObject *parent) : QObject(parent), m_host(host) {}

QString HelpCommands::makerPage(const QString &path)
{
    // Plain joining, with no separator added: a path without its leading slash would run into the
    // host name.
    return QStringLiteral("http://") + MakerSettings::host() + path;
}

QString HelpCommands::mailLink() { return QStringLiteral("mailto: ") + MakerSettings::mailbox(); }

// The address goes into the window's box, and what the box then holds is navigated to.
void HelpCommands::openWebLink(const QString &address)
{
    if (frmBrowser *window = m_host.activeBrowser())
        window->navigationRequest(address, frmBrowser::WriteAddressBox);
}

void HelpCommands::mnuHelpContents_Click() { openWebLink(ProgramPaths::HelpPageAddress); }

void HelpCommands::mnuhelponwordprocess_Click() { frmhelp::showHelp(m_host); }

void HelpCommands::mnuhelpvplexa_Click() { openWebLink(makerPage(QStringLiteral("/"))); }

void HelpCommands::mnuhelpemailtovall_Click() { openWebLink(mailLink()); }

void HelpCommands::mnuhelppurchase_Click() { openWebLink(makerPage(QStringLiteral("/plexa/ordercd.html"))); }

void HelpCommands::mnuhelpdownload_Click()
{
    openWebLink(makerPage(QStringLiteral("/plexa/freesoftware.html")));
}

void HelpCommands::mnuhelpfeedback_Click()
{
    openWebLink(makerPage(QStringLiteral("/plexa/forms/feedback.html")));
}
