/*
 * Runs FirstStart::ensureInstalled and ShellFolder against a temporary tree that stands for the
 * Windows drives, and looks at the files left behind. Before each row init makes a new drives
 * folder and a data folder with the help files, so no row sees the traces of another. The tests
 * cover a plain first start, later starts, starts that fail and starts that are killed. Most
 * failure cases end with one more start, which has to succeed once the obstacle is gone. The
 * expected paths are built here from the login name, apart from the program's own code.
 */
#include "platform/datafolder.h"
#include "platform/firststart.h"
#include "platform/shellfolder.h"
#include "filesizelimit.h"
#include "killedwrite.h"
#include "readonlyfolder.h"
#include "testdrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Asks the account database first and the environment only when the user id has no account; USER
// goes before LOGNAME. The result is empty when none of them knows a name.
QString loginName()
{
    if (const passwd *entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

} // namespace

class TestFirstStart : public QObject
{
    Q_OBJECT

private:
    // Builds the path on the host, below the drives folder. The login name replaces %1, and
    // another spelling lets a row vary the letter case or stop at the parent folder.
    QString favoritesHost(const QString &spelling = QStringLiteral("Documents and Settings/%1/Favorites")) const
    {
        return m_drives->root() + QStringLiteral("/c/") + spelling.arg(loginName());
    }
    QString installHost() const { return m_drives->root() + QStringLiteral("/c/Program Files/Zarneth/Pellisto"); }
    // Lists what lies in the folder that holds the install folder, the install folder included.
    // Hidden entries count because the staging folders and the lock file begin with a dot. A
    // parent that does not exist gives an empty list.
    QStringList installSiblings() const
    {
        return QDir(QFileInfo(installHost()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Has to differ from the results of work, here 0 to 3, and from the child's 100, because all
    // of them arrive as the same exit status.
    static constexpr int SkipCode = 77;

    // Runs work in a child process as a user id that has no account, with USER and LOGNAME
    // unset; returns work's result, or SkipCode when this process may not change its user.
    int runWithoutLoginName(const std::function<int()> &work) const
    {
        if (::geteuid() != 0)
            return SkipCode;
        // Counts up from 40000 until getpwuid finds no account, so the child's login name cannot
        // come from the account database.
        uid_t stranger = 40000;
        while (getpwuid(stranger))
            ++stranger;
        // The stranger writes into the drives folder and reads the data folder.
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                              | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The parent of the drives folder is in the list because the child needs its execute bit
        // to reach anything below. A folder that is missing makes setPermissions fail, and the
        // result is then -1.
        for (const QString &folder : {QFileInfo(m_drives->root()).absolutePath(), m_drives->root(),
                                      m_drives->root() + QStringLiteral("/c"), m_data->path()}) {
            if (!QFile::setPermissions(folder, open))
                return -1;
        }
        // The user is changed in a child because a process that has given up root cannot take it
        // back, and later tests go on in this one.
        const pid_t child = ::fork();
        if (child < 0)
            return -1;
        if (child == 0) {
            ::unsetenv("USER");
            ::unsetenv("LOGNAME");
            // The order matters: groups and group id have to go while the process is still root,
            // since setuid takes away the right to change them. The child leaves through _exit,
            // which runs no destructors, so it does not delete the temporary folders that the
            // parent still uses.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(stranger) != 0)
                ::_exit(100);
            ::_exit(work());
        }
        int status = 0;
        // A child ended by a signal has no exit status of its own and is reported as -1.
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // Held by pointer so that init can replace both folders for each row.
    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<QTemporaryDir> m_data;

private slots:
    void init()
    {
        // With an empty name the expected favorites path would lack a component, so the tests stop
        // here.
        QVERIFY(!loginName().isEmpty());
        m_drives = std::make_unique<TestDrives>();
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_drives->isValid() && m_data->isValid());
        for (const char *name : {"help.htm", "help.rtf", "default.rtf"}) {
            QFile file(m_data->filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each file holds its own name, so a copy under the wrong name shows up in the
            // comparisons.
            file.write(QByteArray("content of ") + name);
        }
    }
    void cleanup()
    {
        m_drives.reset();
        m_data.reset();
    }

    // The number 6 is the one that finds a folder. Other numbers and a missing or wrong kind of
    // entry have to give an empty path, not a guess.
    void specialFolder_data()
    {
        QTest::addColumn<int>("folder");
        QTest::addColumn<QString>("existing"); // folder made below C:, "" for none; %1 is the login
        QTest::addColumn<bool>("found");
        QTest::newRow("favorites") << 6 << "Documents and Settings/%1/Favorites" << true;
        // The spelling on the disk has to come back, since the expected path is built from this
        // text and not from the usual one.
        QTest::newRow("favorites in another case") << 6 << "documents and settings/%1/FAVORITES" << true;
        QTest::newRow("favorites missing") << 6 << "" << false;
        QTest::newRow("favorites' parent only") << 6 << "Documents and Settings/%1" << false;
        // The "file:" mark is for the test alone: it is cut off, and a file is written at the rest
        // of the path.
        QTest::newRow("favorites is a file") << 6 << "file:Documents and Settings/%1/Favorites" << false;
        QTest::newRow("unknown number") << 5 << "Documents and Settings/%1/Favorites" << false;
        QTest::newRow("negative number") << -6 << "Documents and Settings/%1/Favorites" << false;
        QTest::newRow("zero") << 0 << "Documents and Settings/%1/Favorites" << false;
    }
    void specialFolder()
    {
        QFETCH(int, folder);
        QFETCH(QString, existing);
        QFETCH(bool, found);
        QString expected;
        if (existing.startsWith(QLatin1String("file:"))) {
            expected = favoritesHost(existing.mid(5));
            QVERIFY(m_drives->writeFile(expected, "not a folder"));
        } else if (!existing.isEmpty()) {
            expected = favoritesHost(existing);
            QVERIFY(QDir().mkpath(expected));
        }
        QCOMPARE(ShellFolder::path(folder), found ? expected : QString());
    }

    // This test makes no favorites folder first: the Windows path is built from the login name. A
    // number other than that of the favorites gives an empty path.
    void windowsPathOfFavorites()
    {
        QCOMPARE(ShellFolder::windowsPath(ShellFolder::Favorites),
                 QStringLiteral("C:\\Documents and Settings\\") + loginName() + QStringLiteral("\\Favorites"));
        QCOMPARE(ShellFolder::windowsPath(7), QString());
    }

    void firstStartLaysOutTheInstallFolder_data()
    {
        QTest::addColumn<bool>("loginKnown");
        QTest::newRow("login name known") << true;
        // No account for the user id and no USER or LOGNAME: there is no favorites folder,
        // and the install folder is laid out all the same.
        QTest::newRow("login name not found") << false;
    }
    void firstStartLaysOutTheInstallFolder()
    {
        QFETCH(bool, loginKnown);
        if (loginKnown) {
            QVERIFY(FirstStart::ensureInstalled(m_data->path()).installed);
        } else {
            // Bit 1 says that the install failed and bit 2 that a favorites path was found, so 0
            // is the only good result and 3 means both went wrong. The exit status has to carry
            // this because a failed check inside the child would not reach the parent's test log.
            const int result = runWithoutLoginName([this] {
                const bool installed = FirstStart::ensureInstalled(m_data->path()).installed;
                const bool favoritesUnknown = ShellFolder::windowsPath(ShellFolder::Favorites).isEmpty()
                                              && ShellFolder::path(ShellFolder::Favorites).isEmpty();
                return (installed ? 0 : 1) | (favoritesUnknown ? 0 : 2);
            });
            if (result == SkipCode)
                QSKIP("only root can start a process as a user id with no account");
            QCOMPARE(result, 0);
        }
        for (const char *name : {"help.htm", "help.rtf", "default.rtf"}) {
            const QString file = QString::fromLatin1(name);
            QCOMPARE(TestDrives::readFile(installHost() + QLatin1Char('/') + file), TestDrives::readFile(m_data->filePath(file)));
        }
        // The whole listing is compared, hidden entries included, so a leftover temporary copy
        // would fail the test as well.
        QCOMPARE(QDir(installHost()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"default.rtf", "help.htm", "help.rtf"}));
        if (loginKnown) {
            QVERIFY(QFileInfo(favoritesHost()).isDir());
            QCOMPARE(ShellFolder::path(ShellFolder::Favorites), favoritesHost());
        } else {
            // No "Documents and Settings" may appear either: without a login name the favorites
            // folder is not made under some other name.
            QCOMPARE(QDir(m_drives->root() + QStringLiteral("/c")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList{"Program Files"});
        }
        // Nothing of the work in progress is left beside the install folder.
        QCOMPARE(installSiblings(),
                 QStringList({"Pellisto"}));
    }

    // The install folder's existence alone marks the work as done. A deleted help file, a changed
    // page and a removed favorites folder all stay as the user left them.
    void laterStartsTouchNothing()
    {
        QVERIFY(FirstStart::ensureInstalled(m_data->path()).installed);
        QVERIFY(QFile::remove(installHost() + QStringLiteral("/help.htm")));
        QVERIFY(m_drives->writeFile(installHost() + QStringLiteral("/default.rtf"), "the user's page"));
        QVERIFY(QDir(favoritesHost()).removeRecursively());

        QVERIFY(FirstStart::ensureInstalled(m_data->path()).installed);
        QVERIFY(!QFileInfo::exists(installHost() + QStringLiteral("/help.htm")));
        QCOMPARE(TestDrives::readFile(installHost() + QStringLiteral("/default.rtf")), QByteArray("the user's page"));
        QVERIFY(!QFileInfo::exists(favoritesHost()));
    }

    void existingInstallFolderInAnyCase_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("as named") << "Program Files/Zarneth/Pellisto";
        QTest::newRow("lower case") << "program files/zarneth/pellisto";
        QTest::newRow("upper case") << "PROGRAM FILES/ZARNETH/PELLISTO";
    }
    // An empty folder under any spelling counts as installed: it stays empty, and no favorites
    // folder is made.
    void existingInstallFolderInAnyCase()
    {
        QFETCH(QString, existing);
        const QString folder = m_drives->root() + QStringLiteral("/c/") + existing;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(FirstStart::ensureInstalled(m_data->path()).installed);
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(!QFileInfo::exists(favoritesHost()));
    }

    void failsCleanly_data()
    {
        QTest::addColumn<QString>("missingDataFile"); // "" for none
        QTest::addColumn<bool>("installIsAFile");
        QTest::addColumn<QString>("reason"); // part of what the user is told
        QTest::newRow("data folder lacks help.rtf") << "help.rtf" << false << "No such file";
        QTest::newRow("data folder lacks default.rtf") << "default.rtf" << false << "No such file";
        QTest::newRow("install path is a file") << "" << true << "a file has its name";
    }
    void failsCleanly()
    {
        QFETCH(QString, missingDataFile);
        QFETCH(bool, installIsAFile);
        QFETCH(QString, reason);
        if (!missingDataFile.isEmpty())
            QVERIFY(QFile::remove(m_data->filePath(missingDataFile)));
        if (installIsAFile)
            QVERIFY(m_drives->writeFile(installHost(), "x"));

        // The outcome names the install folder on failure too, so the user can be told where the
        // trouble is.
        const FirstStart::Outcome outcome = FirstStart::ensureInstalled(m_data->path());
        QVERIFY(!outcome.installed);
        QCOMPARE(outcome.folder, installHost());
        QVERIFY2(outcome.reason.contains(reason), qPrintable(outcome.reason));
        if (!missingDataFile.isEmpty())
            QVERIFY2(outcome.reason.contains(missingDataFile), qPrintable(outcome.reason));
        // A file in the way has to remain a file; in the other rows nothing may exist under that
        // name.
        QCOMPARE(QFileInfo(installHost()).isFile(), installIsAFile);
        // When a data file is missing, no staging folder or lock file may stay behind either.
        QCOMPARE(installSiblings(),
                 installIsAFile ? QStringList({"Pellisto"}) : QStringList());
        // The file is still in the way here, so another try could not succeed.
        if (installIsAFile)
            return;
        // A failed first start is tried again by the next one.
        QFile file(m_data->filePath(missingDataFile));
        // An empty file will do, since only its absence stopped the first try.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(FirstStart::ensureInstalled(m_data->path()).installed);
        QVERIFY(QFileInfo::exists(installHost() + QLatin1Char('/') + missingDataFile));
    }

    // The install folder cannot be made at all: the user is told which folder and why,
    // and nothing is left half made.
    void tellsWhyTheInstallFolderCannotBeMade_data()
    {
        QTest::addColumn<QString>("blocker"); // "file:" a file at that path below C:, "readonly:" that folder, "full" a full disk
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file in the maker's folder's place") << "file:Program Files/Zarneth" << "Zarneth is a file, not a folder";
        QTest::newRow("a file in the drive's place") << "file:" << "/c is a file, not a folder";
        QTest::newRow("drive folder read-only") << "readonly:" << "Program Files";
        QTest::newRow("disk full while copying") << "full" << "Pellisto/help.htm: File too large";
    }
    // Sets up one obstacle, checks the failed start, removes the obstacle and starts again. The
    // two guards are declared out here so that they outlive the branch that makes them.
    void tellsWhyTheInstallFolderCannotBeMade()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, reason);
        const QString drive = m_drives->root() + QStringLiteral("/c");
        std::unique_ptr<ReadOnlyFolder> readOnly;
        std::unique_ptr<FileSizeLimit> limit;
        if (blocker.startsWith(QLatin1String("file:"))) {
            // "file:Program Files/Zarneth" gives /c/Program Files/Zarneth below the root, while a
            // bare "file:" gives /c itself.
            const QString file = blocker.mid(5).isEmpty() ? drive : drive + QLatin1Char('/') + blocker.mid(5);
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
            // A folder may already have this name, as /c can, and has to go before a file can take
            // its place.
            QVERIFY(!QFileInfo::exists(file) || QDir(file).removeRecursively());
            QVERIFY(m_drives->writeFile(file, "not a folder"));
        } else if (blocker == QLatin1String("readonly:")) {
            QVERIFY(QDir().mkpath(drive));
            readOnly = std::make_unique<ReadOnlyFolder>(drive);
            if (!readOnly->isReadOnly())
                QSKIP("this system does not let a folder be made read-only");
        } else {
            // The lock file and the small files fit; help.htm does not.
            QFile big(m_data->filePath(QStringLiteral("help.htm")));
            // Written before the limit is set, because 65536 bytes would not pass a limit of 4096.
            // The system calls this error "File too large", which is the text the row expects.
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.write(QByteArray(64 * 1024, 'h')) == 64 * 1024);
            big.close();
            limit = std::make_unique<FileSizeLimit>(4096);
            QVERIFY(limit->isValid());
        }

        const FirstStart::Outcome outcome = FirstStart::ensureInstalled(m_data->path());
        // Lifted straight after the call, so that the later start can copy the large help.htm.
        limit.reset();
        QVERIFY(!outcome.installed);
        QCOMPARE(outcome.folder, installHost());
        QVERIFY2(outcome.reason.contains(reason), qPrintable(outcome.reason));
        QVERIFY(!QFileInfo::exists(installHost()));
        // In the rows with a blocked path the parent may be missing or be a file, and then there
        // is nothing to list.
        if (QFileInfo(QFileInfo(installHost()).absolutePath()).isDir())
            QCOMPARE(installSiblings(), QStringList());
        // The drive folder has to be writable again before the next start, which creates folders
        // in it.
        readOnly.reset();

        // Once the way is clear, the next start lays it out.
        if (blocker.startsWith(QLatin1String("file:")))
            QVERIFY(QFile::remove(blocker.mid(5).isEmpty() ? drive : drive + QLatin1Char('/') + blocker.mid(5)));
        QVERIFY(FirstStart::ensureInstalled(m_data->path()).installed);
        QCOMPARE(QDir(installHost()).entryList(QDir::Files), QStringList({"default.rtf", "help.htm", "help.rtf"}));
    }

    // A first start killed while it filled the install folder leaves its staging folder
    // with partial copies; the next start clears it, whether or not the install folder
    // exists by then.
    void leftoversOfAKilledFirstStartAreCleared_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("install folder never made") << false;
        QTest::newRow("install folder made by a later start") << true;
    }
    void leftoversOfAKilledFirstStartAreCleared()
    {
        QFETCH(bool, installed);
        // Installing first makes the next start find the install folder, so this row shows that
        // clearing does not depend on having to install.
        if (installed)
            QVERIFY(FirstStart::ensureInstalled(m_data->path()).installed);
        const QString parent = QFileInfo(installHost()).absolutePath();
        // Two leftovers are planted, so clearing only the first one found would fail. Each holds a
        // cut-off copy and a hidden temporary file, so the folders are not empty when they are
        // removed.
        for (const char *name : {".pellisto-install-a1B2c3", ".pellisto-install-Zz9y8X"}) {
            QVERIFY(m_drives->writeFile(parent + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/help.htm"), "cut o"));
            QVERIFY(m_drives->writeFile(parent + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/.help.rtf.XyZ123"), "partial"));
        }
        // Not the program's: kept.
        QVERIFY(m_drives->writeFile(parent + QStringLiteral("/.pellisto-install-notes.txt"), "a file"));
        QVERIFY(QDir().mkpath(parent + QStringLiteral("/Other")));

        QVERIFY(FirstStart::ensureInstalled(m_data->path()).installed);
        QCOMPARE(installSiblings(), QStringList({".pellisto-install-notes.txt", "Other", "Pellisto"}));
        for (const char *name : {"help.htm", "help.rtf", "default.rtf"}) {
            const QString file = QString::fromLatin1(name);
            // Comparing the contents shows that the files come from the data folder and not from
            // the "cut o" copies.
            QCOMPARE(TestDrives::readFile(installHost() + QLatin1Char('/') + file), TestDrives::readFile(m_data->filePath(file)));
        }
    }

    // A first start killed while it copies the help files leaves no install folder, only
    // its staging folder; the next start clears that and lays out the install folder.
    void killedFirstStartIsMadeGoodNextStart()
    {
        QFile big(m_data->filePath(QStringLiteral("help.htm")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.write(QByteArray(64 * 1024, 'h')) == 64 * 1024);
        big.close();
        const QString parent = QFileInfo(installHost()).absolutePath();

        // The outcome of ensureInstalled is dropped because the process that runs it is meant to
        // die before it returns.
        const KilledWrite::Outcome outcome = KilledWrite::run([this] { FirstStart::ensureInstalled(m_data->path()); });
        QVERIFY(outcome.killed);
        // Shows that the kill struck while a file below the parent folder was being written;
        // otherwise the checks that follow would prove nothing about a half-done copy.
        QVERIFY2(outcome.wasWritingIn(parent), qPrintable(outcome.openFiles.join(u'\n')));
        QVERIFY(!QFileInfo::exists(installHost()));
        // Its lock file too, which the next start finds stale.
        QStringList left = installSiblings();
        // removeOne does nothing when the name is absent, so the test holds with or without a lock
        // file. What remains has to be the one staging folder, whose name goes on with a dash
        // where the lock file has a dot.
        left.removeOne(QStringLiteral(".pellisto-install.lock"));
        QCOMPARE(left.size(), 1);
        QVERIFY2(left.first().startsWith(QLatin1String(".pellisto-install-")), qPrintable(left.first()));

        QVERIFY(FirstStart::ensureInstalled(m_data->path()).installed);
        // Both the staging folder and the stale lock file have to be gone by now.
        QCOMPARE(installSiblings(), QStringList({"Pellisto"}));
        for (const char *name : {"help.htm", "help.rtf", "default.rtf"}) {
            const QString file = QString::fromLatin1(name);
            QCOMPARE(TestDrives::readFile(installHost() + QLatin1Char('/') + file), TestDrives::readFile(m_data->filePath(file)));
        }
    }

    // Uses the real data folder in place of the one made by init, so it checks the shipped files
    // themselves. It is skipped where that folder cannot be found.
    void installsFromTheProgramsDataFolder()
    {
        const QString data = DataFolder::path();
        if (!QFileInfo::exists(data + QStringLiteral("/help.htm")))
            QSKIP("the program's data folder is not found from here");
        QVERIFY(FirstStart::ensureInstalled(data).installed);
        // The start page file names the local help page.
        QVERIFY(TestDrives::readFile(installHost() + QStringLiteral("/default.rtf")).contains("help.htm"));
        QVERIFY(QFileInfo::exists(installHost() + QStringLiteral("/help.htm")));
    }
};

// Supplies main with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
