#pragma once

#include "platform/sessionfile.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class SessionKeeper;
class frmMain;

// Window > "Reopen Closed Window" (Ctrl+Shift+T): brings back the browser windows the
// user closed in this run, the most recent first, each with its address, back/forward
// history, address list, zoom and place. Only the last Capacity are kept, in memory; the
// help window is never kept. The item is disabled while there is nothing to reopen.
class ClosedWindows : public QObject
{
    Q_OBJECT
public:
    static constexpr int Capacity = 10;

    // Adds the item to the end of the frame's Window menu, after its window list.
    ClosedWindows(frmMain &frame, SessionKeeper &keeper);

    QAction *action() const { return m_action; }
    // Most recently closed first.
    const QList<SessionFile::Window> &windows() const { return m_windows; }
    // Opens the most recently closed window again; false when there is none or it
    // could not be opened.
    bool reopen();
    // Forgets every closed window (Clear Browsing Data).
    void forget();

private:
    void keep(const SessionFile::Window &state);
    void placeItemLast();

    frmMain &m_frame;
    QMenu *m_menu = nullptr;
    QAction *m_separator = nullptr;
    QAction *m_action = nullptr;
    QList<SessionFile::Window> m_windows;
};
