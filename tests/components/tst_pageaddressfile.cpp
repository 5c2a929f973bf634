/*
 * Checks how PageAddressFile reads and writes the small RTF files that hold a page address, with
 * RichTextBox as the reference in both directions. Reading must give the same text as the box,
 * writing the same bytes, and a written text must read back unchanged. Every row works on files in
 * a TestDrives of its own, which init() creates and cleanup() drops.
 */
#include "components/pageaddressfile.h"
#include "components/richtextbox.h"
#include "testdrives.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

// The start and search page files: what is read from them and the bytes written.
class TestPageAddressFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readsTheText_data();
    void readsTheText();
    void writtenBytes_data();
    void writtenBytes();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void unusableFileName_data();
    void unusableFileName();

private:
    std::unique_ptr<TestDrives> m_drives;
};

namespace {
// A Windows path; hostPath() of the test drives gives the place of the file on the host.
const QString PageFile = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf");
}

// QtTest calls this before every data row, so no row sees a file left by another.
void TestPageAddressFile::init()
{
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
}

// Runs after a failed row as well.
void TestPageAddressFile::cleanup() { m_drives.reset(); }

void TestPageAddressFile::readsTheText_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QString>("text");
    // The closing \par ends the line but adds no line break to the text.
    QTest::newRow("address") << QByteArray("{\\rtf1\\ansi www.example.com\\par }") << "www.example.com";
    QTest::newRow("formatted") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\\b http://"
                                             "\\b0\\i example.org/\\i0\\par }")
                               << "http://example.org/";
    // The first of the three blanks only ends the control word \ansi; the other two belong to the
    // text, as do the two before \par.
    QTest::newRow("blanks kept") << QByteArray("{\\rtf1\\ansi   spaced.example  \\par }") << "  spaced.example  ";
    // Only the \par between the lines shows up, as "\r\n"; the last one does not.
    QTest::newRow("two lines") << QByteArray("{\\rtf1\\ansi one\\par two\\par }") << "one\r\ntwo";
    // \'e9 is byte E9, which code page 1252 maps to U+00E9.
    QTest::newRow("code page") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9.example\\par }")
                               << QStringLiteral("caf\u00e9.example");
    QTest::newRow("unicode") << QByteArray("{\\rtf1\\ansi\\uc1 \\u20363?.example\\par }")
                             << QStringLiteral("\u4f8b.example");
    QTest::newRow("leading U+FEFF kept") << QByteArray("{\\rtf1\\ansi\\uc1 \\u-257?x\\par }")
                                         << QStringLiteral("\ufeffx");
    // The closing brace is absent, yet the text before the end is still read.
    QTest::newRow("damaged") << QByteArray("{\\rtf1\\ansi broken.example") << "broken.example";
    QTest::newRow("not RTF") << QByteArray("www.example.com") << "";
    QTest::newRow("empty file") << QByteArray("") << "";
    QTest::newRow("no file") << QByteArray() << "";
}

// The text as the rich text box reads it from the same file, formatting or not.
void TestPageAddressFile::readsTheText()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    // QByteArray("") is empty but not null, so the "empty file" row does write a file.
    if (!content.isNull())
        QVERIFY(m_drives->writeFile(PageFile, content));

    QCOMPARE(PageAddressFile::read(PageFile), text);
    // The host's own path to the same file has to work as well as the Windows path.
    QCOMPARE(PageAddressFile::read(m_drives->hostPath(PageFile)), text);
    RichTextBox box;
    box.LoadFile(PageFile, RichTextBox::RichText);
    QCOMPARE(box.Text(), text);
}

void TestPageAddressFile::writtenBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("address") << "http://www.example.com/";
    // Braces and backslashes are RTF syntax, so they have to be escaped in the file.
    QTest::newRow("RTF characters, lines") << QStringLiteral("caf\u00e9 \u4f8b {braces} \\back\\slash\r\nsecond line");
    QTest::newRow("leading U+FEFF") << QStringLiteral("\ufeffmark");
}

// Exactly the bytes the rich text box writes for the same text.
void TestPageAddressFile::writtenBytes()
{
    QFETCH(QString, text);
    const QString boxFile = QStringLiteral("C:\\box.rtf");
    // An older page is already there, so write() has to replace it.
    QVERIFY(m_drives->writeFile(PageFile, "{\\rtf1 old.example\\par }"));
    // An empty string means success; otherwise write() returns the message.
    QCOMPARE(PageAddressFile::write(PageFile, text), QString());
    RichTextBox box;
    box.setText(text);
    QVERIFY(box.SaveFile(boxFile, RichTextBox::RichText));
    const QByteArray written = TestDrives::readFile(m_drives->hostPath(PageFile));
    // Without this, two unreadable files would compare as equal.
    QVERIFY(written.startsWith("{\\rtf"));
    QCOMPARE(written, TestDrives::readFile(m_drives->hostPath(boxFile)));
}

void TestPageAddressFile::writtenTextReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("address") << "http://www.example.com/?q=a b&c=d";
    QTest::newRow("non-ASCII") << QStringLiteral("http://b\u00fccher.example/\u4f8b");
    QTest::newRow("RTF characters") << "{\\par}";
    QTest::newRow("leading U+FEFF") << QStringLiteral("\ufeffhttp://mark.example/");
    QTest::newRow("empty") << "";
}

void TestPageAddressFile::writtenTextReadsBack()
{
    QFETCH(QString, text);
    // The old text differs from every row's, so a write() that did nothing would be noticed, even
    // in the "empty" row.
    QVERIFY(m_drives->writeFile(PageFile, "{\\rtf1 old.example\\par }"));
    QCOMPARE(PageAddressFile::write(PageFile, text), QString());
    QCOMPARE(PageAddressFile::read(PageFile), text);
    // Replaced whole, nothing left beside it.
    QCOMPARE(QDir(QFileInfo(m_drives->hostPath(PageFile)).path()).entryList(QDir::Files),
             QStringList{QStringLiteral("default.rtf")});
}

void TestPageAddressFile::unusableFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << "";
    // The device name stands as a folder within the path, not as the file's own name.
    QTest::newRow("device name") << "C:\\Program Files\\NUL\\default.rtf";
}

// Said, not written anywhere.
void TestPageAddressFile::unusableFileName()
{
    QFETCH(QString, path);
    QCOMPARE(PageAddressFile::write(path, QStringLiteral("www.example.com")),
             QStringLiteral("Not a usable file name"));
    // Reading gives no message for such a name, just an empty text.
    QCOMPARE(PageAddressFile::read(path), QString());
}

QTEST_MAIN(TestPageAddressFile)
#include "tst_pageaddressfile.moc"
