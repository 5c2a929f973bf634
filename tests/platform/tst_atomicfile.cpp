/*
 * Checks that AtomicFile::write puts the whole new content in place or leaves what was there,
 * returning an empty string on success and the reason as text on failure. Each row works in a
 * temporary folder of its own and ends by listing it, hidden files included, so a stray working
 * file fails the test. The failure table names an obstacle, which the test function sets up before
 * it writes.
 */
#include "platform/atomicfile.h"
#include "filesizelimit.h"
#include "testdrives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A file is replaced whole or not at all, and a failure says why.
class TestAtomicFile : public QObject
{
    Q_OBJECT
private slots:
    void writesAndReplaces_data();
    void writesAndReplaces();
    void failureKeepsOldFile_data();
    void failureKeepsOldFile();
};

void TestAtomicFile::writesAndReplaces_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("new file") << false << QByteArray("{\\rtf1 new}");
    QTest::newRow("replaced") << true << QByteArray("{\\rtf1 new}");
    // The file has to stay, with no bytes in it: the listing still expects page.rtf.
    QTest::newRow("replaced by nothing") << true << QByteArray();
    QTest::newRow("large") << true << QByteArray(300000, 'x');
}

void TestAtomicFile::writesAndReplaces()
{
    QFETCH(bool, existing);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.rtf"));
    if (existing) {
        // These 32 bytes outlast the 11 of the small new content, so an overwrite in place would
        // leave a tail. The block closes the file before the write.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old content, longer than the new") > 0);
    }
    QCOMPARE(AtomicFile::write(path, content), QString());
    QCOMPARE(TestDrives::readFile(path), content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.rtf")});
}

void TestAtomicFile::failureKeepsOldFile_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty path") << "empty path" << "Not a usable file name";
    QTest::newRow("missing folder") << "missing folder" << "No such file or directory";
    QTest::newRow("a folder of that name") << "folder" << "A folder has that name";
    // The write ends short; the old file must not be replaced by the part written.
    QTest::newRow("disk full") << "size limit" << "File too large";
}

void TestAtomicFile::failureKeepsOldFile()
{
    QFETCH(QString, blocker);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("page.rtf"));
    const QByteArray old = "old content";
    if (blocker == QLatin1String("empty path"))
        path.clear();
    else if (blocker == QLatin1String("missing folder"))
        path = dir.filePath(QStringLiteral("missing/page.rtf"));
    else if (blocker == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }

    QString error;
    {
        // Made only for the size limit row, and gone at the end of the block, so the checks after
        // it run without the limit.
        std::unique_ptr<FileSizeLimit> limit;
        if (blocker == QLatin1String("size limit")) {
            limit = std::make_unique<FileSizeLimit>(4096);
            QVERIFY(limit->isValid());
        }
        // Past the limit, yet small enough to sit in the file's write buffer until the end.
        error = AtomicFile::write(path, QByteArray(9000, 'n'));
    }
    QCOMPARE(error, reason);
    // The only row that starts with a file in place.
    if (blocker == QLatin1String("size limit"))
        QCOMPARE(TestDrives::readFile(path), old);
    if (blocker == QLatin1String("folder"))
        QVERIFY(QFileInfo(path).isDir());
    // No temporary file is left behind.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // The listing takes files only, so the folder named page.rtf does not count and that row
    // expects an empty list.
    QCOMPARE(left, blocker == QLatin1String("size limit") ? QStringList{QStringLiteral("page.rtf")} : QStringList());
}

QTEST_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
