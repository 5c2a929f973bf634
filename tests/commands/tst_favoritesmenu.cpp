#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browser/mainframe.h"
#include "browserfixture.h"
#include "busycaption.h"
#include "commands/favoritescommands.h"
#include "commands/favoritesmenu.h"
#include "commands/frmhelp.h"
#include "fakewebbrowser.h"
#include "favorites/frminternetshortcut.h"
#include "favorites/internetshortcut.h"
#include "hoststandin.h"
#include "platform/shellfolder.h"
#include "windowteardown.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {
const QString ClipboardBefore = QStringLiteral("on the clipboard before");
const QString ShortcutCopy = QStringLiteral("C:\\Program Files\\Zarneth\\Druvik\\url.txt");
const QString Typed = QStringLiteral("typed but not sent");

// The frame as the menu sees it: new browser windows open in the host's work area.
class PageWindows : public MainFrame
{
public:
    explicit PageWindows(QMdiArea *area) : m_area(area) { }
    QStatusBar *StatusBar1() override { return &m_statusBar; }
    QAction *mnuOptionsStatusBar() override { return &m_statusItem; }
    frmBrowser *newBrowserWindow() override { return open(frmBrowser::StartPage::Show); }
    frmBrowser *newPageWindow() override { return open(frmBrowser::StartPage::Skip); }
    void closeBrowserWindow(frmBrowser *window) override { window->parentWidget()->close(); }

    int opened = 0;

private:
    frmBrowser *open(frmBrowser::StartPage startPage)
    {
        ++opened;
        frmBrowser *window = BrowserFixture::openInFrame(m_area, this, startPage);
        window->parentWidget()->show();
        m_area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
        return window;
    }

    QMdiArea *m_area;
    QStatusBar m_statusBar;
    QAction m_statusItem;
};

// Takes the file manager's part: records the folders "Organize Favorites" hands it.
class FileManagerStandIn : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> shown;
public slots:
    void show(const QUrl &url) { shown.append(url); }
};
} // namespace

// The user's shortcuts at the end of the Favorites menu.
class TestFavoritesMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void itemsFollowTheMenusOwn();
    void followsTheFolder();
    void subfoldersAreSubmenus();
    void captions_data();
    void captions();
    void chosenFavoriteLaunches_data();
    void chosenFavoriteLaunches();
    void savedFavoriteInTheMenu();
    void refusedFavorites_data();
    void refusedFavorites();
    void organizeFavorites();
    void withoutAFavoritesFolder();
    void madeAheadOfOpening();

private:
    // Opens menu as the user does and closes it again; its items as shown.
    QList<QAction *> open(QMenu *menu) const;
    // The captions of the items after the fixed ones ("-" for a separator, "[x]" for an
    // item that is disabled, a "/" after a submenu).
    QStringList listed(QMenu *menu, int from) const;
    // The same without opening the menu.
    QStringList captions(QMenu *menu, int from) const;
    QStringList listed() const { return listed(m_menu.get(), m_fixedItems); }
    QString writeShortcut(const QString &relativePath, const QByteArray &content) const;
    // Triggers item while closing, one by one, the messages it shows; their texts.
    QStringList choose(QAction *item);
    QAction *item(QMenu *menu, const QString &caption) const;
    frmBrowser *openBrowserWindow();

    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<HostStandIn> m_host;
    std::unique_ptr<PageWindows> m_frame;
    std::unique_ptr<FavoritesCommands> m_commands;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<FavoritesMenu> m_favorites;
    QString m_folder;
    // The menu's own items before the favorites: two items and a separator.
    int m_fixedItems = 0;
};

