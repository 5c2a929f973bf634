/*
 * Checks where the program keeps its files and which permissions they get. Each test runs under a
 * fixed umask of 022, so a file or folder made without special care would come out readable by
 * others and fail the comparison. The tests write through the real writers for settings, session
 * and history, or plant readable files and have them tightened, and then read the modes back from
 * the disk with modeOf().
 */
#include "platform/atomicfile.h"
#include "platform/browsinghistory.h"
#include "platform/historywriter.h"
#include "platform/programfolders.h"
#include "platform/programsettings.h"
#include "platform/sessionfolder.h"
#include "testdrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// The permission bits of a path, its link's own for a link.
int modeOf(const QString &path)
{
    // lstat, unlike stat, doesn't follow a link, so a link reports its own mode and not that of
    // its target.
    struct stat info{};
    // -1 can't equal a real mode, so a missing path fails the comparison in the caller.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // 07777 keeps the set-uid, set-gid and sticky bits as well as the nine rwx bits, so a stray
    // special bit also shows up as a difference.
    return int(info.st_mode & 07777);
}

void writeFile(const QString &path, int mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("left by an earlier version");
    file.close();
    // Set explicitly because the mode of a newly made file depends on the umask; chmod does not.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}
} // namespace

// What the program keeps of the person's browsing is theirs alone: its folders 0700 and
// its files 0600, whatever the umask, and files left readable by earlier versions are
// tightened at start.
class TestProgramFolders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void xdgFolders_data();
    void xdgFolders();
    void writtenFilesAreTheUsers_data();
    void writtenFilesAreTheUsers();
    void ownerOnlyReplacesAReadableFile();
    void earlierFilesAreTightened();

private:
    mode_t m_umask = 0;
};

// umask() returns the previous mask, which cleanup() puts back. With 022 an ordinary new file gets
// 0666 & ~022 = 0644, and an ordinary folder 0777 & ~022 = 0755.
void TestProgramFolders::init() { m_umask = ::umask(022); }

void TestProgramFolders::cleanup() { ::umask(m_umask); }

void TestProgramFolders::xdgFolders_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const QString home = QDir::homePath();
    QTest::newRow("config set") << QByteArray("XDG_CONFIG_HOME") << "/tmp/c" << "/tmp/c/pellisto";
    // A relative value counts as if the variable were not set: the folder under the home directory
    // is expected, and "c" appears nowhere in it.
    QTest::newRow("config relative") << QByteArray("XDG_CONFIG_HOME") << "c" << home + "/.config/pellisto";
    QTest::newRow("state unset") << QByteArray("XDG_STATE_HOME") << "" << home + "/.local/state/pellisto";
    QTest::newRow("data set") << QByteArray("XDG_DATA_HOME") << "/tmp/d" << "/tmp/d/pellisto";
    QTest::newRow("cache set") << QByteArray("XDG_CACHE_HOME") << "/tmp/k" << "/tmp/k/pellisto";
    QTest::newRow("cache relative") << QByteArray("XDG_CACHE_HOME") << "./k" << home + "/.cache/pellisto";
}

void TestProgramFolders::xdgFolders()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QByteArray old = qgetenv(variable.constData());
    // qgetenv() gives an empty array both for an unset and for an empty variable; this flag tells
    // them apart when the old state is restored.
    const bool had = qEnvironmentVariableIsSet(variable.constData());
    if (value.isEmpty())
        qunsetenv(variable.constData());
    else
        qputenv(variable.constData(), value.toLocal8Bit());
    const QString found = variable == "XDG_CONFIG_HOME" ? ProgramFolders::config()
                          : variable == "XDG_STATE_HOME" ? ProgramFolders::state()
                          : variable == "XDG_DATA_HOME"  ? ProgramFolders::data()
                                                         : ProgramFolders::cache();
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once and
    // later rows would see the changed variable.
    if (had)
        qputenv(variable.constData(), old);
    else
        qunsetenv(variable.constData());
    QCOMPARE(found, expected);
}

