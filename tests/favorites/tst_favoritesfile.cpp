/*
 * Checks how an address is picked from the favorites file's text, how the file's bytes are decoded
 * and written, and what a failed write reports. QtTest runs init() and cleanup() around each data
 * row, so a row starts with a new drives folder that holds only the empty install folder. Tests
 * give FavoritesFile a Windows path and inspect the result through hostPath().
 */
#include "favorites/favoritesfile.h"
#include "readonlyfolder.h"
#include "testdrives.h"

#include <QDir>
#include <QtTest>

#include <memory>

// The program's favorites file: the address it gives, the bytes written, and why a write
// failed.
class TestFavoritesFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void address_data();
    void address();
    void readDecodes_data();
    void readDecodes();
    void writtenBytes_data();
    void writtenBytes();
    void failedWriteNamesTheFile();

private:
    std::unique_ptr<TestDrives> m_drives;
};

namespace {
// Ends in a backslash, so a file name can be appended directly.
const QString Folder = QStringLiteral("C:\\program files\\zarneth\\Pellisto\\");
}

void TestFavoritesFile::init()
{
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
    QVERIFY(QDir().mkpath(m_drives->hostPath(Folder)));
}

void TestFavoritesFile::cleanup() { m_drives.reset(); }

// The address is the first line that holds more than blanks, taken with its own blanks; CR, LF and
// CR LF each end a line.
void TestFavoritesFile::address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::newRow("one line") << "http://www.example.org/" << "http://www.example.org/";
    QTest::newRow("blanks kept") << "  http://www.example.org/ \t" << "  http://www.example.org/ \t";
    QTest::newRow("line breaks after") << "http://a.example/\r\n\r\n" << "http://a.example/";
    // The empty line and the line of three blanks are passed over, the tab before b.example stays,
    // and c.example is never reached.
    QTest::newRow("blank lines before") << "\r\n   \r\n\thttp://b.example/\r\nhttp://c.example/"
                                        << "\thttp://b.example/";
    // Splits into an empty line, a single blank, another empty line, the address and "next".
    QTest::newRow("lone CR and LF") << "\r \n\rhttp://d.example/\nnext" << "http://d.example/";
    QTest::newRow("only blanks") << " \r\n\t\r\n " << "";
    QTest::newRow("empty") << "" << "";
}

void TestFavoritesFile::address()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    QCOMPARE(FavoritesFile::address(text), address);
}

void TestFavoritesFile::readDecodes_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QVariant>("text");      // null: nothing read
    // The literal is split because the "c" after \xbc is a hex digit and would become part of the
    // escape. The lone LF comes back as CR LF.
    QTest::newRow("UTF-8") << QByteArray("http://b\xc3\xbc" "cher.example/\n")
                           << QVariant(QStringLiteral("http://b\u00fccher.example/\r\n"));
    QTest::newRow("byte order mark dropped") << QByteArray("\xef\xbb\xbfhttp://x.example/")
                                             << QVariant(QStringLiteral("http://x.example/"));
    // A lone E9 before a full stop is not valid UTF-8, so the whole content is read as
    // Windows-1252, where 80 is the euro sign.
    QTest::newRow("Windows-1252") << QByteArray("http://caf\xe9.example/\x80")
                                  << QVariant(QStringLiteral("http://caf\u00e9.example/\u20ac"));
    // QByteArray("") is empty but not null, so the file is created. QVariant(QString()) is valid,
    // so an empty text is expected rather than no value.
    QTest::newRow("empty file") << QByteArray("") << QVariant(QString());
    QTest::newRow("no file") << QByteArray() << QVariant();
}

void TestFavoritesFile::readDecodes()
{
    QFETCH(QByteArray, content);
    QFETCH(QVariant, text);
    const QString file = Folder + QStringLiteral("page.favorites");
    if (!content.isNull())
        QVERIFY(m_drives->writeFile(file, content));
    // The same file is read by its Windows path and by its host path, with equal results.
    for (const QString &path : {file, m_drives->hostPath(file)}) {
        const std::optional<QString> read = FavoritesFile::read(path);
        QCOMPARE(read.has_value(), text.isValid());
        if (read)
            QCOMPARE(*read, text.toString());
    }
}

void TestFavoritesFile::writtenBytes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << "http://www.example.org/a page?q=1" << QByteArray("http://www.example.org/a page?q=1");
    QTest::newRow("non-ASCII") << QStringLiteral("http://b\u00fccher.example/")
                               << QByteArray("http://b\xc3\xbc" "cher.example/");
    // Reading drops one byte order mark. Writing therefore puts an extra one before an address
    // that itself begins with U+FEFF, or the round trip would lose that character.
    QTest::newRow("leading U+FEFF") << QStringLiteral("\ufeffhttp://x.example/")
                                    << QByteArray("\xef\xbb\xbf\xef\xbb\xbfhttp://x.example/");
}

// The address alone as UTF-8, replacing the old file whole; it reads back as written.
void TestFavoritesFile::writtenBytes()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, bytes);
    const QString file = Folder + QStringLiteral("Saved page.favorites");
    // The old content is longer than each row's new bytes, so a write that did not shorten the
    // file would leave a visible tail.
    QVERIFY(m_drives->writeFile(file, "http://old.example/\r\nand a longer second line"));

    // An empty string means success; otherwise write() returns the message.
    QCOMPARE(FavoritesFile::write(file, address), QString());
    QCOMPARE(TestDrives::readFile(m_drives->hostPath(file)), bytes);
    QCOMPARE(FavoritesFile::read(file).value_or(QStringLiteral("unread")), address);
    QCOMPARE(QDir(m_drives->hostPath(Folder)).entryList(QDir::Files),
             QStringList{QStringLiteral("Saved page.favorites")});
}

// The message names the host file and the system's reason; the old file stays.
void TestFavoritesFile::failedWriteNamesTheFile()
{
    const QString file = Folder + QStringLiteral("Kept.favorites");
    QVERIFY(m_drives->writeFile(file, "http://old.example/"));
    const QString host = m_drives->hostPath(file);
    {
        // The block keeps the folder read-only just for the failing write.
        ReadOnlyFolder readOnly(m_drives->hostPath(Folder));
        if (!readOnly.isReadOnly())
            QSKIP("This system does not let a folder be made read-only");
        const QString why = FavoritesFile::write(file, QStringLiteral("http://new.example/"));
        QVERIFY2(why.startsWith(host + QStringLiteral(": ")), qPrintable(why));
        QVERIFY2(why.endsWith(QLatin1Char('.')), qPrintable(why));
    }
    QCOMPARE(TestDrives::readFile(host), QByteArray("http://old.example/"));
    // A path that cannot be used is reported as it was given, since there is no host file to name.
    QCOMPARE(FavoritesFile::write(QStringLiteral("C:\\NUL\\x.favorites"), QStringLiteral("http://a.example/")),
             QStringLiteral("C:\\NUL\\x.favorites: Not a usable file name."));
}

QTEST_MAIN(TestFavoritesFile)
#include "tst_favoritesfile.moc"
