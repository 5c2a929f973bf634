#include "components/richtextbox.h"
#include "components/richtextview.h"
#include "testdrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString InstallFolder = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\");

// A help document as a word processor writes it: two paragraphs, the second one ending
// the document with its final paragraph mark.
const QByteArray HelpRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}\r\n"
    "{\\colortbl;\\red255\\green0\\blue0;}\r\n"
    "\\pard\\qc\\f0\\fs20 Help {\\b bold}\\par\r\n"
    "\\pard\\ql{\\f1\\fs36 big} {\\i\\ul it}{\\strike gone}{\\cf1 red}\\par\r\n"
    "}\r\n";

QByteArray readAll(const QString &hostPath)
{
    QFile file(hostPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The format of the character at `position` of a shown document.
QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

} // namespace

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
    void unreadableFileFailsToLoad();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void saveIntoReadOnlyFolderFails();
    void editsSelection_data();
    void editsSelection();
    void movingStartCollapsesSelection();
    void fileNameShowsFormattedDocument();
    void shownBoxFollowsEdits();
    void moveTakesTwips();
};

void TestRichTextBox::savesAndLoadsThroughDriveMapping_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("text");

    QTest::newRow("start page") << 0 << "default.rtf" << QStringLiteral("http://www.zarneth.example/seniorcitizen/");
    QTest::newRow("empty search page") << 0 << "search.rtf" << QString();
    QTest::newRow("address as typed") << 0 << "default.rtf" << QStringLiteral("  www.x.example/a?b={c}\\d  ");
    QTest::newRow("non-ASCII address") << 0 << "default.rtf"
                                       << QStringLiteral("http://\u4f8b\u3048.jp/\u00e4?q=\u20ac\u0416");
    QTest::newRow("astral characters") << 0 << "default.rtf" << QString::fromUcs4(U"a\U0001F600b");
    QTest::newRow("leading U+FEFF, rich") << 0 << "notes.rtf" << QStringLiteral("\ufeffx");
    QTest::newRow("rich lines") << 0 << "notes.rtf" << QStringLiteral("one\r\ntwo\r\n");
    QTest::newRow("rich lone breaks") << 0 << "notes.rtf" << QStringLiteral("a\rb\nc\t");
    QTest::newRow("favorites file") << 1 << "Example.favorites" << QStringLiteral("http://www.example.com/");
    QTest::newRow("shortcut text") << 1 << "x.url" << QStringLiteral("[InternetShortcut]\r\nURL=http://x.example/\r\n");
    QTest::newRow("plain non-ASCII") << 1 << "x.favorites" << QString::fromUcs4(U"Z\u00fcrich \u20ac \u4e2d \U0001F600");
    QTest::newRow("plain empty") << 1 << "x.favorites" << QString();
}

// The file exists beforehand with other content: saving replaces it.
void TestRichTextBox::savesAndLoadsThroughDriveMapping()
{
    QFETCH(int, fileType);
    QFETCH(QString, fileName);
    QFETCH(QString, text);
    TestDrives drives;
    const QString path = InstallFolder + fileName;
    QVERIFY(drives.writeFile(path, "old content that is longer than the new one, old content"));

    RichTextBox saver;
    saver.setText(text);
    QVERIFY(saver.SaveFile(path, fileType));

    const QByteArray bytes = readAll(drives.hostPath(path));
    if (fileType == RichTextBox::PlainText)
        QCOMPARE(bytes, text.toUtf8());
    else
        QVERIFY(bytes.startsWith("{\\rtf1"));

    RichTextBox loader;
    loader.setText(QStringLiteral("previous"));
    // Windows names are not case-sensitive.
    QVERIFY(loader.LoadFile(path.toUpper().replace(fileName.toUpper(), fileName), fileType));
    QCOMPARE(loader.Text(), text);
    QCOMPARE(loader.SelStart(), 0);
    QCOMPARE(loader.SelLength(), 0);
}

