#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "busycaption.h"
#include "commands/favoritescommands.h"
#include "commands/frmhelp.h"
#include "components/commondialog.h"
#include "components/richtextbox.h"
#include "eventloopwait.h"
#include "fakewebbrowser.h"
#include "favorites/frminternetshortcut.h"
#include "favorites/internetshortcut.h"
#include "filedialoganswerer.h"
#include "filesizelimit.h"
#include "hoststandin.h"
#include "killedwrite.h"
#include "platform/shellfolder.h"
#include "readonlyfolder.h"
#include "windowteardown.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
const QString Typed = QStringLiteral("typed but not sent");
const QString ClipboardBefore = QStringLiteral("on the clipboard before");
const QString InstallFolder = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto");
const QString DruvikFolder = QStringLiteral("C:\\Program Files\\Zarneth\\Druvik");
const QString ShortcutCopy = DruvikFolder + QStringLiteral("\\url.txt");

using Command = void (FavoritesCommands::*)();
const Command Launchers[] = {
    &FavoritesCommands::mnufavoriteszarnethfavorites_Click,
    &FavoritesCommands::mnufileopenfavorites_Click,
    &FavoritesCommands::mnufileopenweblocaldrivewebpage_Click,
};

// What a favorites file or a shortcut file holds, the address launched from it ("" when
// nothing is) and the reason the message gives when nothing is.
struct FileCase {
    const char *name;
    QByteArray content;
    QString address;
    QString why;
};

QList<FileCase> favoritesFileCases()
{
    return {
        {"CR LF at the end", "http://x.example/\r\n", "http://x.example/", ""},
        {"LF at the end", "http://x.example/\n", "http://x.example/", ""},
        {"two line breaks", "http://x.example/\r\n\r\n", "http://x.example/", ""},
        {"blanks kept", " http://x.example/ ", " http://x.example/ ", ""},
        {"Windows-1252 text", "C:\\Caf\xe9\\menu.htm", QStringLiteral("C:\\Caf\u00e9\\menu.htm"), ""},
        {"two lines: the first", "http://x.example/\r\nhttp://y.example/\r\n", "http://x.example/", ""},
        {"blank lines before the address", "\r\n  \n\rhttp://x.example/\nmore", "http://x.example/", ""},
        {"empty file", QByteArray(), "", "holds no address"},
        {"line break only", "\r\n", "", "holds no address"},
        // Longer than the address field's own limit of 32,767 characters, and than 2 MiB.
        {"40,000 characters", "http://x.example/" + QByteArray(40000, 'a'),
         "http://x.example/" + QString(40000, QLatin1Char('a')), ""},
        {"over 2 MiB", "http://x.example/" + QByteArray(2 * 1024 * 1024, 'a'), "", "longer than 2 MiB"},
        {"script", "javascript:alert(1)", "", "javascript: addresses are not opened"},
    };
}

QList<FileCase> shortcutFileCases()
{
    return {
        {"[DEFAULT] section first",
         "[DEFAULT]\r\nBASEURL=http://base.example/\r\n[InternetShortcut]\r\nURL=http://page.example/\r\n",
         "http://page.example/", ""},
        {"LF only", "[InternetShortcut]\nURL=http://lf.example/\nIconIndex=0\n", "http://lf.example/", ""},
        {"no URL value", "[InternetShortcut]\r\nIDList=\r\n", "", "no URL in an [InternetShortcut] section"},
        {"not a shortcut", "<html><body>saved page</body></html>", "",
         "no URL in an [InternetShortcut] section"},
        {"binary", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "",
         "no URL in an [InternetShortcut] section"},
        {"script", "[InternetShortcut]\r\nURL=javascript:alert(1)\r\n", "",
         "javascript: addresses are not opened"},
        {"engine page", "[InternetShortcut]\r\nURL=chrome://settings\r\n", "",
         "chrome: addresses are not opened"},
        {"over 2 MiB", "[InternetShortcut]\r\nURL=http://x.example/" + QByteArray(3 * 1024 * 1024, 'a'), "",
         "longer than 2 MiB"},
    };
}
} // namespace

// The Favorites menu's launchers on the main window's active browser window.
class TestFavoritesCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cancelledDialogs_data();
    void cancelledDialogs();
    void savedFavoriteLaunches_data();
    void savedFavoriteLaunches();
    void favoritesFileText_data();
    void favoritesFileText();
    void shortcutFiles_data();
    void shortcutFiles();
    void shortcutCopy_data();
    void shortcutCopy();
    void localPageWithBlanks();
    void withoutABrowserWindow_data();
    void withoutABrowserWindow();
    void nothingLaunchedStartsNoBusyTimer();

