/*
 * Checks HistoryStream::withoutFormData against serialised back/forward histories built in memory.
 * history() turns a list of entries into bytes; the sentFormsLeave rows pair such an input with
 * the bytes that must come out, and the notAHistory rows hold input that must give an empty
 * result. Whole byte arrays are compared, so the entries kept, their count and the current index
 * must all match exactly.
 */
#include "components/webengine/historystream.h"

#include <QDataStream>
#include <QIODevice>
#include <QUrl>
#include <QtTest>

namespace {
struct Entry
{
    QUrl address;
    QString title;
    QByteArray pageState;
    bool postData;
};

// A history as the engine writes it, with fixed values where the test does not look.
QByteArray history(int version, const QList<Entry> &entries, int current)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The header is three ints: version, entry count, index of the current entry. The cast matters
    // because size() is wider than int on 64-bit Qt 6 and would shift every field after it.
    out << version << int(entries.size()) << current;
    for (const Entry &entry : entries) {
        out << entry.address << entry.title << entry.pageState << qint32(1) << entry.postData
            << QUrl(QStringLiteral("https://example.com/from")) << qint32(2) << entry.address << false
            << qint64(13300000000000000) << 200;
        // Only from version 4 does an entry end with an icon address; a version 3 entry stops one
        // field earlier.
        if (version >= 4)
            out << QUrl(QStringLiteral("https://example.com/favicon.ico"));
    }
    return bytes;
}

const QByteArray Secret = "user=alice&pass=s3cret-pw";
} // namespace

// What of a window's back/forward history goes to disk: its pages, never a form that was
// sent.
class TestHistoryStream : public QObject
{
    Q_OBJECT
private slots:
    void sentFormsLeave_data();
    void sentFormsLeave();
    void notAHistory_data();
    void notAHistory();
};

void TestHistoryStream::sentFormsLeave_data()
{
    const Entry login{QUrl(QStringLiteral("https://example.com/login")), QStringLiteral("Sign in"), "scroll", false};
    // The only entry with postData set. Its page state carries Secret, so a result that still held
    // this entry's state would fail the last check in sentFormsLeave().
    const Entry inbox{QUrl(QStringLiteral("https://example.com/inbox")), QStringLiteral("Inbox"), "body:" + Secret, true};
    const Entry news{QUrl(QStringLiteral("https://example.com/news")), QStringLiteral("News"), "scroll", false};
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("kept");
    for (int version : {3, 4}) {
        const QByteArray v = " (version " + QByteArray::number(version) + ")";
        QTest::newRow("no form sent" + v) << history(version, {login, news}, 1) << history(version, {login, news}, 1);
        // Back from the news goes to the sign-in page.
        QTest::newRow("a form sent before the page shown" + v)
                << history(version, {login, inbox, news}, 2) << history(version, {login, news}, 1);
        // The index has to follow the entries that stay: with inbox dropped, index 2 becomes 1 in
        // the row above, while index 0 here lies before the gap and does not move.
        QTest::newRow("a form sent after the page shown" + v)
                << history(version, {login, inbox, news}, 0) << history(version, {login, news}, 0);
        // The window comes back by its address alone.
        QTest::newRow("the page shown answered a form" + v)
                << history(version, {login, inbox}, 1) << QByteArray();
    }
}

void TestHistoryStream::sentFormsLeave()
{
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, kept);
    const QByteArray result = HistoryStream::withoutFormData(state);
    QCOMPARE(result, kept);
    QVERIFY(!result.contains("s3cret"));
}

void TestHistoryStream::notAHistory_data()
{
    const QList<Entry> one{{QUrl(QStringLiteral("https://example.com/")), QStringLiteral("Home"), "state", false}};
    const QByteArray good = history(4, one, 0);
    QTest::addColumn<QByteArray>("state");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("version 2") << history(2, one, 0);
    QTest::newRow("version 5") << history(5, one, 0);
    // The last field of a version 4 entry is the icon address, so this cut falls inside it.
    QTest::newRow("cut short") << good.left(good.size() - 3);
    QTest::newRow("more after the entries") << good + "x";
    QByteArray huge;
    QDataStream out(&huge, QIODevice::WriteOnly);
    // Twelve bytes of header claim two billion entries, so code that reserved room by the count
    // alone would ask for a huge amount of memory.
    out << 4 << 2000000000 << 0;
    QTest::newRow("a count no history has") << huge;
    QTest::newRow("the page shown is none of them") << history(4, one, 1);
}

void TestHistoryStream::notAHistory()
{
    QFETCH(QByteArray, state);
    QCOMPARE(HistoryStream::withoutFormData(state), QByteArray());
}

QTEST_GUILESS_MAIN(TestHistoryStream)
#include "tst_historystream.moc"
