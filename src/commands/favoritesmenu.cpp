#include "favoritesmenu.h"

#include "favoritescommands.h"

#include "platform/shellfolder.h"

#include <QAction>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QUrl>

#include <utility>

const QString FavoritesMenu::EmptyCaption = QStringLiteral("(Empty)");
const QString FavoritesMenu::NoFolderCaption = QStringLiteral("(No favorites folder)");

namespace {

// Longer names are cut in their middle, so that one long name does not widen the menu
// past the screen.
constexpr int LongestCaption = 64;

// Quiet time after a change of the folder before the menu is made again.
constexpr int PrepareAfterMs = 300;

// A file name as a menu item shows it: "&" is a mnemonic marker and a tab starts the
// shortcut column in a menu item, so both are made plain; line breaks and other control
// characters become blanks.
QString captionOf(const QString &name, const QFontMetrics &metrics)
{
    QString caption = name;
    for (QChar &c : caption) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    if (caption.size() > LongestCaption)
        caption = metrics.elidedText(caption, Qt::ElideMiddle, metrics.averageCharWidth() * LongestCaption);
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

QAction *placeholder(QMenu *menu, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setEnabled(false);
    return item;
}

} // namespace

FavoritesMenu::FavoritesMenu(QMenu &menu, FavoritesCommands &commands, MainFrame *frame, QObject *parent)
    : QObject(parent), m_menu(menu), m_menuAlive(&menu), m_commands(commands), m_frame(frame)
{
    m_menu.addSeparator();
    m_organize = m_menu.addAction(QStringLiteral("Organize Favorites"));
    m_organize->setObjectName(QStringLiteral("mnufavoritesorganize"));
    m_organize->setMenuRole(QAction::NoRole);
    connect(m_organize, &QAction::triggered, this, &FavoritesMenu::organize);
    m_menu.addSeparator();
    m_top.menu = &m_menu;
    connect(&m_menu, &QMenu::aboutToShow, this, &FavoritesMenu::refreshTop);
    m_prepareTimer.setSingleShot(true);
    m_prepareTimer.setInterval(PrepareAfterMs);
    connect(&m_prepareTimer, &QTimer::timeout, this, &FavoritesMenu::prepare);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_prepareTimer, qOverload<>(&QTimer::start));
    m_prepareTimer.start();
}

FavoritesMenu::~FavoritesMenu()
{
    // A menu that outlives this object loses the items whose commands go with it.
    if (m_menuAlive)
        clear(m_top);
}

void FavoritesMenu::refreshTop()
{
    const QString folder = ShellFolder::path(ShellFolder::Favorites);
    m_organize->setEnabled(!folder.isEmpty());
    const QStringList watched = m_watcher.directories();
    if (watched != QStringList(folder)) {
        if (!watched.isEmpty())
            m_watcher.removePaths(watched);
        if (!folder.isEmpty())
            m_watcher.addPath(folder);
    }
    refresh(m_top, folder);
}

void FavoritesMenu::prepare()
{
    if (!m_menuAlive || m_menu.isVisible())
        return;
    if (m_launching) {
        m_prepareTimer.start();
        return;
    }
    refreshTop();
    // Lays the items out now, so that opening the menu does not.
    m_menu.ensurePolished();
    // A menu without its window yet is laid out again when it first opens, for the screen
    // it then gets.
    m_menu.winId();
    m_menu.sizeHint();
}

void FavoritesMenu::refresh(Level &level, const QString &folder)
{
    QList<FavoritesFolder::Entry> entries = FavoritesFolder::list(folder);
    if (level.filled && folder == level.folder && entries == level.shown)
        return;
    clear(level);
    level.filled = true;
    level.folder = folder;
    level.shown = std::move(entries);
    QMenu *menu = level.menu;
    if (level.shown.isEmpty()) {
        level.items.append(placeholder(menu, folder.isEmpty() ? NoFolderCaption : EmptyCaption));
        return;
    }
    const QFontMetrics metrics(menu->font());
    const QIcon folderIcon = menu->style()->standardIcon(QStyle::SP_DirIcon);
    level.items.reserve(level.shown.size());
    for (const FavoritesFolder::Entry &entry : std::as_const(level.shown)) {
        const QString caption = captionOf(entry.name, metrics);
        if (entry.isFolder) {
            // Filled when it opens; until then it holds one item, so that it opens at all.
            auto *submenu = new QMenu(caption, menu);
            submenu->setIcon(folderIcon);
            auto child = std::make_unique<Level>();
            child->menu = submenu;
            child->items.append(placeholder(submenu, EmptyCaption));
            Level *childLevel = child.get();
            const QString path = entry.path;
            connect(submenu, &QMenu::aboutToShow, this,
                    [this, childLevel, path] { refresh(*childLevel, path); });
            level.children.push_back(std::move(child));
            level.items.append(menu->addMenu(submenu));
        } else {
            QAction *item = menu->addAction(caption);
            const QString path = entry.path;
            connect(item, &QAction::triggered, this, [this, path] {
                // A refused shortcut's message runs an event loop: the menu is not made
                // again under the item that is being triggered.
                const bool wasLaunching = std::exchange(m_launching, true);
                m_commands.launchShortcut(path, m_frame);
                m_launching = wasLaunching;
            });
            level.items.append(item);
        }
    }
}

void FavoritesMenu::clear(Level &level)
{
    for (QAction *item : std::as_const(level.items)) {
        if (QMenu *submenu = item->menu())
            delete submenu; // takes its item along
        else
            delete item;
    }
    level.items.clear();
    level.children.clear();
    level.shown.clear();
    level.filled = false;
}

void FavoritesMenu::organize()
{
    const QString folder = ShellFolder::path(ShellFolder::Favorites);
    if (folder.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        QMessageBox::warning(m_menu.window(), QStringLiteral("Pellisto"),
                             folder.isEmpty()
                                 ? QStringLiteral("There is no favorites folder to organize.")
                                 : QStringLiteral("The favorites folder %1 could not be shown: no file "
                                                  "manager took it.")
                                       .arg(folder));
    }
}