private:
    // A browser window that has loaded its start page and is busy again: its busy timer
    // off (the caption turns to the busy one once it runs), the user's text in its address
    // box, nothing asked of its engine yet.
    frmBrowser *openBrowserWindow();
    // Runs a launcher while the file dialog is answered with path ("" cancels); false
    // when no file dialog came up.
    bool launch(Command command, const QString &path, FileDialogAnswerer **answer = nullptr);
    // A file in the test's own folder; its host path.
    QString writeFile(const QString &name, const QByteArray &content) const;
    // A favorites file, a shortcut file and a local page, each for its launcher.
    QStringList launchableFiles(QByteArray *shortcut = nullptr) const;
    // The launched address state of a window: what it navigated to, the clipboard, its
    // busy timer, and its address box unchanged. That nothing launched starts no busy
    // timer either, nothingLaunchedStartsNoBusyTimer shows.
    void verifyLaunched(frmBrowser *window, const QString &address) const;
    void verifyNothingLaunched(frmBrowser *window) const;

    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<HostStandIn> m_host;
    std::unique_ptr<FavoritesCommands> m_commands;
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<FileDialogAnswerer> m_answer;
    // The messages shown while a launcher ran, in order (each closed at once).
    QStringList m_messages;
};

void TestFavoritesCommands::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    QVERIFY(QDir().mkpath(m_fixture->drives.hostPath(InstallFolder)));
    QVERIFY(QDir().mkpath(m_fixture->drives.hostPath(DruvikFolder)));
    m_host = std::make_unique<HostStandIn>();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    m_commands = std::make_unique<FavoritesCommands>(*m_host);
    QGuiApplication::clipboard()->setText(ClipboardBefore);
}

void TestFavoritesCommands::cleanup()
{
    deleteSingleInstanceWindows();
    m_answer.reset();
    m_commands.reset();
    m_host.reset();
    m_files.reset();
    m_fixture.reset();
}

frmBrowser *TestFavoritesCommands::openBrowserWindow()
{
    frmBrowser *window = BrowserFixture::openInFrame(m_host->mdiArea);
    BrowserFixture::awaitCommand(window, Typed);
    return window;
}

bool TestFavoritesCommands::launch(Command command, const QString &path, FileDialogAnswerer **answer)
{
    m_answer = std::make_unique<FileDialogAnswerer>(path);
    m_messages.clear();
    QTimer messages;
    connect(&messages, &QTimer::timeout, this, [this] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            m_messages << box->text();
            box->reject();
        }
    });
    messages.start(10);
    (m_commands.get()->*command)();
    if (answer)
        *answer = m_answer.get();
    return m_answer->answered == 1;
}

QString TestFavoritesCommands::writeFile(const QString &name, const QByteArray &content) const
{
    const QString path = m_files->filePath(name);
    return m_fixture->drives.writeFile(path, content) ? path : QString();
}

QStringList TestFavoritesCommands::launchableFiles(QByteArray *shortcut) const
{
    const QByteArray shortcutContent =
        InternetShortcut::fileContent(QStringLiteral("http://nowhere.example/"));
    if (shortcut)
        *shortcut = shortcutContent;
    return {writeFile(QStringLiteral("a.favorites"), "http://nowhere.example/"),
            writeFile(QStringLiteral("a.url"), shortcutContent),
            writeFile(QStringLiteral("a.html"), "<html></html>")};
}

void TestFavoritesCommands::verifyLaunched(frmBrowser *window, const QString &address) const
{
    QCOMPARE(BrowserFixture::fakeOf(window)->callLog(), QStringList {"Navigate"});
    QCOMPARE(BrowserFixture::fakeOf(window)->navigatedAddresses(), QStringList {address});
    QCOMPARE(addressBox(window)->currentText(), Typed);
    QTRY_COMPARE(window->windowTitle(), BusyCaption);
}

void TestFavoritesCommands::verifyNothingLaunched(frmBrowser *window) const
{
    QCOMPARE(BrowserFixture::fakeOf(window)->callLog(), QStringList());
    QCOMPARE(addressBox(window)->currentText(), Typed);
    QCOMPARE(QGuiApplication::clipboard()->text(), ClipboardBefore);
}