void TestFavoritesMenu::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFavoritesMenu::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    m_folder = m_fixture->drives.hostPath(ShellFolder::windowsPath(ShellFolder::Favorites));
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(QDir().mkpath(QFileInfo(m_fixture->drives.hostPath(ShortcutCopy)).absolutePath()));
    // Where the add-to-favorites window saves its second file.
    QVERIFY(QDir().mkpath(m_fixture->drives.hostPath(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto"))));
    m_host = std::make_unique<HostStandIn>();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    m_frame = std::make_unique<PageWindows>(m_host->mdiArea);
    m_commands = std::make_unique<FavoritesCommands>(*m_host);
    m_menu = std::make_unique<QMenu>(QStringLiteral("F&avorites"));
    m_menu->addAction(QStringLiteral("Add"));
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Launch"));
    m_fixedItems = m_menu->actions().size();
    m_favorites = std::make_unique<FavoritesMenu>(*m_menu, *m_commands, m_frame.get());
    QGuiApplication::clipboard()->setText(ClipboardBefore);
}

void TestFavoritesMenu::cleanup()
{
    deleteSingleInstanceWindows();
    m_favorites.reset();
    m_menu.reset();
    m_commands.reset();
    m_host.reset();
    m_frame.reset();
    m_fixture.reset();
}

QList<QAction *> TestFavoritesMenu::open(QMenu *menu) const
{
    menu->popup(m_host->mapToGlobal(QPoint(10, 10)));
    const QList<QAction *> items = menu->actions();
    menu->hide();
    return items;
}

QStringList TestFavoritesMenu::listed(QMenu *menu, int from) const
{
    open(menu);
    return captions(menu, from);
}

QStringList TestFavoritesMenu::captions(QMenu *menu, int from) const
{
    QStringList captions;
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items.mid(from)) {
        if (item->isSeparator())
            captions << QStringLiteral("-");
        else if (!item->isEnabled())
            captions << QStringLiteral("[%1]").arg(item->text());
        else
            captions << item->text() + (item->menu() ? QStringLiteral("/") : QString());
    }
    return captions;
}

QString TestFavoritesMenu::writeShortcut(const QString &relativePath, const QByteArray &content) const
{
    const QString path = m_folder + QLatin1Char('/') + relativePath;
    return m_fixture->drives.writeFile(path, content) ? path : QString();
}

QStringList TestFavoritesMenu::choose(QAction *item)
{
    QStringList messages;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&messages] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            messages << box->text();
            box->reject();
        }
    });
    closer.start(10);
    item->trigger();
    return messages;
}

QAction *TestFavoritesMenu::item(QMenu *menu, const QString &caption) const
{
    for (QAction *item : menu->actions()) {
        if (item->text() == caption)
            return item;
    }
    return nullptr;
}

frmBrowser *TestFavoritesMenu::openBrowserWindow()
{
    frmBrowser *window = m_frame->newBrowserWindow();
    m_frame->opened = 0;
    BrowserFixture::awaitCommand(window, Typed);
    return window;
}

// The menu's own items stay first and as they were; the favorites part starts with a
// separator.
void TestFavoritesMenu::itemsFollowTheMenusOwn()
{
    writeShortcut(QStringLiteral("Home.url"), InternetShortcut::fileContent(QStringLiteral("http://home.example/")));
    const QList<QAction *> items = open(m_menu.get());
    QCOMPARE(items.at(0)->text(), QStringLiteral("Add"));
    QVERIFY(items.at(1)->isSeparator());
    QCOMPARE(items.at(2)->text(), QStringLiteral("Launch"));
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "Home"}));
    QCOMPARE(m_favorites->organizeItem()->objectName(), QStringLiteral("mnufavoritesorganize"));
}

