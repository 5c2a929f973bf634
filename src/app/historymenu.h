#pragma once

#include "clearbrowsingdata.h"

#include <QObject>
#include <QPointer>

class BrowsingHistory;
class CommandHost;
class HistoryWindow;
class MainFrame;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The History menu, added at the end of the menu bar: "Show All History" (Ctrl+H, the key
// desktop browsers use) opens the one History window, or brings it to the front. Without a
// history (none could be set up) the item is disabled. "Clear Browsing Data..." follows.
class HistoryMenu : public QObject
{
    Q_OBJECT
public:
    // history may be null. The window is made as a window of its own, owned by owner.
    HistoryMenu(BrowsingHistory *history, CommandHost &host, MainFrame &frame, QMenuBar &menuBar, QWidget &owner);

    QMenu *menu() const { return m_menu; }
    QAction *showAction() const { return m_show; }
    // History > Clear Browsing Data... (Ctrl+Shift+Delete).
    QAction *clearAction() const { return m_clear; }
    // The window, once opened; null before.
    HistoryWindow *window() const;
    void showWindow();

signals:
    // Browsing data was cleared from the window: what went, for the status line.
    void cleared(const ClearBrowsingData::Outcome &outcome);

private:
    BrowsingHistory *m_history;
    CommandHost &m_host;
    MainFrame &m_frame;
    QWidget &m_owner;
    QMenu *m_menu;
    QAction *m_show;
    QAction *m_clear;
    QPointer<HistoryWindow> m_window;
};
