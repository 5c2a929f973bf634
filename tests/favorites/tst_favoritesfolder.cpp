#include "favorites/favoritesfolder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// One level of the favorites folder as the Favorites menu lists it.
class TestFavoritesFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listing_data();
    void listing();
    void pathsOfEntries();
    void missingFolder();
};

void TestFavoritesFolder::initTestCase()
{
    // The order of the user's language; the test pins one so that its rows hold anywhere.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFavoritesFolder::listing_data()
{
    // What the folder holds: a name ending in "/" is a subfolder, "->" makes a link to the
    // name after it, "|" a named pipe; anything else an ordinary file.
    QTest::addColumn<QStringList>("files");
    // The listed names in order, subfolders with a "/".
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("letter case ignored")
        << QStringList {"banana.url", "Apple.url", "cherry.url"} << QStringList {"Apple", "banana", "cherry"};
    QTest::newRow("numbers by value")
        << QStringList {"Page 10.url", "Page 2.url", "page 1.url", "Page 02b.url"}
        << QStringList {"page 1", "Page 2", "Page 02b", "Page 10"};
    QTest::newRow("accents sort with their letter")
        << QStringList {"zebra.url", "Eclipse.url", QStringLiteral("\u00c9clair.url")}
        << QStringList {QStringLiteral("\u00c9clair"), "Eclipse", "zebra"};
    QTest::newRow("subfolders first")
        << QStringList {"alpha.url", "zeta/", "Mid/", "beta.url"} << QStringList {"Mid/", "zeta/", "alpha", "beta"};
    QTest::newRow("only shortcuts, any case of .url")
        << QStringList {"notes.txt", "a.url.bak", "Mixed.Url", "LOUD.URL", "url", "page.html"}
        << QStringList {"LOUD", "Mixed"};
    QTest::newRow("hidden files and folders left out")
        << QStringList {".hidden.url", ".url", ".cache/", "shown.url"} << QStringList {"shown"};
    QTest::newRow("names a menu would misread kept whole")
        << QStringList {"Tom & Jerry.url", "tab\there.url", "line\nbreak.url", "  blanks  .url"}
        << QStringList {"  blanks  ", "line\nbreak", "tab\there", "Tom & Jerry"};
    QTest::newRow("a link to a folder is a folder")
        << QStringList {"real/", "linked->real", "page.url"} << QStringList {"linked/", "real/", "page"};
    QTest::newRow("broken link and pipe listed, to say why when chosen")
        << QStringList {"gone.url->nowhere", "pipe.url|", "fine.url"} << QStringList {"fine", "gone", "pipe"};
    QTest::newRow("empty") << QStringList() << QStringList();
}

// Subfolders, then shortcuts, in the order file managers show them; other files and hidden
// ones left out.
void TestFavoritesFolder::listing()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &file : files) {
        const QString path = dir.filePath(file);
        if (file.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(path));
        } else if (file.contains(QLatin1String("->"))) {
            const QStringList parts = file.split(QStringLiteral("->"));
            QVERIFY(QFile::link(dir.filePath(parts.at(1)), dir.filePath(parts.at(0))));
        } else if (file.endsWith(u'|')) {
            QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(file.chopped(1))).constData(), 0600), 0);
        } else {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("[InternetShortcut]\r\nURL=http://example.org/\r\n");
        }
    }
    QStringList names;
    for (const FavoritesFolder::Entry &entry : FavoritesFolder::list(dir.path()))
        names << entry.name + (entry.isFolder ? QStringLiteral("/") : QString());
    QCOMPARE(names, listed);
}

// Each entry leads to its own file or folder, whatever the case of its ".url".
void TestFavoritesFolder::pathsOfEntries()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("News"))));
    QFile file(dir.filePath(QStringLiteral("Weather.URL")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QList<FavoritesFolder::Entry> entries = FavoritesFolder::list(dir.path());
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).path, dir.filePath(QStringLiteral("News")));
    QVERIFY(entries.at(0).isFolder);
    QCOMPARE(entries.at(1).path, dir.filePath(QStringLiteral("Weather.URL")));
    QVERIFY(!entries.at(1).isFolder);
}

void TestFavoritesFolder::missingFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(FavoritesFolder::list(dir.filePath(QStringLiteral("not there"))).size(), 0);
    QCOMPARE(FavoritesFolder::list(QString()).size(), 0);
}

QTEST_GUILESS_MAIN(TestFavoritesFolder)
#include "tst_favoritesfolder.moc"
