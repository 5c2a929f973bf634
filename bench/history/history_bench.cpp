// The history with 100 000 visits: how long a search takes as the History window and the
// address box run it, against the other ways SQLite could search the same text, and what
// posting a visit costs the thread that shows the windows.
#include "favorites/favoriteaddresses.h"
#include "favorites/internetshortcut.h"
#include "platform/browsinghistory.h"
#include "platform/historydatabase.h"
#include "platform/historywriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// Both times are in milliseconds and come from the same set of rounds.
struct Figures
{
    double median;
    double largest;
};

// Times each call of work on its own and sorts the times, so the middle one is the median: 21
// rounds give index 10, with ten times on either side, and an even number gives the upper of the
// two middle ones. No warm-up round is dropped, so a slow first call shows up in largest. There
// must be at least one round, as an empty list has neither a middle nor a last element.
Figures measure(int rounds, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.last()};
}

// Stored with capitals or lower case that differ from the texts searched below: "ärger" and
// "ΣΟΦΊΑ" can only match "Ärger" and "σοφία" when case is folded beyond ASCII.
const QStringList Words = {"news",    "weather", "recipe", "Ärger",  "garden",   "σοφία",  "report", "travel",
                           "music",   "library", "daily",  "market", "football", "Müller", "ticket", "forum",
                           "science", "review",  "map",    "café",   "release",  "school", "health", "book"};

QString pick(QRandomGenerator &random) { return Words.at(random.bounded(Words.size())); }
} // namespace

