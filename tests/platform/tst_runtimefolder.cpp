/*
 * Checks the choice of a private folder for a socket on a Unix system. The isPrivate rows put a
 * folder, a link, a file or nothing in a temporary directory and compare the verdict and whether a
 * reason comes with it. The tests of choose first set or unset XDG_RUNTIME_DIR, because that
 * variable decides between the session's folder and a fallback inside the directory passed in. The
 * environment belongs to the whole process, so a change made for one test has to be undone before
 * the next.
 */
#include "platform/runtimefolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Where the program's socket may live when the session names no runtime folder.
class TestRuntimeFolder : public QObject
{
    Q_OBJECT
private slots:
    void isPrivate_data();
    void isPrivate();
    void fallbackIsMadePrivate();
    void fallbackMadeByOthersIsRefused_data();
    void fallbackMadeByOthersIsRefused();
    void sessionFolderIsTaken();
};

namespace {
// A folder of the given mode, or a link or a file, named "it" in dir.
QString make(const QTemporaryDir &dir, const QString &kind, int mode)
{
    // An unknown kind such as "none" makes nothing, yet the path still comes back, which gives the
    // missing case.
    const QString path = dir.filePath(QStringLiteral("it"));
    if (kind == QLatin1String("folder")) {
        // mkdir is subject to the umask: 0777 would come out as 0755 under umask 022, so chmod
        // sets the exact mode afterwards.
        QDir().mkdir(path);
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    } else if (kind == QLatin1String("link")) {
        // The target is itself private, so a refusal can come only from the path being a link.
        const QString target = dir.filePath(QStringLiteral("target"));
        QDir().mkdir(target);
        ::chmod(QFile::encodeName(target).constData(), 0700);
        QFile::link(target, path);
    } else if (kind == QLatin1String("file")) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

// Unsets XDG_RUNTIME_DIR while it lives.
struct WithoutSessionFolder
{
    QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    WithoutSessionFolder() { qunsetenv("XDG_RUNTIME_DIR"); }
    ~WithoutSessionFolder()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one; in either
        // case the variable stays unset.
        if (!old.isEmpty())
            qputenv("XDG_RUNTIME_DIR", old);
    }
};
} // namespace

void TestRuntimeFolder::isPrivate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<bool>("isPrivate");
    QTest::newRow("the user's alone") << "folder" << 0700 << false << true;
    QTest::newRow("readable by others") << "folder" << 0755 << false << false;
    QTest::newRow("enterable by the group") << "folder" << 0710 << false << false;
    QTest::newRow("open to all") << "folder" << 0777 << false << false;
    // The kind and mode alone would pass here, so this row depends on the owner.
    QTest::newRow("another user's") << "folder" << 0700 << true << false;
    QTest::newRow("a link to a private folder") << "link" << 0700 << false << false;
    QTest::newRow("a file") << "file" << 0600 << false << false;
    QTest::newRow("missing") << "none" << 0 << false << false;
}

void TestRuntimeFolder::isPrivate()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QFETCH(bool, isPrivate);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = make(dir, kind, mode);
    // Another owner, seen from the folder's side: the same folder asked for another user.
    const unsigned user = otherOwner ? ::getuid() + 1 : ::getuid();
    QString why;
    QCOMPARE(RuntimeFolder::isPrivate(path, user, &why), isPrivate);
    // A reason must come with a refusal and must not come with a pass.
    QCOMPARE(why.isEmpty(), isPrivate);
}

void TestRuntimeFolder::fallbackIsMadePrivate()
{
    WithoutSessionFolder without;
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const RuntimeFolder::Choice choice = RuntimeFolder::choose(temp.path());
    QCOMPARE(choice.folder, temp.filePath(QStringLiteral("pellisto-%1").arg(::getuid())));
    QVERIFY(choice.refusal.isEmpty());
    // Qt reports the current user's rights beside the owner's. Masking out the User bits leaves
    // the part that must equal 0700.
    QCOMPARE(QFileInfo(choice.folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Taken again as it is on the next start.
    QCOMPARE(RuntimeFolder::choose(temp.path()).folder, choice.folder);
}

void TestRuntimeFolder::fallbackMadeByOthersIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::newRow("open to all") << "folder" << 0777;
    QTest::newRow("readable by others") << "folder" << 0755;
    QTest::newRow("a link") << "link" << 0700;
    QTest::newRow("a file") << "file" << 0600;
}

void TestRuntimeFolder::fallbackMadeByOthersIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    WithoutSessionFolder without;
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString made = make(temp, kind, mode);
    const QString fallback = temp.filePath(QStringLiteral("pellisto-%1").arg(::getuid()));
    // make uses the fixed name "it", so the obstacle is moved to the fallback's name before choose
    // looks there.
    QVERIFY(QFile::rename(made, fallback));
    const RuntimeFolder::Choice choice = RuntimeFolder::choose(temp.path());
    QVERIFY(choice.folder.isEmpty());
    QVERIFY(choice.refusal.startsWith(QStringLiteral("pellisto: ")));
    QVERIFY(choice.refusal.contains(fallback));
    QVERIFY(!choice.refusal.contains(QLatin1Char('\n')));
}

void TestRuntimeFolder::sessionFolderIsTaken()
{
    QTemporaryDir session;
    QVERIFY(session.isValid());
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", old); });
    // The argument differs from the session's path, so a result equal to session.path() must come
    // from the variable.
    QCOMPARE(RuntimeFolder::choose(QStringLiteral("/nonexistent")).folder, session.path());
}

QTEST_GUILESS_MAIN(TestRuntimeFolder)
#include "tst_runtimefolder.moc"
