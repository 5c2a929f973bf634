/*
 * Builds the menu once and looks up the active browser window anew at each use, so no pointer to a
 * window is kept. The find and preview items pass straight to that window. A text size goes
 * through chooseTextSize, which stores it before the page changes. What the menus show is brought
 * up to date only as they open: enableItems for the main menu, a handler in the constructor for
 * the sizes.
 */
#include "pagemenu.h"

#include "browser/frmbrowser.h"
#include "commands/commandhost.h"
#include "components/webbrowser.h"
#include "platform/programsettings.h"
#include "platform/textsize.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace {
// The key is shown beside the item (and told to screen readers), but the browser window
// answers it: the item's own shortcut works only inside its menu, so the two never
// compete for the key.
QAction *addItem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &key)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setMenuRole(QAction::NoRole);
    item->setShortcut(key);
    item->setShortcutContext(Qt::WidgetShortcut);
    return item;
}
} // namespace

PageMenu::PageMenu(CommandHost &host, QMenuBar &menuBar, QObject *parent)
    : QObject(parent), m_host(host), m_settings(std::make_unique<ProgramSettings>())
{
    m_menu = menuBar.addMenu(QStringLiteral("&Page"));
    m_menu->setObjectName(QStringLiteral("mnuPageMenu"));
    QAction *find = addItem(m_menu, "mnuPageFind", QStringLiteral("&Find in Page..."),
                            QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction *next = addItem(m_menu, "mnuPageFindNext", QStringLiteral("Find &Next"),
                            QKeySequence(Qt::Key_F3));
    QAction *previous = addItem(m_menu, "mnuPageFindPrevious", QStringLiteral("Find &Previous"),
                                QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(find, &QAction::triggered, this, [this] {
        // Tested again although enableItems greys the item out: that state dates from the last
        // opening of the menu, and the active window may have changed since.
        if (frmBrowser *window = m_host.activeBrowser())
            window->openFindBar();
    });
    connect(next, &QAction::triggered, this, [this] {
        if (frmBrowser *window = m_host.activeBrowser())
            window->findNext();
    });
    connect(previous, &QAction::triggered, this, [this] {
        if (frmBrowser *window = m_host.activeBrowser())
            window->findPrevious();
    });
    connect(m_menu, &QMenu::aboutToShow, this, &PageMenu::enableItems);

    m_menu->addSeparator();
    QAction *preview = addItem(m_menu, "mnuPagePrintPreview", QStringLiteral("Print Pre&view..."),
                               QKeySequence());
    connect(preview, &QAction::triggered, this, [this] {
        if (frmBrowser *window = m_host.activeBrowser()) {
            // A browser window may have no browser component, so this pointer is tested apart from
            // the window.
            if (window->browser())
                window->browser()->printPreview();
        }
    });
    m_textSize = m_menu->addMenu(QStringLiteral("&Text Size"));
    m_textSize->setObjectName(QStringLiteral("mnuPageTextSize"));
    m_textSizes = new QActionGroup(this);
    // Checking one size unchecks the one before it.
    m_textSizes->setExclusive(true);
    for (TextSize::Level level : TextSize::levels()) {
        QAction *item = m_textSize->addAction(TextSize::caption(level));
        item->setObjectName(QStringLiteral("mnuPageTextSize%1").arg(int(level)));
        item->setCheckable(true);
        // The level travels with the item as a number, which the aboutToShow handler below
        // compares with the current level.
        item->setData(int(level));
        m_textSizes->addAction(item);
        // Connected to triggered, which only a user's choice or an explicit trigger emits. The
        // setChecked calls below emit toggled instead, so bringing the marks up to date stores
        // nothing. The level is captured by value because the loop variable is gone when the
        // handler runs.
        connect(item, &QAction::triggered, this, [this, level] { chooseTextSize(level); });
    }
    // Another window's choice, or an edit of the file, shows when the menu opens.
    connect(m_textSize, &QMenu::aboutToShow, this, [this] {
        const int chosen = int(TextSize::current());
        for (QAction *item : m_textSizes->actions())
            item->setChecked(item->data().toInt() == chosen);
    });
}

// Defined here, where ProgramSettings is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
PageMenu::~PageMenu() = default;

void PageMenu::chooseTextSize(TextSize::Level level)
{
    // An empty string means the size was stored. On failure the page keeps its size, and the mark,
    // which Qt has already moved to the chosen item, is set again from TextSize::current() when
    // the submenu next opens.
    const QString failed = TextSize::store(*m_settings, level);
    if (!failed.isEmpty()) {
        emit notKept(failed);
        return;
    }
    if (frmBrowser *window = m_host.activeBrowser()) {
        if (window->browser())
            window->browser()->applyTextSize();
    }
}

// The items act on a browser window; the help window or an empty frame has none.
void PageMenu::enableItems()
{
    const bool browser = m_host.activeBrowser() != nullptr;
    // The text size submenu is passed over and stays usable without a browser window, since its
    // choice is a setting of the whole program.
    for (QAction *item : m_menu->actions()) {
        if (!item->menu() && !item->isSeparator())
            item->setEnabled(browser);
    }
}