// Files added, renamed and removed behind the menu's back show at its next opening; an
// unchanged folder keeps the very same items.
void TestFavoritesMenu::followsTheFolder()
{
    const QByteArray content = InternetShortcut::fileContent(QStringLiteral("http://one.example/"));
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "[(Empty)]"}));

    writeShortcut(QStringLiteral("Page 10.url"), content);
    writeShortcut(QStringLiteral("page 2.url"), content);
    writeShortcut(QStringLiteral("notes.txt"), content);
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "page 2", "Page 10"}));

    const QList<QAction *> before = m_menu->actions();
    QCOMPARE(open(m_menu.get()), before);

    QVERIFY(QFile::rename(m_folder + QStringLiteral("/page 2.url"), m_folder + QStringLiteral("/Zoo.url")));
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "Page 10", "Zoo"}));

    QVERIFY(QFile::remove(m_folder + QStringLiteral("/Page 10.url")));
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "Zoo"}));

    QVERIFY(QFile::remove(m_folder + QStringLiteral("/Zoo.url")));
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "[(Empty)]"}));

    // A renamed item that was chosen after the change opens the renamed file.
    writeShortcut(QStringLiteral("Before.url"), content);
    open(m_menu.get());
    QVERIFY(QFile::rename(m_folder + QStringLiteral("/Before.url"), m_folder + QStringLiteral("/After.url")));
    open(m_menu.get());
    frmBrowser *window = openBrowserWindow();
    QVERIFY(item(m_menu.get(), QStringLiteral("After")));
    QCOMPARE(choose(item(m_menu.get(), QStringLiteral("After"))), QStringList());
    QCOMPARE(BrowserFixture::fakeOf(window)->navigatedAddresses(), QStringList {"http://one.example/"});
}

// Subfolders, first, open as submenus that read their own folder when they open.
void TestFavoritesMenu::subfoldersAreSubmenus()
{
    const QByteArray content = InternetShortcut::fileContent(QStringLiteral("http://deep.example/"));
    writeShortcut(QStringLiteral("Top.url"), content);
    writeShortcut(QStringLiteral("News/Daily.url"), content);
    writeShortcut(QStringLiteral("News/Local/Town.url"), content);
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/Empty folder")));
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "Empty folder/", "News/", "Top"}));

    QMenu *news = item(m_menu.get(), QStringLiteral("News"))->menu();
    QVERIFY(news);
    QCOMPARE(listed(news, 0), (QStringList {"Local/", "Daily"}));
    QMenu *local = item(news, QStringLiteral("Local"))->menu();
    QCOMPARE(listed(local, 0), QStringList {"Town"});
    QCOMPARE(listed(item(m_menu.get(), QStringLiteral("Empty folder"))->menu(), 0), QStringList {"[(Empty)]"});

    // Changed behind its back: the submenu follows at its next opening.
    writeShortcut(QStringLiteral("News/Weekly.url"), content);
    QVERIFY(QFile::remove(m_folder + QStringLiteral("/News/Daily.url")));
    QCOMPARE(listed(news, 0), (QStringList {"Local/", "Weekly"}));

    // The changed menu made its items again: its submenu is a new one.
    local = item(news, QStringLiteral("Local"))->menu();
    QCOMPARE(listed(local, 0), QStringList {"Town"});
    frmBrowser *window = openBrowserWindow();
    QCOMPARE(choose(item(local, QStringLiteral("Town"))), QStringList());
    QCOMPARE(BrowserFixture::fakeOf(window)->navigatedAddresses(), QStringList {"http://deep.example/"});

    // A folder that went away leaves its submenu for the rest of the menu to be read again.
    QVERIFY(QDir(m_folder + QStringLiteral("/News")).removeRecursively());
    QCOMPARE(listed(news, 0), QStringList {"[(Empty)]"});
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "Empty folder/", "Top"}));
}

void TestFavoritesMenu::captions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    QTest::newRow("ampersand shown, not a mnemonic") << "Tom & Jerry.url" << "Tom && Jerry";
    QTest::newRow("tab would start a shortcut column") << "a\tb.url" << "a b";
    QTest::newRow("line break") << "a\nb.url" << "a b";
    QTest::newRow("non-ASCII") << QStringLiteral("B\u00fccher \u4f8b.url") << QStringLiteral("B\u00fccher \u4f8b");
    QTest::newRow("upper-case extension") << "Shouting.URL" << "Shouting";
}

// A file name shows as the user reads it in the file manager.
void TestFavoritesMenu::captions()
{
    QFETCH(QString, file);
    QFETCH(QString, caption);
    QVERIFY(!writeShortcut(file, InternetShortcut::fileContent(QStringLiteral("http://x.example/"))).isEmpty());
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", caption}));
}

void TestFavoritesMenu::chosenFavoriteLaunches_data()
{
    QTest::addColumn<QString>("active"); // browser, help, none
    QTest::newRow("browser window active") << "browser";
    QTest::newRow("help window active") << "help";
    QTest::newRow("no window open") << "none";
}

