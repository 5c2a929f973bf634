/*
 * Checks how drive addresses such as C:\x become host paths and file URLs below a drives folder.
 * Before each test or table row, init() builds a fresh drives folder with known names in mixed
 * case, and the tables state results relative to it. The tests cover where the drives folder lies,
 * the mapping of paths, the recognition of drive addresses and their conversion to URLs. A
 * separate table of climbing addresses accepts any result that is empty, invalid or still inside
 * drive C, because there only the boundary counts.
 */
#include "platform/drivemapping.h"
#include "testdrives.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Paths in the tables are relative to the drives root ("@/" stands for it), so the rows
// read the same whatever temporary folder the test gets.
class TestDriveMapping : public QObject
{
    Q_OBJECT

private:
    // Drops the "@" but keeps the slash after it: "@/c/x" becomes the root followed by "/c/x".
    // Other values, such as an empty result or "docs\a.htm", pass through unchanged.
    QString expand(const QString &expected) const
    {
        return expected.startsWith(QLatin1String("@/")) ? m_drives->root() + expected.mid(1) : expected;
    }

    // Compares text only, after cleanPath has resolved the ".." parts, so the path need not exist
    // and links are not followed. The slash added to root matters: without it "/r/cd" would count
    // as inside "/r/c". The root itself must come in clean and without a final slash.
    static bool isInside(const QString &path, const QString &root)
    {
        const QString clean = QDir::cleanPath(path);
        return clean == root || clean.startsWith(root + QLatin1Char('/'));
    }