void TestFavoritesCommands::cancelledDialogs_data()
{
    QTest::addColumn<int>("launcher");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shownFilters");
    QTest::newRow("Launch Olvane Favorites") << 0 << "Zarneth Favorites *.favorites|*.favorites"
                                             << QStringList {"Zarneth Favorites *.favorites (*.favorites)"};
    QTest::newRow("Launch Internet Explorer Favorites")
        << 1 << "Internet Shortcut *.url|*.url" << QStringList {"Internet Shortcut *.url (*.url)"};
    QTest::newRow("Launch Web Page From Local Drive")
        << 2
        << "HTML *.html|*.html|HTM *.htm|*.htm|Text *.txt|*.txt|Doc *.doc|*.doc|"
           "GIF *.gif|*.gif|JPEG *.jpeg|*.jpeg|RTF *.rtf|*.rtf|All Files (*.*)|*.*|"
        << QStringList {"HTML *.html (*.html)", "HTM *.htm (*.htm)",  "Text *.txt (*.txt)",
                        "Doc *.doc (*.doc)",    "GIF *.gif (*.gif)",  "JPEG *.jpeg (*.jpeg)",
                        "RTF *.rtf (*.rtf)",    "All Files (*.*) (*)"};
}

// Each dialog offers its file types, the first selected; cancelling navigates nowhere,
// keeps the clipboard and makes no shortcut copy.
void TestFavoritesCommands::cancelledDialogs()
{
    QFETCH(int, launcher);
    QFETCH(QString, filter);
    QFETCH(QStringList, shownFilters);
    frmBrowser *window = openBrowserWindow();

    FileDialogAnswerer *answer = nullptr;
    QVERIFY(launch(Launchers[launcher], QString(), &answer));

    QCOMPARE(answer->nameFilters, shownFilters);
    QCOMPARE(answer->selectedNameFilter, shownFilters.constFirst());
    QCOMPARE(m_host->askedFilter, filter);
    verifyNothingLaunched(window);
    QVERIFY(!QFile::exists(m_fixture->drives.hostPath(ShortcutCopy)));
}

void TestFavoritesCommands::savedFavoriteLaunches_data()
{
    QTest::addColumn<bool>("shortcut"); // else the favorites file
    QTest::addColumn<QString>("address");
    QTest::newRow("favorites file") << false << "http://www.example.org/a page?q=1&r=2";
    QTest::newRow("shortcut file") << true << "http://www.example.org/a page?q=1&r=2";
    QTest::newRow("favorites file, non-ASCII")
        << false << QStringLiteral("http://b\u00fccher.example/\u4f8b");
    QTest::newRow("shortcut file, non-ASCII") << true << QStringLiteral("http://b\u00fccher.example/\u4f8b");
}

// A favorite saved by the add-to-favorites window sends the window to the saved address;
// the clipboard then holds it.
void TestFavoritesCommands::savedFavoriteLaunches()
{
    QFETCH(bool, shortcut);
    QFETCH(QString, address);
    const QString favorites = m_fixture->drives.hostPath(ShellFolder::windowsPath(ShellFolder::Favorites));
    QVERIFY(QDir().mkpath(favorites));
    frminternetshortcut::showWindow();
    frminternetshortcut *saver = frminternetshortcut::existing();
    saver->followPageAddress(address);
    saver->followPageTitle(QStringLiteral("Saved page"));
    QTest::mouseClick(saver->Command1, Qt::LeftButton);
    QVERIFY(!frminternetshortcut::existing());
    const QString file = shortcut ? favorites + QStringLiteral("/Saved page.url")
                                  : m_fixture->drives.hostPath(InstallFolder)
                                        + QStringLiteral("/Saved page.favorites");
    QVERIFY(QFile::exists(file));

    frmBrowser *window = openBrowserWindow();
    QVERIFY(launch(Launchers[shortcut ? 1 : 0], file));

    verifyLaunched(window, address);
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
}

void TestFavoritesCommands::favoritesFileText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("address"); // "" when nothing is launched
    QTest::addColumn<QString>("why");     // the reason the message gives when nothing is
    for (const FileCase &file : favoritesFileCases())
        QTest::newRow(file.name) << file.content << file.address << file.why;
}

// A favorites file edited by hand: line breaks around the address are not part of it; a
// file with no usable address launches nothing and says why.
void TestFavoritesCommands::favoritesFileText()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, address);
    QFETCH(QString, why);
    frmBrowser *window = openBrowserWindow();
    const QString file = writeFile(QStringLiteral("by hand.favorites"), content);
    QVERIFY(launch(Launchers[0], file));
    if (address.isEmpty()) {
        verifyNothingLaunched(window);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(file) && m_messages.first().contains(why),
                 qPrintable(m_messages.first()));
        return;
    }
    QCOMPARE(m_messages, QStringList());
    verifyLaunched(window, address);
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
}