// The steps of opening the shortcut by hand: url.txt holds the file's bytes, the clipboard
// the address, the window navigates and leaves its address box to the page. Without an
// active browser window, one opens for the address.
void TestFavoritesMenu::chosenFavoriteLaunches()
{
    QFETCH(QString, active);
    const QString address = QStringLiteral("http://b\u00fccher.example/a page?q=1&r=2");
    const QByteArray content = "[DEFAULT]\r\nBASEURL=http://base.example/\r\n" + InternetShortcut::fileContent(address);
    writeShortcut(QStringLiteral("Books.url"), content);
    frmBrowser *browser = active == QLatin1String("none") ? nullptr : openBrowserWindow();
    if (active == QLatin1String("help")) {
        frmhelp::showHelp(*m_host);
        QCOMPARE(m_host->ActiveForm(), frmhelp::existing());
    }

    // A window opened for the address is busy from then on, as one with the engine is.
    m_fixture->busyOnNavigate = true;
    open(m_menu.get());
    QCOMPARE(choose(item(m_menu.get(), QStringLiteral("Books"))), QStringList());

    QCOMPARE(TestDrives::readFile(m_fixture->drives.hostPath(ShortcutCopy)), content);
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
    frmBrowser *window = m_host->activeBrowser();
    QVERIFY(window);
    if (active == QLatin1String("browser")) {
        QCOMPARE(window, browser);
        QCOMPARE(m_frame->opened, 0);
        QCOMPARE(addressBox(window)->currentText(), Typed);
    } else {
        QVERIFY(window != browser);
        QCOMPARE(m_frame->opened, 1);
        if (browser)
            QCOMPARE(BrowserFixture::fakeOf(browser)->callLog(), QStringList());
    }
    // A new window skips its start page: the shortcut's address is all it is sent to.
    QCOMPARE(BrowserFixture::fakeOf(window)->navigatedAddresses(), QStringList {address});
    // Its busy timer runs: the busy browser's caption says so.
    QTRY_COMPARE(window->windowTitle(), BusyCaption);
}

// A favorite saved by the add-to-favorites window is in the menu at its next opening.
void TestFavoritesMenu::savedFavoriteInTheMenu()
{
    open(m_menu.get());
    frminternetshortcut::showWindow();
    frminternetshortcut *saver = frminternetshortcut::existing();
    saver->followPageAddress(QStringLiteral("http://saved.example/"));
    saver->followPageTitle(QStringLiteral("Saved page"));
    QTest::mouseClick(saver->Command1, Qt::LeftButton);
    QVERIFY(!frminternetshortcut::existing());
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "Saved page"}));
    frmBrowser *window = openBrowserWindow();
    QCOMPARE(choose(item(m_menu.get(), QStringLiteral("Saved page"))), QStringList());
    QCOMPARE(BrowserFixture::fakeOf(window)->navigatedAddresses(), QStringList {"http://saved.example/"});
}

void TestFavoritesMenu::refusedFavorites_data()
{
    QTest::addColumn<QString>("kind"); // how the file is made
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");
    QTest::newRow("no URL") << "file" << QByteArray("[InternetShortcut]\r\nIDList=\r\n")
                            << "no URL in an [InternetShortcut] section";
    QTest::newRow("script") << "file" << QByteArray("[InternetShortcut]\r\nURL=javascript:alert(1)\r\n")
                            << "javascript: addresses are not opened";
    QTest::newRow("binary") << "file" << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10)
                            << "no URL in an [InternetShortcut] section";
    QTest::newRow("broken link") << "link" << QByteArray() << "cannot be read";
    QTest::newRow("named pipe") << "pipe" << QByteArray() << "cannot be read";
    QTest::newRow("larger than 64 MiB") << "huge" << QByteArray() << "larger than 64 MiB";
    // A name in Latin-1 ("Bad one" with an e acute): no text names the file again.
    QTest::newRow("name not in UTF-8") << "latin1" << QByteArray() << "cannot be read";
}