    // Lives for one test or table row: init() makes it and cleanup() drops it. expand() uses it,
    // so it must not be called outside that span.
    std::unique_ptr<TestDrives> m_drives;

private slots:
    // Runs before every table row too, so files and links made by one row or test cannot change
    // the matching in the next. The mapping must use this new root afterwards, although
    // drivesRoot() changes both environment variables and does not put them back itself.
    void init()
    {
        m_drives = std::make_unique<TestDrives>();
        QVERIFY(m_drives->isValid());
        // Existing folders with a case of their own, for the matching rows.
        QVERIFY(QDir().mkpath(m_drives->root() + QStringLiteral("/c/Program Files/Zarneth/Pellisto")));
        // The two parts differ in case, so rows asking for "windows" or "SYSTEM32" show that each
        // part gets its own spelling from the disk.
        QVERIFY(QDir().mkpath(m_drives->root() + QStringLiteral("/c/WINDOWS/system32")));
        QVERIFY(m_drives->writeFile(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\Help.HTM"), "x"));
    }
    void cleanup() { m_drives.reset(); }

    // An empty cell in the first two columns means that the variable is not set.
    void drivesRoot_data()
    {
        QTest::addColumn<QByteArray>("drives");
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QString>("expected"); // "~" stands for the home folder
        QTest::newRow("drives variable wins") << QByteArray("/srv/d") << QByteArray("/x") << "/srv/d";
        QTest::newRow("drives variable cleaned") << QByteArray("/srv/d/") << QByteArray() << "/srv/d";
        QTest::newRow("data home") << QByteArray() << QByteArray("/x/share") << "/x/share/pellisto/drives";
        QTest::newRow("neither: XDG default") << QByteArray() << QByteArray() << "~/.local/share/pellisto/drives";
        QTest::newRow("relative data home ignored") << QByteArray() << QByteArray("rel") << "~/.local/share/pellisto/drives";
        // Bytes that are not UTF-8 cannot name the folder they name: refused, never a look-alike.
        QTest::newRow("drives variable not UTF-8") << QByteArray("/srv/d\xff\xfe") << QByteArray("/x")
                                                   << "/x/pellisto/drives";
        // The byte c3 opens a two-byte UTF-8 sequence, but "(" cannot continue it, so the value is
        // invalid and the default below the home folder is used.
        QTest::newRow("data home not UTF-8") << QByteArray() << QByteArray("/x/\xc3(") << "~/.local/share/pellisto/drives";
        // The bytes e1 ba bf are the UTF-8 form of U+1EBF. The "n" after them is no hex digit, so
        // it ends the last escape and stays a letter.
        QTest::newRow("drives variable UTF-8") << QByteArray("/srv/Ti\xe1\xba\xbfng") << QByteArray()
                                               << QStringLiteral("/srv/Ti\u1ebfng");
    }
    void drivesRoot()
    {
        QFETCH(QByteArray, drives);
        QFETCH(QByteArray, dataHome);
        QFETCH(QString, expected);
        if (drives.isEmpty())
            qunsetenv("PELLISTO_DRIVES");
        else
            qputenv("PELLISTO_DRIVES", drives);
        if (dataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome);
        // The home folder is filled in at run time, since it differs between accounts.
        expected.replace(QLatin1Char('~'), QDir::homePath());
        QCOMPARE(DriveMapping::drivesRoot(), expected);
    }

    // Three kinds of result appear here: a path below the drives root, the input unchanged when it
    // is no drive path, and an empty string when it is a drive path that is refused.
    void toHostPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("drive root") << "C:\\" << "@/c/";
        QTest::newRow("bare drive") << "C:" << "@/c/";
        QTest::newRow("lower-case letter") << "c:\\" << "@/c/";
        QTest::newRow("install folder, trailing separator kept")
            << "C:\\Program Files\\Zarneth\\Pellisto\\" << "@/c/Program Files/Zarneth/Pellisto/";
        QTest::newRow("existing case wins") << "c:\\program files\\zarneth\\pellisto\\help.htm"
                                            << "@/c/Program Files/Zarneth/Pellisto/Help.HTM";
        QTest::newRow("forward slashes") << "C:/windows/SYSTEM32" << "@/c/WINDOWS/system32";
        QTest::newRow("mixed separators") << "C:\\windows/system32\\x.exe" << "@/c/WINDOWS/system32/x.exe";
        QTest::newRow("doubled separators") << "C:\\\\windows//system32" << "@/c/WINDOWS/system32";
        QTest::newRow("missing part keeps its spelling")
            << "c:\\program files\\zarneth\\Druvik\\url.txt" << "@/c/Program Files/Zarneth/Druvik/url.txt";
        // Nothing can be matched below a folder that does not exist, so the rest of the path keeps
        // the spelling it came with.
        QTest::newRow("below a missing part") << "C:\\Nope\\WINDOWS" << "@/c/Nope/WINDOWS";
        QTest::newRow("dot ignored") << "C:\\.\\windows\\.\\system32" << "@/c/WINDOWS/system32";
        QTest::newRow("dot-dot inside") << "C:\\windows\\..\\program files" << "@/c/Program Files";
        // Surplus ".." parts stop at the drive root instead of making the path fail.
        QTest::newRow("dot-dot at root") << "C:\\..\\..\\windows" << "@/c/WINDOWS";
        QTest::newRow("dot-dot to root") << "C:\\windows\\.." << "@/c/";
        // Blanks and dots are stripped from the end of a part in any mixture: "windows. ." becomes
        // "windows" before it is matched.
        QTest::newRow("trailing blanks and dots") << "C:\\windows. .\\system32 " << "@/c/WINDOWS/system32";
        QTest::newRow("other drive") << "D:\\Winnt\\system32\\Control.exe" << "@/d/Winnt/system32/Control.exe";
        QTest::newRow("upper-case other drive") << "E:\\" << "@/e/";
        QTest::newRow("longest component") << "C:\\" + QString(255, QLatin1Char('a')) << "@/c/" + QString(255, QLatin1Char('a'));
        QTest::newRow("non-ASCII name") << "C:\\Tiếng Việt" << "@/c/Tiếng Việt";
        QTest::newRow("host path") << "/home/user/a b.html" << "/home/user/a b.html";
        QTest::newRow("relative host path") << "docs\\a.htm" << "docs\\a.htm";
        QTest::newRow("letter without colon") << "C\\windows" << "C\\windows";
        // Without a separator after the colon this is treated as a host name and left alone, while
        // "C:" by itself is the drive root.
        QTest::newRow("colon, no separator") << "C:windows" << "C:windows";
        QTest::newRow("URL is no drive path") << "http://c:/x" << "http://c:/x";

        QTest::newRow("empty") << "" << "";
        QTest::newRow("device name") << "C:\\NUL" << "";
        QTest::newRow("device name any case") << "C:\\windows\\con" << "";
        // A device name is refused with an extension, with a trailing dot, in any case and in the
        // middle of a path, not just as the last bare part.
        QTest::newRow("device name with extension") << "C:\\aux.txt" << "";
        QTest::newRow("device name, trailing dot") << "C:\\COM1." << "";
        QTest::newRow("device name inside") << "C:\\LPT9\\x" << "";
        QTest::newRow("overlong component") << "C:\\" + QString(256, QLatin1Char('a')) << "";
        // The limit is 255 bytes, not characters: é takes two bytes in UTF-8, so 128 of them make
        // 256 and are refused, while 255 letters "a" are accepted above.
        QTest::newRow("overlong in bytes") << "C:\\" + QString(128, QChar(0x00e9)) << "";
        // Stripping the trailing dots would leave nothing of this part. Only "." and ".." have a
        // meaning of their own.
        QTest::newRow("only dots") << "C:\\...\\x" << "";
        QTest::newRow("only a blank") << "C:\\ \\x" << "";
        QTest::newRow("colon in a name") << "C:\\a:b" << "";
        QTest::newRow("wildcard") << "C:\\*.url" << "";
        // The NUL is joined on as a QChar, because a plain C string would end at it and the row
        // would test "C:\a" instead.
        QTest::newRow("control character") << QStringLiteral("C:\\a") + QChar(0) + QStringLiteral("b") << "";
    }
    void toHostPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(DriveMapping::toHostPath(path), expand(expected));
    }