void TestFavoritesCommands::shortcutFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("address"); // "" when nothing is launched
    QTest::addColumn<QString>("why");     // the reason the message gives when nothing is
    for (const FileCase &file : shortcutFileCases())
        QTest::newRow(file.name) << file.content << file.address << file.why;
}

void TestFavoritesCommands::shortcutFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, address);
    QFETCH(QString, why);
    frmBrowser *window = openBrowserWindow();
    const QString file = writeFile(QStringLiteral("picked.url"), content);
    QVERIFY(launch(Launchers[1], file));
    // The copy is made whatever the file gives.
    QCOMPARE(TestDrives::readFile(m_fixture->drives.hostPath(ShortcutCopy)), content);
    if (address.isEmpty()) {
        verifyNothingLaunched(window);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(file) && m_messages.first().contains(why),
                 qPrintable(m_messages.first().left(300)));
        return;
    }
    QCOMPARE(m_messages, QStringList());
    verifyLaunched(window, address);
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
}

void TestFavoritesCommands::shortcutCopy_data()
{
    QTest::addColumn<QString>("druvik"); // the folder as it exists below C:, "" for none
    QTest::addColumn<QString>("blocker"); // what stands in the way of the copy
    QTest::newRow("replaces the older copy") << "Program Files/Zarneth/Druvik" << "";
    QTest::newRow("folder in another case") << "program files/ZARNETH/druvik" << "";
    QTest::newRow("folder missing") << "" << "";
    QTest::newRow("folder read-only") << "Program Files/Zarneth/Druvik" << "read-only";
    QTest::newRow("disk full") << "Program Files/Zarneth/Druvik" << "full";
    QTest::newRow("killed while copying") << "Program Files/Zarneth/Druvik" << "killed";
}

// url.txt is a byte copy of the picked shortcut file, replacing the previous one. A copy
// that cannot be made leaves the previous one whole and nothing beside it, and the
// shortcut is launched all the same.
void TestFavoritesCommands::shortcutCopy()
{
    QFETCH(QString, druvik);
    QFETCH(QString, blocker);
    const QString drive = m_fixture->drives.root() + QStringLiteral("/c/");
    QVERIFY(QDir(drive + QStringLiteral("Program Files/Zarneth/Druvik")).removeRecursively());
    const QByteArray older("an older copy that is longer than the new one");
    QString copy;
    if (!druvik.isEmpty()) {
        copy = drive + druvik + QStringLiteral("/url.txt");
        QVERIFY(m_fixture->drives.writeFile(copy, older));
    }
    // Larger than the size limit of the full disk and of the killed copy.
    const QByteArray content = QByteArray(
        "\xef\xbb\xbf[InternetShortcut]\r\nURL=http://copied.example/\r\nIconFile=C:\\x.ico\r\n")
        + QByteArray("Comment=") + QByteArray(6000, 'c') + QByteArray("\r\n");
    const QString shortcut = writeFile(QStringLiteral("copied.url"), content);
    frmBrowser *window = openBrowserWindow();

    if (blocker == QLatin1String("killed")) {
        // A forked child cannot run the file dialog (its threads stay with the parent):
        // the child makes the copy as the launcher does.
        const KilledWrite::Outcome outcome = KilledWrite::run([content] { InternetShortcut::writeCopy(content); });
        QVERIFY(outcome.killed);
        QVERIFY2(outcome.wasWritingIn(QFileInfo(copy).absolutePath()), qPrintable(outcome.openFiles.join(u'\n')));
    } else {
        std::unique_ptr<ReadOnlyFolder> readOnly;
        std::unique_ptr<FileSizeLimit> limit;
        if (blocker == QLatin1String("read-only")) {
            readOnly = std::make_unique<ReadOnlyFolder>(QFileInfo(copy).absolutePath());
            if (!readOnly->isReadOnly())
                QSKIP("this system does not let a test make a folder read-only");
        } else if (blocker == QLatin1String("full")) {
            limit = std::make_unique<FileSizeLimit>(4096);
            QVERIFY(limit->isValid());
        }
        QVERIFY(launch(Launchers[1], shortcut));
    }

    if (!copy.isEmpty()) {
        QCOMPARE(TestDrives::readFile(copy), blocker.isEmpty() ? content : older);
        QCOMPARE(QDir(QFileInfo(copy).absolutePath())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList {"url.txt"});
    } else {
        QVERIFY(!QFileInfo::exists(m_fixture->drives.hostPath(DruvikFolder)));
    }
    if (blocker == QLatin1String("killed"))
        verifyNothingLaunched(window);
    else
        verifyLaunched(window, QStringLiteral("http://copied.example/"));
}

