#include "closedwindows.h"

#include "frmmain.h"
#include "sessionkeeper.h"
#include "sessionrestorer.h"

#include <QAction>
#include <QMenu>

ClosedWindows::ClosedWindows(frmMain &frame, SessionKeeper &keeper) : QObject(&frame), m_frame(frame)
{
    m_menu = frame.findChild<QMenu *>(QStringLiteral("mnuWindow"));
    m_action = new QAction(QStringLiteral("Reopen Closed &Window"), this);
    m_action->setObjectName(QStringLiteral("mnuWindowReopenClosed"));
    m_action->setMenuRole(QAction::NoRole);
    // The key other browsers use for it; it works from anywhere in the frame.
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    m_action->setShortcutContext(Qt::WindowShortcut);
    m_action->setEnabled(false);
    frame.addAction(m_action);
    if (m_menu) {
        m_separator = new QAction(this);
        m_separator->setSeparator(true);
        m_menu->addAction(m_separator);
        m_menu->addAction(m_action);
        // The frame lists its windows at the menu's end each time it opens; this item
        // goes after them (connected after the frame's own handler, so it runs later).
        connect(m_menu, &QMenu::aboutToShow, this, &ClosedWindows::placeItemLast);
    }
    connect(m_action, &QAction::triggered, this, &ClosedWindows::reopen);
    connect(&keeper, &SessionKeeper::browserWindowClosed, this, &ClosedWindows::keep);
}

void ClosedWindows::keep(const SessionFile::Window &state)
{
    m_windows.prepend(state);
    while (m_windows.size() > Capacity)
        m_windows.removeLast();
    m_action->setEnabled(true);
}

bool ClosedWindows::reopen()
{
    if (m_windows.isEmpty())
        return false;
    SessionFile::Session session;
    session.windows.append(m_windows.takeFirst());
    session.active = 0;
    m_action->setEnabled(!m_windows.isEmpty());
    return SessionRestorer::open(m_frame, session, [] {}) == 1;
}

void ClosedWindows::forget()
{
    m_windows.clear();
    m_action->setEnabled(false);
}

void ClosedWindows::placeItemLast()
{
    m_menu->removeAction(m_separator);
    m_menu->removeAction(m_action);
    m_menu->addAction(m_separator);
    m_menu->addAction(m_action);
}
