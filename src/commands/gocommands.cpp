/*
 * Passes each Go menu click to PageCommands along with the host's active browser, looked up at the
 * moment of the click, so no window pointer is kept between commands. Home and Search take the
 * same route and differ only in the page address file they name.
 */
#include "gocommands.h"

#include "commandhost.h"

#include "browser/pagecommands.h"
#include "platform/programpaths.h"

GoCommands::GoCommands(CommandHost &host, QObject *parent) : QObject(parent), m_host(host) {}

void GoCommands::mnugosau_Click() { PageCommands::goBack(m_host.activeBrowser()); }

void GoCommands::mnugotruoc_Click() { PageCommands::goForward(m_host.activeBrowser()); }

void GoCommands::mnugostop_Click() { PageCommands::stop(m_host.activeBrowser()); }

void GoCommands::mnugonrefresh_Click() { PageCommands::refresh(m_host.activeBrowser()); }

void GoCommands::mnugohome_Click()
{
    // Unlike the toolbar's Home, without a test of the window's navigation hold flag.
    PageCommands::navigateToPageFile(m_host.activeBrowser(), ProgramPaths::StartPageFile, {});
}

void GoCommands::mnugoprintwebpage_Click() { PageCommands::printPage(m_host.activeBrowser()); }

void GoCommands::mnugosearch_Click()
{
    PageCommands::navigateToPageFile(m_host.activeBrowser(), ProgramPaths::SearchPageFile, {});
}
