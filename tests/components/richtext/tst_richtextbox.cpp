/*
 * Checks RichTextBox's LoadFile and SaveFile on Windows paths, which TestDrives maps to places on
 * the host. A test writes files through the drives, lets a box load or save by the Windows path,
 * and compares the box's text and selection or the bytes found on the host. Tests of failure put
 * known content in the box or on disk beforehand and check that it is unchanged. In the data
 * tables, file type 0 is rich text, 1 is plain text and 2 is a type the box does not know.
 */
#include "components/richtextbox.h"
#include "testdrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ends in a backslash, so file names are appended directly.
const QString InstallFolder = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\");

} // namespace

// Loading and saving rich and plain text files, and how failures leave things.
namespace {
// A valid page address file padded with a hole to size bytes (the reader stops at its end).
bool sparseRtf(const QString &hostPath, qint64 size)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("{\\rtf1 http://www.example.com/}");
    // Growing the file adds zeros after the 31 bytes just written without storing them, so a file
    // of many gigabytes is quick to make.
    return file.resize(size);
}
} // namespace

// The tests share no state: each makes its own TestDrives and boxes, so files and changed
// permissions from one do not reach another.
class TestRichTextBox : public QObject
{
    Q_OBJECT
private slots:
    void savesAndLoadsThroughDriveMapping_data();
    void savesAndLoadsThroughDriveMapping();
    void decodesPlainTextFiles_data();
    void decodesPlainTextFiles();
    void readsWordProcessorPageAddress();
    void failedLoadKeepsDocument_data();
    void failedLoadKeepsDocument();
    void fileAtTheLimitLoads();
    void unreadableFileFailsToLoad();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void saveIntoReadOnlyFolderFails();
};

void TestRichTextBox::savesAndLoadsThroughDriveMapping_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("text");

    QTest::newRow("start page") << 0 << "default.rtf" << QStringLiteral("http://www.zarneth.example/seniorcitizen/");
    QTest::newRow("empty search page") << 0 << "search.rtf" << QString();
    // Braces and backslashes are RTF syntax, so they have to be escaped on saving and restored on
    // loading. The spaces at both ends must not be trimmed.
    QTest::newRow("address as typed") << 0 << "default.rtf" << QStringLiteral("  www.x.example/a?b={c}\\d  ");
    QTest::newRow("non-ASCII address") << 0 << "default.rtf"
                                       << QStringLiteral("http://\u4f8b\u3048.jp/\u00e4?q=\u20ac\u0416");
    QTest::newRow("astral characters") << 0 << "default.rtf" << QString::fromUcs4(U"a\U0001F600b");
    QTest::newRow("leading U+FEFF, rich") << 0 << "notes.rtf" << QStringLiteral("\ufeffx");
    QTest::newRow("rich lines") << 0 << "notes.rtf" << QStringLiteral("one\r\ntwo\r\n");
    // Rich text gives a lone CR or LF back unchanged. A plain load turns each into CR LF, so the
    // plain rows here use CR LF alone.
    QTest::newRow("rich lone breaks") << 0 << "notes.rtf" << QStringLiteral("a\rb\nc\t");
    QTest::newRow("favorites file") << 1 << "Example.favorites" << QStringLiteral("http://www.example.com/");
    QTest::newRow("shortcut text") << 1 << "x.url" << QStringLiteral("[InternetShortcut]\r\nURL=http://x.example/\r\n");
    QTest::newRow("plain non-ASCII") << 1 << "x.favorites" << QString::fromUcs4(U"Z\u00fcrich \u20ac \u4e2d \U0001F600");
    QTest::newRow("plain empty") << 1 << "x.favorites" << QString();
    QTest::newRow("leading U+FEFF, plain") << 1 << "x.favorites" << QStringLiteral("\ufeffx");
    // Saved with three marks in a row: one added by the save and two from the text. Loading drops
    // one, which leaves the two.
    QTest::newRow("two leading U+FEFF, plain") << 1 << "x.favorites" << QStringLiteral("\ufeff\ufeffx");
}