    // Needs a file system that tells case apart, as both folders must exist side by side. For
    // "data" neither spelling is exact, and "DATA" sorts before "Data" because upper-case letters
    // have the lower codes.
    void firstMatchWhenSeveralCases()
    {
        QVERIFY(QDir().mkpath(m_drives->root() + QStringLiteral("/c/Data")));
        QVERIFY(QDir().mkpath(m_drives->root() + QStringLiteral("/c/DATA")));
        // The exact spelling when it exists, else the first in name order.
        QCOMPARE(DriveMapping::toHostPath(QStringLiteral("C:\\Data")), m_drives->root() + QStringLiteral("/c/Data"));
        QCOMPARE(DriveMapping::toHostPath(QStringLiteral("C:\\data")), m_drives->root() + QStringLiteral("/c/DATA"));
    }

    // The rows give no expected path, since refusing an address and keeping it inside the drive
    // are both right.
    void neverOutsideTheDrive_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("climb") << "C:\\..\\..\\..\\etc\\passwd";
        QTest::newRow("climb, forward") << "C:/../../etc/passwd";
        QTest::newRow("climb after descent") << "C:\\windows\\..\\..\\..\\x";
        QTest::newRow("climb to other drive") << "C:\\..\\d\\x";
        QTest::newRow("dots and blanks") << "C:\\.. \\..\\x";
        QTest::newRow("dot-dot with dot") << "C:\\..\\.\\..\\x";
        QTest::newRow("URL climb") << "file:///C:/../../../etc/passwd";
        QTest::newRow("percent-encoded dot-dot") << "file:///C:/%2e%2e/%2E%2E/etc/passwd";
        // %2f decodes to a slash and %5c to a backslash, so the climb appears only after decoding.
        // Parts split before decoding would hide it in a single name.
        QTest::newRow("percent-encoded separator") << "file:///C:/..%2f..%5c..%2fetc";
        QTest::newRow("backslash URL climb") << "file://C:\\..\\..\\etc";
        // %25 is the percent sign: one decoding gives "%2e%2e", a plain name, and only a second
        // one would turn it into "..".
        QTest::newRow("double-encoded") << "file:///C:/%252e%252e/x";
        QTest::newRow("absolute host path inside") << "C:\\/etc/passwd";
        QTest::newRow("host root after the drive") << "C://etc/passwd";
        QTest::newRow("second drive inside") << "C:\\D:\\..\\..\\x";
        QTest::newRow("UNC-like") << "C:\\\\server\\share\\..\\..\\x";
        QTest::newRow("device prefix") << "C:\\\\?\\C:\\..\\..";
        QTest::newRow("NUL between climbs") << QStringLiteral("C:\\..") + QChar(0) + QStringLiteral("\\..\\etc");
        QTest::newRow("percent dot-dot in a plain path") << "C:\\%2e%2e\\%2e%2e\\etc";
        QTest::newRow("device name then climb") << "C:\\CoN\\..\\..\\x";
        QTest::newRow("URL with NUL") << "file:///C:/..%00/../etc";
        QTest::newRow("URL host part") << "file://C:/../../etc";
    }
    void neverOutsideTheDrive()
    {
        QFETCH(QString, address);
        // The boundary is drive C, not the drives folder, so "C:\..\d\x" would fail here if it
        // ended up in drive d.
        const QString driveRoot = m_drives->root() + QStringLiteral("/c");
        // toHostPath() returns text that is no drive path unchanged, so a "file:" address would
        // come back as itself and fail the check. Those rows go through the URL function alone.
        if (!address.startsWith(QLatin1String("file:"))) {
            const QString host = DriveMapping::toHostPath(address);
            QVERIFY2(host.isEmpty() || isInside(host, driveRoot), qPrintable(host));
        }
        const QUrl url = DriveMapping::driveAddressToUrl(address);
        // toLocalFile() gives the decoded path, so a ".." still encoded in the URL is seen by
        // isInside().
        QVERIFY2(!url.isValid() || isInside(url.toLocalFile(), driveRoot), qPrintable(url.toString()));
    }

    // A link the user made inside the drives folder is theirs: it is followed.
    void userLinkFollowed()
    {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString link = m_drives->root() + QStringLiteral("/c/Shared");
        QVERIFY(QFile::link(outside.path(), link));
        const QString host = DriveMapping::toHostPath(QStringLiteral("C:\\shared\\page.htm"));
        // The result names the link, not the folder it points to. "shared" still takes the link's
        // spelling "Shared", and the page need not exist yet.
        QCOMPARE(host, link + QStringLiteral("/page.htm"));
        QFile file(host);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        // Writing through the mapped path must reach the folder outside, which shows that the link
        // really is followed.
        QVERIFY(QFileInfo::exists(outside.path() + QStringLiteral("/page.htm")));
    }

    void isDriveAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("expected");
        QTest::newRow("backslashes") << "C:\\Program Files\\x.htm" << true;
        QTest::newRow("slashes") << "c:/x.htm" << true;
        QTest::newRow("file two slashes") << "file://C:\\Program Files\\Zarneth\\Pellisto\\help.htm" << true;
        QTest::newRow("file three slashes") << "file:///C:/x.htm" << true;
        QTest::newRow("FILE upper case") << "FILE:///d:/x" << true;
        QTest::newRow("http") << "http://www.example.com/" << false;
        QTest::newRow("host file URL") << "file:///home/x.htm" << false;
        QTest::newRow("host path") << "/home/x.htm" << false;
        QTest::newRow("word") << "pellisto" << false;
        QTest::newRow("colon, no separator") << "c:x" << false;
        QTest::newRow("two letters") << "cd:\\x" << false;
        QTest::newRow("mailto") << "mailto:a@b" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isDriveAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, expected);
        QCOMPARE(DriveMapping::isDriveAddress(address), expected);
    }

    void driveAddressToUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path"); // "" for an invalid URL
        QTest::addColumn<QString>("queryAndFragment"); // "query|fragment", or the fragment alone
        QTest::newRow("help page as the program names it")
            << "file://C:\\Program Files\\Zarneth\\Pellisto\\help.htm" << "@/c/Program Files/Zarneth/Pellisto/Help.HTM" << "";
        QTest::newRow("plain path") << "C:\\Program Files\\Zarneth\\Pellisto\\help.htm"
                                    << "@/c/Program Files/Zarneth/Pellisto/Help.HTM" << "";
        QTest::newRow("percent-encoded URL") << "file:///C:/Program%20Files/Zarneth/Pellisto/help.htm"
                                             << "@/c/Program Files/Zarneth/Pellisto/Help.HTM" << "";
        QTest::newRow("fragment") << "file:///c:/program%20files/zarneth/pellisto/help.htm#menus"
                                  << "@/c/Program Files/Zarneth/Pellisto/Help.HTM" << "menus";
        QTest::newRow("query and fragment") << "file:///C:/program%20files/zarneth/pellisto/help.htm?a=1#b"
                                            << "@/c/Program Files/Zarneth/Pellisto/Help.HTM" << "a=1|b";
        // A plain path is not percent-decoded: "%20" stays three characters of the file name,
        // while in the "file:" rows it stands for a blank.
        QTest::newRow("percent sign in a plain path") << "C:\\100%20.htm" << "@/c/100%20.htm" << "";
        QTest::newRow("missing file") << "file:///C:/nothing.htm" << "@/c/nothing.htm" << "";
        QTest::newRow("other drive") << "file:///E:/x.htm" << "@/e/x.htm" << "";
        // %4e is "N", so the name becomes "NUL" once decoded. Device names must therefore be
        // checked after decoding, not before.
        QTest::newRow("encoded device name") << "file:///C:/%4eUL" << "" << "";
        QTest::newRow("encoded NUL character") << "file:///C:/a%00b" << "" << "";
        QTest::newRow("device name") << "C:\\con" << "" << "";
        QTest::newRow("web address") << "http://www.example.com/" << "" << "";
        QTest::newRow("host file URL") << "file:///tmp/x.htm" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void driveAddressToUrl()
    {
        QFETCH(QString, address);
        QFETCH(QString, path);
        QFETCH(QString, queryAndFragment);
        const QUrl url = DriveMapping::driveAddressToUrl(address);
        // An empty path marks a refused address. The test ends here, as such a URL has no path,
        // query or fragment to compare.
        if (path.isEmpty()) {
            QVERIFY2(!url.isValid() || url.isEmpty(), qPrintable(url.toString()));
            return;
        }
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), expand(path));
        // Takes all but the last field as the query and the last as the fragment: "a=1|b" gives
        // "a=1" and "b". A lone "menus" has no field before the last, so the query is expected to
        // be empty.
        const QString query = queryAndFragment.section(QLatin1Char('|'), 0, -2);
        QCOMPARE(url.query(), query);
        QCOMPARE(url.fragment(), queryAndFragment.section(QLatin1Char('|'), -1));
    }
};

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestDriveMapping)
#include "tst_drivemapping.moc"
