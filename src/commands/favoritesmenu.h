#pragma once

#include "favorites/favoritesfolder.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

class FavoritesCommands;
class MainFrame;
class QAction;
class QMenu;

// The user's favorites listed at the end of the Favorites menu, below the items it already
// holds: a separator, "Organize Favorites" (the folder in the desktop's file manager), a
// separator, then the folder's shortcuts by name with its subfolders as submenus. Each
// menu reads its folder whenever it opens, so shortcuts added, renamed or removed, by the
// program or by hand, show without a restart; a menu whose folder did not change keeps its
// items. Choosing a shortcut launches it as opening the file by hand does.
//
// Making and measuring thousands of items takes longer than a menu may take to open, so
// the top menu is also made ahead: soon after start and soon after its folder changes (a
// file system watcher), while the menu is closed. Opening it then only reads the names
// again to compare.
class FavoritesMenu : public QObject
{
    Q_OBJECT
public:
    // frame (may be null) opens a browser window for a shortcut chosen while none is
    // active.
    FavoritesMenu(QMenu &menu, FavoritesCommands &commands, MainFrame *frame, QObject *parent = nullptr);
    ~FavoritesMenu() override;

    QAction *organizeItem() const { return m_organize; }

    static const QString EmptyCaption;
    static const QString NoFolderCaption;

private:
    // One menu level: the folder it lists, what it showed last and the items it made.
    struct Level
    {
        QMenu *menu = nullptr;
        QString folder;
        bool filled = false;
        QList<FavoritesFolder::Entry> shown;
        QList<QAction *> items;
        std::vector<std::unique_ptr<Level>> children;
    };

    void refreshTop();
    // Makes the top menu and measures its items now, unless it is open.
    void prepare();
    void refresh(Level &level, const QString &folder);
    void clear(Level &level);
    void organize();

    QMenu &m_menu;
    // The menu is the frame's and may go first, its items with it.
    QPointer<QMenu> m_menuAlive;
    FavoritesCommands &m_commands;
    MainFrame *m_frame;
    QAction *m_organize = nullptr;
    QFileSystemWatcher m_watcher;
    // Runs prepare() once a burst of changes (a copy of many files) has settled.
    QTimer m_prepareTimer;
    // Set while a chosen shortcut is launched.
    bool m_launching = false;
    Level m_top;
};