// The file exists beforehand with other content: saving replaces it.
void TestRichTextBox::savesAndLoadsThroughDriveMapping()
{
    QFETCH(int, fileType);
    QFETCH(QString, fileName);
    QFETCH(QString, text);
    TestDrives drives;
    const QString path = InstallFolder + fileName;
    // A save that overwrote the start without cutting the file off would leave the tail of this
    // text behind a shorter new one.
    QVERIFY(drives.writeFile(path, "old content that is longer than the new one, old content"));

    RichTextBox saver;
    saver.setText(text);
    QVERIFY(saver.SaveFile(path, fileType));

    const QByteArray bytes = TestDrives::readFile(drives.hostPath(path));
    if (fileType == RichTextBox::PlainText) {
        // A text that starts with U+FEFF has a byte order mark put before it: the reader
        // drops one mark, and the character stays.
        const QByteArray mark = text.startsWith(QChar(0xFEFF)) ? "\xEF\xBB\xBF" : "";
        QCOMPARE(bytes, mark + text.toUtf8());
    } else
        QVERIFY(bytes.startsWith("{\\rtf1"));

    // The previous text shows whether loading an empty file really empties the box. The load path
    // has its folders in upper case and the file name as saved, such as C:\PROGRAM
    // FILES\ZARNETH\PELLISTO\default.rtf.
    RichTextBox loader;
    loader.setText(QStringLiteral("previous"));
    // Windows names are not case-sensitive.
    QVERIFY(loader.LoadFile(path.toUpper().replace(fileName.toUpper(), fileName), fileType));
    QCOMPARE(loader.Text(), text);
    // A successful load puts the selection back at the start; a failed one leaves it alone, as
    // failedLoadKeepsDocument() checks.
    QCOMPARE(loader.SelStart(), 0);
    QCOMPARE(loader.SelLength(), 0);
}

void TestRichTextBox::decodesPlainTextFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8") << QByteArray("Z\xc3\xbcrich \xe2\x82\xac") << QStringLiteral("Z\u00fcrich \u20ac");
    // The literal is split because a, b and c are hex digits, which the compiler would otherwise
    // take into the \xbf escape.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf" "abc") << QStringLiteral("abc");
    // E9 followed by a space is not valid UTF-8, so the whole file is read as Windows-1252, where
    // 80 is the euro sign and 93 and 94 are curly quotes.
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9 \x80 \x93q\x94") << QStringLiteral("caf\u00e9 \u20ac \u201cq\u201d");
    // Windows-1252 assigns no character to 81; the byte becomes the code point of the same number,
    // so nothing is lost.
    QTest::newRow("undefined 1252 byte") << QByteArray("a\x81z") << QStringLiteral("a\u0081z");
    // C3 starts a two-byte UTF-8 sequence whose second byte is not there. The file then counts as
    // Windows-1252, where C3 is Ã.
    QTest::newRow("UTF-8 cut off at the end") << QByteArray("abc\xc3") << QStringLiteral("abc\u00c3");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("LF becomes CR LF") << QByteArray("[InternetShortcut]\nURL=http://x/\n")
                                      << QStringLiteral("[InternetShortcut]\r\nURL=http://x/\r\n");
    QTest::newRow("lone CR becomes CR LF") << QByteArray("a\rb") << QStringLiteral("a\r\nb");
    // Just CR followed by LF counts as one break. Here the LF comes first, so each of the two
    // becomes a CR LF of its own.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringLiteral("a\r\n\r\nb");
    // The length is given because QByteArray would otherwise stop at the NUL and hold just "a".
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void TestRichTextBox::decodesPlainTextFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    TestDrives drives;
    const QString path = InstallFolder + QStringLiteral("x.favorites");
    QVERIFY(drives.writeFile(path, bytes));
    RichTextBox box;
    QVERIFY(box.LoadFile(path, RichTextBox::PlainText));
    QCOMPARE(box.Text(), text);
}