void TestRichTextBox::decodesPlainTextFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8") << QByteArray("Z\xc3\xbcrich \xe2\x82\xac") << QStringLiteral("Z\u00fcrich \u20ac");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf" "abc") << QStringLiteral("abc");
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9 \x80 \x93q\x94") << QStringLiteral("caf\u00e9 \u20ac \u201cq\u201d");
    QTest::newRow("undefined 1252 byte") << QByteArray("a\x81z") << QStringLiteral("a\u0081z");
    QTest::newRow("UTF-8 cut off at the end") << QByteArray("abc\xc3") << QStringLiteral("abc\u00c3");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("LF becomes CR LF") << QByteArray("[InternetShortcut]\nURL=http://x/\n")
                                      << QStringLiteral("[InternetShortcut]\r\nURL=http://x/\r\n");
    QTest::newRow("lone CR becomes CR LF") << QByteArray("a\rb") << QStringLiteral("a\r\nb");
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringLiteral("a\r\n\r\nb");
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
    QTest::newRow("unknown file type") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\good.rtf") << 2;
    QTest::newRow("named pipe") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\pipe") << 1;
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

    RichTextBox box;
    box.setText(QStringLiteral("previous\r\ntext"));
    box.setSelStart(3);
    box.setSelLength(4);
    QVERIFY(!box.LoadFile(path, fileType));
    QCOMPARE(box.Text(), QStringLiteral("previous\r\ntext"));
    QCOMPARE(box.SelStart(), 3);
    QCOMPARE(box.SelLength(), 4);
}

void TestRichTextBox::unreadableFileFailsToLoad()
{
    if (::geteuid() == 0)
        QSKIP("permission bits do not stop root from reading");
    TestDrives drives;
    const QString path = InstallFolder + QStringLiteral("default.rtf");
    QVERIFY(drives.writeFile(path, "{\\rtf1 secret}"));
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
    QCOMPARE(readAll(drives.hostPath(existing)), QByteArray("{\\rtf1 old}"));
    QCOMPARE(readAll(drives.hostPath(QStringLiteral("C:\\blocker"))), QByteArray("a file, not a folder"));
    QVERIFY(!QFileInfo::exists(drives.hostPath(QStringLiteral("C:\\No Such Folder"))));
    QVERIFY(QFileInfo(drives.hostPath(InstallFolder)).isDir());
    QCOMPARE(QDir(drives.hostPath(InstallFolder)).entryList(QDir::Files), QStringList{QStringLiteral("default.rtf")});
}

void TestRichTextBox::saveIntoReadOnlyFolderFails()
{
    if (::geteuid() == 0)
        QSKIP("permission bits do not stop root from writing");
    TestDrives drives;
    const QString path = InstallFolder + QStringLiteral("default.rtf");
    QVERIFY(drives.writeFile(path, "{\\rtf1 old}"));
    const QString folder = drives.hostPath(InstallFolder);
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    RichTextBox box;
    box.setText(QStringLiteral("http://new.example/"));
    const bool saved = box.SaveFile(path, RichTextBox::RichText);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!saved);
    QCOMPARE(readAll(drives.hostPath(path)), QByteArray("{\\rtf1 old}"));
}

void TestRichTextBox::editsSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("selStart");   // after clamping
    QTest::addColumn<int>("selLength");  // after clamping
    QTest::addColumn<QString>("selText");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("caret");      // SelStart after the edit

    const QString shortcut = QStringLiteral("[InternetShortcut]\r\nURL=http://x/\r\n");
    QTest::newRow("cut the shortcut header") << shortcut << 0 << 24 << 0 << 24 << QStringLiteral("[InternetShortcut]\r\nURL=")
                                             << QString() << QStringLiteral("http://x/\r\n") << 0;
    QTest::newRow("replace the middle") << "abcdef" << 2 << 2 << 2 << 2 << "cd" << "XYZ" << "abXYZef" << 5;
    QTest::newRow("insert at the caret") << "abc" << 1 << 0 << 1 << 0 << "" << "--" << "a--bc" << 3;
    QTest::newRow("append at the end") << "abc" << 3 << 0 << 3 << 0 << "" << "d" << "abcd" << 4;
    QTest::newRow("start past the end") << "abc" << 10 << 2 << 3 << 0 << "" << "d" << "abcd" << 4;
    QTest::newRow("length past the end") << "abc" << 1 << 99 << 1 << 2 << "bc" << "" << "a" << 1;
    QTest::newRow("negative start") << "abc" << -5 << 1 << 0 << 1 << "a" << "" << "bc" << 0;
    QTest::newRow("negative length") << "abc" << 1 << -1 << 1 << 0 << "" << "x" << "axbc" << 2;
    QTest::newRow("empty text, length minus one") << "" << 0 << -1 << 0 << 0 << "" << "" << "" << 0;
    QTest::newRow("whole text with a line break") << "line\r\n" << 0 << 6 << 0 << 6 << "line\r\n" << "" << "" << 0;
    QTest::newRow("replace by a line break") << "ab" << 1 << 0 << 1 << 0 << "" << "\r\n" << "a\r\nb" << 3;
}

