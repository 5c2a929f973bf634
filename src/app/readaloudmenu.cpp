/*
 * Joins the menu to the speech commands and keeps its items in step with the reader. The items
 * call the commands; the reader answers with stateChanged, on which follow sets captions and
 * enabled states, so a click itself changes no item here. Apart from that, each activated browser
 * window is given the read item for its selection menu.
 */
#include "readaloudmenu.h"

#include "browser/frmbrowser.h"
#include "commands/readaloudcommands.h"
#include "components/pagereader.h"
#include "components/qtspeechengine.h"
#include "components/webbrowser.h"
#include "platform/programsettings.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {
QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    // Without this, Qt on macOS may move an item to the application menu because of its text.
    item->setMenuRole(QAction::NoRole);
    return item;
}
} // namespace

// The commands take the engine and the settings by reference, so both members must stay declared
// before m_commands.
ReadAloudMenu::ReadAloudMenu(CommandHost &host, QMenuBar &menuBar, QMdiArea &workArea, QObject *parent)
    : QObject(parent), m_host(host), m_settings(std::make_unique<ProgramSettings>()),
      m_engine(new QtSpeechEngine({}, this)), m_commands(new ReadAloudCommands(host, *m_engine, *m_settings, this))
{
    m_menu = menuBar.addMenu(QStringLiteral("Read &Aloud"));
    m_menu->setObjectName(QStringLiteral("mnuReadAloudMenu"));
    m_read = addItem(m_menu, "mnuReadAloud", QStringLiteral("&Read Aloud"));
    // The key other browsers use for it.
    m_read->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    m_pause = addItem(m_menu, "mnuReadAloudPause", QStringLiteral("&Pause"));
    m_stop = addItem(m_menu, "mnuReadAloudStop", QStringLiteral("&Stop Reading"));
    m_menu->addSeparator();
    QAction *voice = addItem(m_menu, "mnuReadAloudVoice", QStringLiteral("&Voice and Speed..."));

    connect(m_read, &QAction::triggered, m_commands, &ReadAloudCommands::readAloud);
    connect(m_pause, &QAction::triggered, m_commands, &ReadAloudCommands::pauseOrResume);
    connect(m_stop, &QAction::triggered, m_commands, &ReadAloudCommands::stopReading);
    connect(voice, &QAction::triggered, m_commands, &ReadAloudCommands::chooseVoice);
    connect(&m_commands->reader(), &PageReader::stateChanged, this, &ReadAloudMenu::follow);
    connect(&workArea, &QMdiArea::subWindowActivated, this, &ReadAloudMenu::offerOnSelection);
    // No stateChanged has arrived yet, so the first captions and enabled states are set by hand.
    follow();
}

ReadAloudMenu::~ReadAloudMenu() = default;

void ReadAloudMenu::follow()
{
    const PageReader::State state = m_commands->reader().state();
    m_pause->setText(state == PageReader::State::Paused ? QStringLiteral("&Resume") : QStringLiteral("&Pause"));
    // Pause needs speech that is running or paused, while Stop is offered in every state but
    // Ready. The read item is left alone and stays enabled throughout.
    m_pause->setEnabled(state == PageReader::State::Speaking || state == PageReader::State::Paused);
    m_stop->setEnabled(state != PageReader::State::Ready);
}

void ReadAloudMenu::offerOnSelection(QMdiSubWindow *window)
{
    // Qt passes null when no window is active any more, and the cast gives null for a window that
    // holds something other than a browser.
    auto *browser = window ? qobject_cast<frmBrowser *>(window->widget()) : nullptr;
    // The page gets the same action as the menu bar, so choosing it there runs the same command.
    if (browser && browser->browser())
        browser->browser()->setSelectionMenuActions({m_read});
}