// WordPad ends every document with a paragraph mark; the address has no line break.
void TestRichTextBox::readsWordProcessorPageAddress()
{
    TestDrives drives;
    const QString path = InstallFolder + QStringLiteral("default.rtf");
    // The font table and the generator group must add no text, and the space after \fs20 ends that
    // control word rather than starting the address. The \par before the closing brace is the
    // final paragraph mark, which is dropped.
    QVERIFY(drives.writeFile(path,
                             "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                             "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
                             "http://www.zarneth.example/\\par\r\n}\r\n"));
    RichTextBox box;
    QVERIFY(box.LoadFile(path, RichTextBox::RichText));
    QCOMPARE(box.Text(), QStringLiteral("http://www.zarneth.example/"));
}

void TestRichTextBox::failedLoadKeepsDocument_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("fileType");

    QTest::newRow("empty path, rich") << QString() << 0;
    QTest::newRow("empty path, plain") << QString() << 1;
    QTest::newRow("missing file") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\nothing.rtf") << 0;
    QTest::newRow("missing folder") << QStringLiteral("C:\\No Such Folder\\default.rtf") << 1;
    QTest::newRow("folder, rich") << QStringLiteral("C:\\Program Files\\Zarneth") << 0;
    QTest::newRow("folder, plain") << QStringLiteral("C:\\Program Files\\Zarneth") << 1;
    QTest::newRow("not RTF") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\plain.txt") << 0;
    // good.rtf loads as rich text, so the unknown type alone is the reason for this failure.
    QTest::newRow("unknown file type") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\good.rtf") << 2;
    QTest::newRow("named pipe") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\pipe") << 1;
    // Sparse files: they take no disk, yet claim their size.
    QTest::newRow("40 GB start page") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\huge.rtf") << 0;
    // Plain text has no closing brace to stop at: without a size limit, a load would go through
    // all 40 GB.
    QTest::newRow("40 GB, plain") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\huge.rtf") << 1;
    QTest::newRow("a byte over the limit") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\over.rtf") << 0;
}

void TestRichTextBox::failedLoadKeepsDocument()
{
    QFETCH(QString, path);
    QFETCH(int, fileType);
    TestDrives drives;
    QVERIFY(drives.writeFile(InstallFolder + QStringLiteral("plain.txt"), "http://www.example.com/\r\n"));
    QVERIFY(drives.writeFile(InstallFolder + QStringLiteral("good.rtf"), "{\\rtf1 good}"));
    // Opening a pipe for reading would wait for a writer: a load must not try.
    QCOMPARE(::mkfifo(QFile::encodeName(drives.hostPath(InstallFolder + QStringLiteral("pipe"))).constData(), 0644), 0);
    // 40 shifted left by 30 is 42,949,672,960 bytes, more than a 32-bit int can hold, hence the
    // LL.
    QVERIFY(sparseRtf(drives.hostPath(InstallFolder + QStringLiteral("huge.rtf")), 40LL << 30));
    QVERIFY(sparseRtf(drives.hostPath(InstallFolder + QStringLiteral("over.rtf")), RichTextBox::MaxFileSize + 1));

    RichTextBox box;
    box.setText(QStringLiteral("previous\r\ntext"));
    // Start 3 and length 4 select "viou". Neither is zero, so a load that reset the selection
    // before failing would be noticed.
    box.setSelStart(3);
    box.setSelLength(4);
    QVERIFY(!box.LoadFile(path, fileType));
    QCOMPARE(box.Text(), QStringLiteral("previous\r\ntext"));
    QCOMPARE(box.SelStart(), 3);
    QCOMPARE(box.SelLength(), 4);
}

void TestRichTextBox::fileAtTheLimitLoads()
{
    TestDrives drives;
    const QString path = InstallFolder + QStringLiteral("default.rtf");
    // Puts the file in place through the drives first; sparseRtf() then opens it by its host path
    // and fills it.
    QVERIFY(drives.writeFile(path, QByteArray()));
    // Exactly the limit still loads, while over.rtf in failedLoadKeepsDocument(), one byte larger,
    // does not: the limit is inclusive.
    QVERIFY(sparseRtf(drives.hostPath(path), RichTextBox::MaxFileSize));
    RichTextBox box;
    QVERIFY(box.LoadFile(path, RichTextBox::RichText));
    QCOMPARE(box.Text(), QStringLiteral("http://www.example.com/"));
}