// Files that give no address to open are listed like the others and say why when chosen;
// nothing is navigated and the clipboard keeps its text.
void TestFavoritesMenu::refusedFavorites()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    QString path = m_folder + QStringLiteral("/Bad one.url");
    QString caption = QStringLiteral("Bad one");
    // The drives folder cannot remove a file it cannot name: this test removes it.
    struct RawName
    {
        QByteArray name;
        ~RawName()
        {
            if (!name.isEmpty())
                ::unlink(name.constData());
        }
    } rawName;
    if (kind == QLatin1String("latin1")) {
        const QByteArray name = QFile::encodeName(m_folder) + "/Bad on\xe9.url";
        rawName.name = name;
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        const QByteArray content = InternetShortcut::fileContent(QStringLiteral("http://latin1.example/"));
        QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
        ::close(fd);
        caption = QFile::decodeName(QByteArray("Bad on\xe9"));
        path = m_folder + QLatin1Char('/') + caption + QStringLiteral(".url");
    } else if (kind == QLatin1String("file")) {
        QVERIFY(!writeShortcut(QStringLiteral("Bad one.url"), content).isEmpty());
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(m_folder + QStringLiteral("/gone"), path));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(65) * 1024 * 1024)); // sparse: costs no disk
    }
    frmBrowser *window = openBrowserWindow();
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", caption}));

    const QStringList messages = choose(item(m_menu.get(), caption));

    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(path) && messages.first().contains(why), qPrintable(messages.first()));
    QCOMPARE(BrowserFixture::fakeOf(window)->callLog(), QStringList());
    QCOMPARE(QGuiApplication::clipboard()->text(), ClipboardBefore);
    QCOMPARE(m_frame->opened, 0);
}

// The folder goes to the desktop's file manager.
void TestFavoritesMenu::organizeFavorites()
{
    FileManagerStandIn fileManager;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &fileManager, "show");
    open(m_menu.get());
    QVERIFY(m_favorites->organizeItem()->isEnabled());
    QCOMPARE(choose(m_favorites->organizeItem()), QStringList());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(fileManager.shown, QList<QUrl> {QUrl::fromLocalFile(m_folder)});
}

// No favorites folder (it was removed, or the login name is unknown): the menu says so,
// and comes back to life when the folder does.
void TestFavoritesMenu::withoutAFavoritesFolder()
{
    writeShortcut(QStringLiteral("Home.url"), InternetShortcut::fileContent(QStringLiteral("http://home.example/")));
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "Home"}));
    QVERIFY(QDir(m_folder).removeRecursively());
    QCOMPARE(listed(), (QStringList {"-", "[Organize Favorites]", "-", "[(No favorites folder)]"}));
    writeShortcut(QStringLiteral("Back.url"), InternetShortcut::fileContent(QStringLiteral("http://back.example/")));
    QCOMPARE(listed(), (QStringList {"-", "Organize Favorites", "-", "Back"}));
}

// Soon after start and after each change of the folder, the closed menu is made ahead,
// so that opening it has only to compare.
void TestFavoritesMenu::madeAheadOfOpening()
{
    const QByteArray content = InternetShortcut::fileContent(QStringLiteral("http://x.example/"));
    writeShortcut(QStringLiteral("First.url"), content);
    QTRY_COMPARE(captions(m_menu.get(), m_fixedItems), (QStringList {"-", "Organize Favorites", "-", "First"}));
    writeShortcut(QStringLiteral("Second.url"), content);
    QTRY_COMPARE(captions(m_menu.get(), m_fixedItems),
                 (QStringList {"-", "Organize Favorites", "-", "First", "Second"}));
    QVERIFY(QFile::rename(m_folder + QStringLiteral("/First.url"), m_folder + QStringLiteral("/Third.url")));
    QTRY_COMPARE(captions(m_menu.get(), m_fixedItems),
                 (QStringList {"-", "Organize Favorites", "-", "Second", "Third"}));
}

QTEST_MAIN(TestFavoritesMenu)
#include "tst_favoritesmenu.moc"