void TestFavoritesCommands::localPageWithBlanks()
{
    const QString page = writeFile(QStringLiteral("my pages/a page (1).html"), "<html></html>");
    QVERIFY(!page.isEmpty());
    frmBrowser *window = openBrowserWindow();
    QVERIFY(launch(Launchers[2], page));
    verifyLaunched(window, page);
    QCOMPARE(QGuiApplication::clipboard()->text(), ClipboardBefore);
}

void TestFavoritesCommands::withoutABrowserWindow_data()
{
    QTest::addColumn<int>("launcher");
    QTest::addColumn<bool>("helpWindowActive");
    const char *names[] = {"favorites", "shortcut", "local page"};
    for (int launcher = 0; launcher < 3; ++launcher) {
        QTest::addRow("%s, help window active", names[launcher]) << launcher << true;
        QTest::addRow("%s, no window open", names[launcher]) << launcher << false;
    }
}

// The dialog is still shown and the shortcut copy still made; the help window is left as
// it was, and no window is sent anywhere.
void TestFavoritesCommands::withoutABrowserWindow()
{
    QFETCH(int, launcher);
    QFETCH(bool, helpWindowActive);
    frmBrowser *behind = nullptr;
    QString helpText;
    if (helpWindowActive) {
        behind = openBrowserWindow();
        frmhelp::showHelp(*m_host);
        QVERIFY(frmhelp::existing());
        QCOMPARE(m_host->ActiveForm(), frmhelp::existing());
        helpText = frmhelp::existing()->RichTextBox1->Text();
    }
    QByteArray shortcut;
    const QStringList files = launchableFiles(&shortcut);

    QVERIFY(launch(Launchers[launcher], files[launcher]));

    QCOMPARE(QGuiApplication::clipboard()->text(), ClipboardBefore);
    QCOMPARE(TestDrives::readFile(m_fixture->drives.hostPath(ShortcutCopy)),
             launcher == 1 ? shortcut : QByteArray());
    if (helpWindowActive) {
        QCOMPARE(m_host->ActiveForm(), frmhelp::existing());
        QCOMPARE(frmhelp::existing()->RichTextBox1->Text(), helpText);
    }
    if (behind) {
        verifyNothingLaunched(behind);
    }
}

// Whatever launches nothing starts no busy timer either: the busy browser's window keeps
// its caption. One window for each cancelled dialog, each file without a usable address
// and the window behind an active help window, all watched over one quiet period.
void TestFavoritesCommands::nothingLaunchedStartsNoBusyTimer()
{
    QList<QPair<QString, frmBrowser *>> windows;
    for (int launcher = 0; launcher < 3; ++launcher) {
        frmBrowser *window = openBrowserWindow();
        QCOMPARE(m_host->ActiveForm(), window);
        QVERIFY(launch(Launchers[launcher], QString()));
        windows.append({QStringLiteral("dialog %1 cancelled").arg(launcher), window});
    }
    const struct {
        int launcher;
        QString fileName;
        QList<FileCase> cases;
    } kinds[] = {{0, QStringLiteral("by hand.favorites"), favoritesFileCases()},
                 {1, QStringLiteral("picked.url"), shortcutFileCases()}};
    for (const auto &kind : kinds) {
        for (const FileCase &file : kind.cases) {
            if (!file.address.isEmpty())
                continue;
            frmBrowser *window = openBrowserWindow();
            QCOMPARE(m_host->ActiveForm(), window);
            QVERIFY(launch(Launchers[kind.launcher], writeFile(kind.fileName, file.content)));
            QCOMPARE(BrowserFixture::fakeOf(window)->callLog(), QStringList());
            windows.append({kind.fileName + QStringLiteral(": ") + QLatin1String(file.name), window});
        }
    }
    frmBrowser *behind = openBrowserWindow();
    frmhelp::showHelp(*m_host);
    QCOMPARE(m_host->ActiveForm(), frmhelp::existing());
    const QStringList files = launchableFiles();
    for (int launcher = 0; launcher < 3; ++launcher)
        QVERIFY(launch(Launchers[launcher], files[launcher]));
    QCOMPARE(BrowserFixture::fakeOf(behind)->callLog(), QStringList());
    windows.append({QStringLiteral("behind the help window"), behind});

    waitQuietPeriod();
    for (const auto &[name, window] : std::as_const(windows))
        QVERIFY2(window->windowTitle() != BusyCaption, qPrintable(name));
}

QTEST_MAIN(TestFavoritesCommands)
#include "tst_favoritescommands.moc"