void TestRichTextBox::unreadableFileFailsToLoad()
{
    if (::geteuid() == 0)
        QSKIP("permission bits do not stop root from reading");
    TestDrives drives;
    const QString path = InstallFolder + QStringLiteral("default.rtf");
    QVERIFY(drives.writeFile(path, "{\\rtf1 secret}"));
    // An empty set takes away all permissions, the owner's included, so opening the file fails
    // although it exists.
    QVERIFY(QFile::setPermissions(drives.hostPath(path), QFileDevice::Permissions()));
    RichTextBox box;
    box.setText(QStringLiteral("previous"));
    QVERIFY(!box.LoadFile(path, RichTextBox::RichText));
    QCOMPARE(box.Text(), QStringLiteral("previous"));
}

void TestRichTextBox::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("fileType");

    QTest::newRow("empty path") << QString() << 0;
    QTest::newRow("folder component is a file") << QStringLiteral("C:\\blocker\\default.rtf") << 0;
    QTest::newRow("missing folder") << QStringLiteral("C:\\No Such Folder\\default.rtf") << 1;
    QTest::newRow("path is a folder") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto") << 0;
    // The path is the existing file, which could be written; the unknown type has to be refused
    // before that file is touched.
    QTest::newRow("unknown file type") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf") << 2;
}

void TestRichTextBox::failedSaveKeepsOldFile()
{
    QFETCH(QString, path);
    QFETCH(int, fileType);
    TestDrives drives;
    const QString existing = InstallFolder + QStringLiteral("default.rtf");
    QVERIFY(drives.writeFile(existing, "{\\rtf1 old}"));
    QVERIFY(drives.writeFile(QStringLiteral("C:\\blocker"), "a file, not a folder"));

    RichTextBox box;
    box.setText(QStringLiteral("new"));
    QVERIFY(!box.SaveFile(path, fileType));
    QVERIFY(!box.saveError().isEmpty());
    QCOMPARE(TestDrives::readFile(drives.hostPath(existing)), QByteArray("{\\rtf1 old}"));
    QCOMPARE(TestDrives::readFile(drives.hostPath(QStringLiteral("C:\\blocker"))), QByteArray("a file, not a folder"));
    // A failed save must not create the folder that was not there.
    QVERIFY(!QFileInfo::exists(drives.hostPath(QStringLiteral("C:\\No Such Folder"))));
    QVERIFY(QFileInfo(drives.hostPath(InstallFolder)).isDir());
    // A partly written file left beside the old one would show up in this listing.
    QCOMPARE(QDir(drives.hostPath(InstallFolder)).entryList(QDir::Files), QStringList{QStringLiteral("default.rtf")});

    // A save that works afterwards clears the reason.
    QVERIFY(box.SaveFile(existing, RichTextBox::PlainText));
    QCOMPARE(box.saveError(), QString());
}

void TestRichTextBox::saveIntoReadOnlyFolderFails()
{
    if (::geteuid() == 0)
        QSKIP("permission bits do not stop root from writing");
    TestDrives drives;
    const QString path = InstallFolder + QStringLiteral("default.rtf");
    QVERIFY(drives.writeFile(path, "{\\rtf1 old}"));
    const QString folder = drives.hostPath(InstallFolder);
    // Without write permission on the folder no file can be created or renamed in it, though
    // default.rtf itself could still be overwritten in place. The failure expected here depends on
    // saving through a new file that then replaces the old one.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    RichTextBox box;
    box.setText(QStringLiteral("http://new.example/"));
    // The result is kept and checked after the permissions are restored. A failing QVERIFY returns
    // at once, which would leave a folder whose contents cannot be removed.
    const bool saved = box.SaveFile(path, RichTextBox::RichText);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!saved);
    QCOMPARE(TestDrives::readFile(drives.hostPath(path)), QByteArray("{\\rtf1 old}"));
}

QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
