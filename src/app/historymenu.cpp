/*
 * Builds the menu in the constructor and wires its two items. One ends in showWindow, which makes
 * the window when there is none and reuses it while it is open; the other makes a new clearing
 * window each time it is chosen. Both kinds of window delete themselves on closing, and the result
 * of a clearing is passed on through the cleared signal.
 */
#include "historymenu.h"

#include "clearbrowsingdatawindow.h"

#include "commands/historywindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

HistoryMenu::HistoryMenu(BrowsingHistory *history, CommandHost &host, MainFrame &frame, QMenuBar &menuBar,
                         QWidget &owner)
    : QObject(&owner), m_history(history), m_host(host), m_frame(frame), m_owner(owner)
{
    m_menu = menuBar.addMenu(QStringLiteral("Hi&story"));
    m_menu->setObjectName(QStringLiteral("mnuHistoryMenu"));
    m_show = m_menu->addAction(QStringLiteral("Show &All History"));
    m_show->setObjectName(QStringLiteral("mnuHistoryShow"));
    m_show->setMenuRole(QAction::NoRole);
    m_show->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // The key works from anywhere in the frame, also with the menu closed.
    m_show->setShortcutContext(Qt::WindowShortcut);
    owner.addAction(m_show);
    m_show->setEnabled(history != nullptr);
    connect(m_show, &QAction::triggered, this, &HistoryMenu::showWindow);

    m_menu->addSeparator();
    m_clear = m_menu->addAction(QStringLiteral("Clear Browsing &Data..."));
    m_clear->setObjectName(QStringLiteral("mnuHistoryClearData"));
    m_clear->setMenuRole(QAction::NoRole);
    m_clear->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    m_clear->setShortcutContext(Qt::WindowShortcut);
    owner.addAction(m_clear);
    connect(m_clear, &QAction::triggered, this, [this] {
        // This item stays enabled without a history, so m_history may be null here.
        auto *window = new ClearBrowsingDataWindow(m_history, m_owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        connect(window, &ClearBrowsingDataWindow::cleared, this, &HistoryMenu::cleared);
        // open() returns at once, so the window lives on the heap and outlasts this handler.
        window->open();
    });
}

HistoryWindow *HistoryMenu::window() const { return m_window; }

void HistoryMenu::showWindow()
{
    // The disabled item cannot get here, but showWindow is public and may be called without a
    // history.
    if (!m_history)
        return;
    if (!m_window) {
        m_window = new HistoryWindow(*m_history, m_host, m_frame, &m_owner);
        // Deletion on close resets the QPointer m_window to null, so the next call builds a new
        // window.
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_window->refresh();
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->searchBox()->setFocus();
}