void TestRichTextBox::editsSelection()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, selText);
    QFETCH(QString, replacement);
    QFETCH(QString, edited);
    QFETCH(int, caret);

    RichTextBox box;
    box.setText(text);
    box.setSelStart(start);
    box.setSelLength(length);
    QCOMPARE(box.SelStart(), selStart);
    QCOMPARE(box.SelLength(), selLength);
    QCOMPARE(box.SelText(), selText);
    box.setSelText(replacement);
    QCOMPARE(box.Text(), edited);
    QCOMPARE(box.SelStart(), caret);
    QCOMPARE(box.SelLength(), 0);
}

void TestRichTextBox::movingStartCollapsesSelection()
{
    RichTextBox box;
    box.setText(QStringLiteral("abcdef"));
    box.setSelStart(1);
    box.setSelLength(3);
    box.setSelStart(2);
    QCOMPARE(box.SelLength(), 0);
    box.setSelLength(2);
    box.setText(QStringLiteral("xy"));
    QCOMPARE(box.SelStart(), 0);
    QCOMPARE(box.SelLength(), 0);
}

// The help window names its file with a differently cased folder and shows it formatted;
// only a shown box builds a view.
void TestRichTextBox::fileNameShowsFormattedDocument()
{
    TestDrives drives;
    QVERIFY(drives.writeFile(InstallFolder + QStringLiteral("help.rtf"), HelpRtf));
    const QString helpName = QStringLiteral("C:\\Program Files\\Zarneth\\pellisto\\help.rtf");

    RichTextBox box;
    box.setFileName(helpName);
    QCOMPARE(box.FileName(), helpName);
    QCOMPARE(box.Text(), QStringLiteral("Help bold\r\nbig itgonered"));
    QVERIFY(!box.findChild<RichTextView *>());

    box.Move(0, 0, 6000, 3000);
    box.show();
    auto *view = box.findChild<RichTextView *>();
    QVERIFY(view);
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->geometry(), box.rect());
    QTextDocument *document = view->document();
    QCOMPARE(document->toPlainText(), QStringLiteral("Help bold\nbig itgonered"));

    QCOMPARE(formatAt(document, 0).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(document, 0).fontPointSize(), 10.0);
    QCOMPARE(formatAt(document, 5).fontWeight(), int(QFont::Bold));
    QCOMPARE(document->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(document->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    const int second = document->findBlockByNumber(1).position();
    QCOMPARE(formatAt(document, second).fontPointSize(), 18.0);
    QCOMPARE(formatAt(document, second).fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    QVERIFY(formatAt(document, second + 4).fontItalic());
    QVERIFY(formatAt(document, second + 4).fontUnderline());
    QVERIFY(!formatAt(document, second + 6).fontItalic());
    QVERIFY(formatAt(document, second + 6).fontStrikeOut());
    QCOMPARE(formatAt(document, second + 10).foreground().color(), QColor(255, 0, 0));

    // An edit keeps the formatting of the text around it.
    box.setSelStart(5);
    box.setSelLength(4);
    box.setSelText(QStringLiteral("BOLD!"));
    QCOMPARE(document->toPlainText(), QStringLiteral("Help BOLD!\nbig itgonered"));
    QCOMPARE(formatAt(document, 0).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(document, 9).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(document, document->findBlockByNumber(1).position()).fontPointSize(), 18.0);
}

void TestRichTextBox::shownBoxFollowsEdits()
{
    TestDrives drives;
    const QString path = InstallFolder + QStringLiteral("x.url");
    QVERIFY(drives.writeFile(path, "[InternetShortcut]\r\nURL=http://x/\r\n"));
    RichTextBox box;
    box.setFileName(QStringLiteral("C:\\missing\\help.rtf"));
    QCOMPARE(box.Text(), QString());
    box.show();
    auto *view = box.findChild<RichTextView *>();
    QVERIFY(view);
    QVERIFY(box.LoadFile(path, RichTextBox::PlainText));
    QCOMPARE(view->toPlainText(), QStringLiteral("[InternetShortcut]\nURL=http://x/\n"));
    box.setText(QStringLiteral("one\rtwo\nthree"));
    QCOMPARE(view->document()->blockCount(), 3);
}

void TestRichTextBox::moveTakesTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const double dpiX = screen->logicalDotsPerInchX();
    const double dpiY = screen->logicalDotsPerInchY();
    RichTextBox box;
    box.Move(1440, 720, 2880, 1440 * 3);
    const QRect expected(int(std::lround(dpiX)), int(std::lround(dpiY / 2)), int(std::lround(2 * dpiX)),
                         int(std::lround(3 * dpiY)));
    QCOMPARE(box.geometry(), expected);
    // A negative size (a window smaller than its margins) moves nothing.
    box.Move(100, 100, -100, 500);
    QCOMPARE(box.geometry(), expected);
}

QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