int main(int argc, char **argv)
{
    // Qt's SQL classes need an application object before a connection is opened.
    QCoreApplication app(argc, argv);
    const int visits = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 21;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    // A fixed seed repeats the same sequence of random numbers, which keeps runs comparable.
    QRandomGenerator random(34);

    // Filled through the writer, as the program fills it, over the last 90 days.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The LL makes the product 64 bits wide: 89 days are 7,689,600,000 ms, more than a 32-bit int
    // holds.
    const qint64 span = 89LL * 24 * 60 * 60 * 1000;
    {
        // Lives only in this block, so the filled history is closed before the same file is opened
        // again below.
        BrowsingHistory history(path);
        QElapsedTimer fill;
        fill.start();
        QList<double> postUs;
        for (int i = 0; i < visits; ++i) {
            // With 100 000 visits spread over 5000 hosts, a search for one host finds about 20.
            const QString host = QStringLiteral("site%1.example").arg(random.bounded(5000));
            // The running id gives each visit an address of its own, however often host and words
            // repeat.
            const QString url = QStringLiteral("https://%1/%2/%3?id=%4").arg(host, pick(random), pick(random)).arg(i);
            const QString title = pick(random) + QLatin1Char(' ') + pick(random) + QLatin1Char(' ') + pick(random)
                    + QStringLiteral(" – page %1").arg(i);
            QElapsedTimer post;
            post.start();
            // The visits are spread evenly, oldest first: of 100 000, visit 0 lies 89 days back,
            // visit 50 000 lies 44.5 days back, and the last about 77 seconds. Multiplying before
            // dividing keeps the steps even.
            history.writer().record(url, title, now - span + span * i / visits);
            // Only the call to record() is timed, in microseconds; making the strings is left out.
            postUs.append(post.nsecsElapsed() / 1e3);
            // The writer takes at most MaximumWaiting at once; a user makes far fewer.
            if (i % 5000 == 4999)
                history.writer().flush();
        }
        // The fill time printed next must include the visits still waiting to be written.
        history.writer().flush();
        std::sort(postUs.begin(), postUs.end());
        std::printf("filled %d visits in %.1f s\n", visits, fill.elapsed() / 1000.0);
        std::printf("posting a visit (window's thread): median %.2f us, 99th percentile %.2f us, largest %.1f us\n",
                    postUs.at(postUs.size() / 2), postUs.at(postUs.size() * 99 / 100), postUs.last());
    }

    BrowsingHistory history(path);
    history.writer().flush();
    // What a page load costs the window's thread while the writer writes.
    {
        // One sample covers two calls, as for a page whose title comes later: record() returns a
        // key at once, and retitle() names the visit by it. There is no flush inside the loop, so
        // the writer works while the posts are timed. These 2000 visits are dated after the filled
        // ones and so come first in the newest-first scans below.
        QList<double> postUs;
        for (int i = 0; i < 2000; ++i) {
            QElapsedTimer post;
            post.start();
            const qint64 key = history.writer().record(QStringLiteral("https://load.example/%1").arg(i),
                                                       QString(), now + i);
            history.writer().retitle(key, QStringLiteral("Loaded page %1").arg(i));
            postUs.append(post.nsecsElapsed() / 1e3);
        }
        history.writer().flush();
        std::sort(postUs.begin(), postUs.end());
        std::printf("a page's visit and title (window's thread, writer busy): median %.2f us, 99th percentile "
                    "%.2f us, largest %.1f us\n",
                    postUs.at(postUs.size() / 2), postUs.at(postUs.size() * 99 / 100), postUs.last());
    }

    // The other ways, on a connection of their own over the same visits: every visit read,
    // newest first, comparing the text with instr() (any letters) or LIKE (ASCII letters only).
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    // Opened after the flush, so the scans find the visits already in the file.
    other.setDatabaseName(path);
    other.open();
    // Covers a common word, other cases, one host, a single letter, two words and a page number
    // found in one title of the default fill. "zzqx" and "zq" occur nowhere in the generated text,
    // so the scans read every row for them.
    const QStringList texts = {"news", "ärger", "ΣΟΦΊΑ", "site42.example", "zzqx", "a", "zq", "release school", "page 99999"};
    std::printf("\n%-18s %7s %11s %11s %12s %11s %11s\n", "search", "found", "window", "window max", "suggestions",
                "instr scan", "LIKE scan");
    for (const QString &text : texts) {
        int found = 0;
        // The limit also caps the printed count: 2000 found means at least that many matches.
        const Figures window = measure(rounds, [&] { found = history.search(text, 2000).size(); });
        const Figures suggest = measure(rounds, [&] { history.suggestions(text, 8); });
        // The statement is prepared once, outside the timing; each round binds, runs and reads to
        // the last row. SQLite produces rows as they are asked for, so without the empty loop part
        // of the search would go untimed. Binding starts again at the first placeholder after each
        // exec().
        const auto scan = [&](const QString &statement, const QString &bound) {
            QSqlQuery query(other);
            query.prepare(statement);
            return measure(rounds, [&] {
                query.addBindValue(bound);
                query.exec();
                while (query.next()) {
                }
            });
        };
        // instr() compares exactly, so the text must be folded in the same way as the column.
        const Figures instr = scan(QStringLiteral("SELECT id, url, title, visited FROM visits WHERE instr(folded, ?) > 0 "
                                                  "ORDER BY visited DESC LIMIT 2000"),
                                   HistoryDatabase::folded(text));
        // The percent signs let the text match anywhere. No search text contains % or _, which
        // LIKE would take as wildcards.
        const Figures like = scan(QStringLiteral("SELECT id, url, title, visited FROM visits WHERE folded LIKE ? "
                                                 "ORDER BY visited DESC LIMIT 2000"),
                                  QLatin1Char('%') + HistoryDatabase::folded(text) + QLatin1Char('%'));
        std::printf("%-18s %7d %8.1f ms %8.1f ms %9.1f ms %8.1f ms %8.1f ms\n", qPrintable(text), found, window.median,
                    window.largest, suggest.median, instr.median, like.median);
    }
    // The address box reads the favorites folder each time it gets the focus.
    {
        const QString folder = dir.filePath(QStringLiteral("Favorites"));
        for (int i = 0; i < 5000; ++i) {
            // Dividing by 500 puts shortcuts 0 to 499 in folder 0 and 4500 to 4999 in folder 9.
            const QString sub = folder + QStringLiteral("/folder %1").arg(i / 500);
            QDir().mkpath(sub);
            QFile file(sub + QStringLiteral("/Shortcut %1.url").arg(i));
            if (file.open(QIODevice::WriteOnly))
                file.write(InternetShortcut::fileContent(QStringLiteral("https://site%1.example/").arg(i)));
        }
        int read = 0;
        const Figures favorites = measure(rounds, [&] { read = int(FavoriteAddresses::read(folder).size()); });
        std::printf("\nfavorites folder of 5000 shortcuts (10 subfolders): %d read on focus in %.1f ms median, "
                    "%.1f ms largest\n", read, favorites.median, favorites.largest);
    }
    // The target is only printed: slow figures do not change the exit code.
    std::printf("\nmedians of %d rounds; window: the History window's search (newest 2000 matches), "
                "suggestions: the address box's (8 addresses); target < 50 ms\n",
                rounds);
    return 0;
}