void TestProgramFolders::writtenFilesAreTheUsers_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("settings") << "settings" << QStringList{QStringLiteral("settings.json")};
    // The second run's write moves the first session to the previous copy.
    QTest::newRow("session and its copies")
            << "session" << QStringList{QStringLiteral("session.dat"), QStringLiteral("session-1.dat")};
    // Its journal files, while they exist, are checked with every other file of the folder.
    QTest::newRow("history") << "history" << QStringList{QStringLiteral("history.sqlite")};
}

void TestProgramFolders::writtenFilesAreTheUsers()
{
    QFETCH(QString, writer);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("pellisto"));
    if (writer == QLatin1String("settings")) {
        ProgramSettings settings(folder + QStringLiteral("/settings.json"));
        QCOMPARE(settings.setValue(QStringLiteral("key"), 1), QString());
    } else if (writer == QLatin1String("session")) {
        // Two separate objects play two runs of the program. Only the second write produces
        // session-1.dat, which the row expects.
        QCOMPARE(SessionFolder(folder).write("first run"), QString());
        QCOMPARE(SessionFolder(folder).write("second run"), QString());
    } else {
        // The writer lives only in this block, so it is destroyed before the modes are read below.
        HistoryWriter history(folder + QStringLiteral("/history.sqlite"), 90);
        history.record(QStringLiteral("https://example.com/"), QStringLiteral("Example"),
                       QDateTime::currentMSecsSinceEpoch());
        history.flush();
    }
    // The folder did not exist before the write, so its mode is the one it got on that path.
    QCOMPARE(modeOf(folder), 0700);
    // Hidden and system entries are included so that a helper file with a leading dot can't escape
    // the check.
    const QStringList written = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Expected names come first: without this, a writer that wrote nothing would pass, as the loop
    // below would have no files to check.
    for (const QString &file : std::as_const(files))
        QVERIFY2(written.contains(file), qPrintable(written.join(u' ')));
    for (const QString &file : written)
        QCOMPARE(modeOf(folder + QLatin1Char('/') + file), 0600);
}

void TestProgramFolders::ownerOnlyReplacesAReadableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("session.dat"));
    // The old file is readable by all on purpose: the write must not carry its 0644 over to the
    // new content.
    writeFile(path, 0644);
    QCOMPARE(AtomicFile::write(path, "new", AtomicFile::Readers::OwnerOnly), QString());
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(TestDrives::readFile(path), QByteArray("new"));
    // A document the user keeps stays as the umask makes it.
    const QString document = dir.filePath(QStringLiteral("page.rtf"));
    QCOMPARE(AtomicFile::write(document, "text"), QString());
    QCOMPARE(modeOf(document), 0644);
}

void TestProgramFolders::earlierFilesAreTightened()
{
    TestDrives drives;
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    // Points the cache folder at a temporary one, so that the real cache is neither filled nor
    // tightened by this test.
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("not ours"));
    writeFile(target, 0644);
    for (const QString &folder : {ProgramFolders::config(), ProgramFolders::state(), ProgramFolders::data(),
                                  ProgramFolders::cache()}) {
        QVERIFY(QDir().mkpath(folder));
        // Both folder and file start out too open, so the modes checked later can only come from
        // tightenAll().
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        writeFile(folder + QStringLiteral("/kept.dat"), 0644);
    }
    // chmod follows links. Tightening every entry without looking at its kind would therefore turn
    // the target from 0644 into 0600.
    QVERIFY(QFile::link(target, ProgramFolders::state() + QStringLiteral("/link")));

    ProgramFolders::tightenAll();

    for (const QString &folder : {ProgramFolders::config(), ProgramFolders::state(), ProgramFolders::data(),
                                  ProgramFolders::cache()}) {
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(folder + QStringLiteral("/kept.dat")), 0600);
    }
    // A link's target is not the program's to change.
    QCOMPARE(modeOf(target), 0644);
    qputenv("XDG_CACHE_HOME", oldCache);
}

QTEST_GUILESS_MAIN(TestProgramFolders)
#include "tst_programfolders.moc"
