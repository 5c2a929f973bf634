/*
 * Checks how open windows and settings survive on disk. Sessions are encoded to bytes and decoded
 * again, then written through a folder object that keeps the current file and two older copies,
 * and last through a writer that takes posted sessions. Bad input is made by cutting, changing or
 * forging those bytes, and the exact problem text is compared. A new folder object on the same
 * path stands for a new run of the program, which matters because the first successful write of a
 * run moves the older copies back. The settings tests likewise open a fresh object to see what
 * really reached the file.
 */
#include "platform/programsettings.h"
#include "platform/sessionfile.h"
#include "platform/sessionfolder.h"
#include "platform/sessionwriter.h"
#include "filesizelimit.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using SessionFile::Session;
using SessionFile::Window;

Q_DECLARE_METATYPE(Session)

namespace {
// The three windows differ in the fields they set, so a field lost in encoding shows up in the
// comparison. The second, index 1, is the active one, and the third has no address at all.
Session sampleSession(bool cleanExit = false)
{
    Window first;
    first.address = QStringLiteral("http://127.0.0.1/a");
    // The explicit length is needed because the data begins with a zero byte, which would
    // otherwise end the string at once. The 11 takes in the ten bytes written here and the
    // literal's own closing zero.
    first.history = QByteArray("\x00\x01history\xff", 11);
    first.zoom = 1.25;
    first.addressList = {QStringLiteral("http://127.0.0.1/a"), QStringLiteral("http://127.0.0.1/b")};
    first.addressText = QStringLiteral("typed but not sent");
    first.normalGeometry = QRect(10, 20, 300, 200);
    Window second;
    second.address = QStringLiteral("file:///tmp/ä page.html");
    second.maximized = true;
    second.pageCrashed = true;
    Window third;
    third.minimized = true;
    Session session;
    session.windows = {first, second, third};
    session.active = 1;
    session.cleanExit = cleanExit;
    return session;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too, so a test cannot go on with a file cut by accident.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The header's version field sits after the four magic bytes.
QByteArray withVersion(QByteArray bytes, quint32 version)
{
    // QDataStream writes the number big-endian by default, in four bytes, which replace bytes 4 to
    // 7. The digest in the header covers the payload alone, so it still matches and the version is
    // the one thing wrong.
    QByteArray field;
    QDataStream(&field, QIODevice::WriteOnly) << version;
    bytes.replace(4, 4, field);
    return bytes;
}
} // namespace

// The session file: what goes in comes out, and every damaged or foreign file is refused
// with a reason, the previous copy standing in for it.
class TestSessionFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void badFileFallsBackToPreviousCopy_data();
    void badFileFallsBackToPreviousCopy();
    void everyBadFileIsRefusedAlone_data();
    void everyBadFileIsRefusedAlone();
    void reopensAtStart_data();
    void reopensAtStart();
    void writesKeepTwoPreviousSessions();
    void fullDiskKeepsLastGoodSession();
    void writerWritesTheNewestInOrder();
    void settingsRoundTripAndBadFile_data();
    void settingsRoundTripAndBadFile();
    void settingsOfTwoPartsKeptBoth();
};

void TestSessionFile::roundTrip_data()
{
    QTest::addColumn<Session>("session");
    QTest::newRow("three windows") << sampleSession();
    QTest::newRow("clean exit") << sampleSession(true);
    QTest::newRow("no window") << Session{};
}

void TestSessionFile::roundTrip()
{
    QFETCH(Session, session);
    const SessionFile::Decoded decoded = SessionFile::decode(SessionFile::encode(session));
    // The problem is compared before the session is looked at, so a failed decode prints its
    // reason.
    QCOMPARE(decoded.problem, QString());
    QVERIFY(decoded.session);
    QVERIFY(*decoded.session == session);
}

void TestSessionFile::badFileFallsBackToPreviousCopy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    const QByteArray good = SessionFile::encode(sampleSession());
    // Nothing sets the bytes for this kind, so an empty file is written.
    QTest::newRow("empty") << "empty" << "the session file is empty";
    QTest::newRow("cut short in the header") << "cut header" << "the session file is cut short";
    QTest::newRow("cut short in the windows") << "cut payload" << "the session file is cut short";
    QTest::newRow("one byte changed") << "flipped" << "the session file is damaged";
    QTest::newRow("bytes added") << "appended" << "the session file is damaged";
    QTest::newRow("not a session file") << "foreign" << "the session file is damaged";
    QTest::newRow("future version") << "future" << "the session file was written by a newer version";
    QTest::newRow("version zero") << "zero" << "the session file is damaged";
    QTest::newRow("over 64 MiB") << "huge" << "the session file is too large";
    QTest::newRow("unreadable (a folder)") << "folder" << "the session file could not be read";
}

void TestSessionFile::badFileFallsBackToPreviousCopy()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SessionFolder folder(dir.path());
    const QByteArray good = SessionFile::encode(sampleSession());
    const QString current = folder.currentFile();
    QByteArray bad;
    // The header takes 32 bytes: three fields of four bytes and a 20-byte SHA-1. Ten bytes
    // therefore end inside the third field, while cutting seven from the end leaves the header
    // whole and the payload short.
    if (kind == QLatin1String("cut header"))
        bad = good.left(10);
    else if (kind == QLatin1String("cut payload"))
        bad = good.left(good.size() - 7);
    else if (kind == QLatin1String("flipped"))
        bad = QByteArray(good).replace(good.size() - 20, 1, "\x7f");
    else if (kind == QLatin1String("appended"))
        bad = good + "extra";
    else if (kind == QLatin1String("foreign"))
        bad = QByteArray("<html><body>not a session, but long enough</body></html>");
    else if (kind == QLatin1String("future"))
        bad = withVersion(good, SessionFile::Version + 1);
    else if (kind == QLatin1String("zero"))
        bad = withVersion(good, 0);
    // The file begins with a valid session and is one byte over the limit, so the size must be
    // what refuses it.
    if (kind == QLatin1String("huge")) {
        QFile file(current);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(good) == good.size());
        QVERIFY(file.resize(SessionFile::MaximumSize + 1)); // sparse: costs no disk
    } else if (kind == QLatin1String("folder")) {
        // A folder in the file's place exists but cannot be opened as a file, which tells "could
        // not be read" from a missing file.
        QVERIFY(QDir().mkpath(current));
    } else {
        QVERIFY(writeBytes(current, bad));
    }

    // Alone, the bad file gives no session and says why.
    SessionFolder::Reading alone = folder.read();
    QVERIFY(!alone.session);
    QCOMPARE(alone.problem, problem);

    // With the session of the run before beside it, that one comes back instead.
    Session previous = sampleSession(true);
    // Two windows and a clean exit set this copy apart from the three-window session the bad file
    // was made from, so the comparison below shows which file was used.
    previous.windows.removeLast();
    QVERIFY(writeBytes(folder.previousFile(1), SessionFile::encode(previous)));
    const SessionFolder::Reading reading = folder.read();
    // The problem is still reported when an older copy was found, so the caller can tell the user
    // about it.
    QCOMPARE(reading.problem, problem);
    QVERIFY(reading.fromPrevious);
    QVERIFY(reading.session);
    QVERIFY(*reading.session == previous);
}

void TestSessionFile::everyBadFileIsRefusedAlone_data()
{
    // Damage a digest cannot see: a payload that lies about its own contents.
    QTest::addColumn<QByteArray>("payload");
    // Runs the given writer on a fresh stream and returns its bytes. The stream version is fixed
    // so that the payload does not change with the Qt release.
    auto stream = [](auto write) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        write(out);
        return bytes;
    };
    // The payload starts with one byte of flag, the index of the active window and the number of
    // windows. Here index 3 is claimed with no windows, while -1 in the rows below means no active
    // window.
    QTest::newRow("active window past the end")
        << stream([](QDataStream &out) { out << quint8(0) << qint32(3) << quint32(0); });
    QTest::newRow("more windows than held")
        << stream([](QDataStream &out) { out << quint8(0) << qint32(-1) << quint32(2); });
    // A decoder that reserved room for the claimed count before reading would ask for a huge
    // amount of memory here.
    QTest::newRow("a billion windows")
        << stream([](QDataStream &out) { out << quint8(0) << qint32(-1) << quint32(1000000000); });
    // One window is claimed, and its first string gives a length of nearly 2 GiB with no bytes
    // after it.
    QTest::newRow("string longer than the file")
        << stream([](QDataStream &out) { out << quint8(0) << qint32(-1) << quint32(1) << quint32(0x7ffffff0); });
}

void TestSessionFile::everyBadFileIsRefusedAlone()
{
    QFETCH(QByteArray, payload);
    // A header that matches the payload, as a program with a fault would write it.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The header's order is magic, version, payload length, digest. With length and digest both
    // right, decoding gets as far as the payload's own contents.
    out << quint32(0x50534553) << SessionFile::Version << quint32(payload.size());
    const QByteArray sum = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    // Raw writing matters: the << operator would put a length before the 20 bytes and shift what
    // follows.
    out.writeRawData(sum.constData(), int(sum.size()));
    bytes += payload;
    const SessionFile::Decoded decoded = SessionFile::decode(bytes);
    QVERIFY(!decoded.session);
    QCOMPARE(decoded.problem, QStringLiteral("the session file is damaged"));
}

void TestSessionFile::reopensAtStart_data()
{
    QTest::addColumn<bool>("cleanExit");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("reopens");
    QTest::newRow("unclean end") << false << true << false << true;
    QTest::newRow("unclean end, option on") << false << true << true << true;
    QTest::newRow("clean exit") << true << true << false << false;
    QTest::newRow("clean exit, option on") << true << true << true << true;
    // The option is on and the end was unclean, yet with no window there is nothing to reopen.
    QTest::newRow("unclean end with no window") << false << false << true << false;
}

void TestSessionFile::reopensAtStart()
{
    QFETCH(bool, cleanExit);
    QFETCH(bool, windows);
    QFETCH(bool, option);
    QFETCH(bool, reopens);
    Session session = sampleSession(cleanExit);
    if (!windows) {
        session.windows.clear();
        // Index 1 would point past the empty list, so it goes back to -1.
        session.active = -1;
    }
    QCOMPARE(SessionFile::reopensAtStart(session, option), reopens);
}

void TestSessionFile::writesKeepTwoPreviousSessions()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neither folder of this path exists yet, so the first write has to make them.
    const QString path = dir.filePath(QStringLiteral("state/pellisto"));
    // The number of windows serves as a label that tells later which write a file came from.
    auto sessionWith = [](int windows) {
        Session session;
        session.windows.resize(windows);
        return SessionFile::encode(session);
    };
    // Four runs, the last of them writing twice.
    for (int run = 1; run <= 4; ++run) {
        // Run 2 moves session 1 back, run 3 moves 2 and 1, and run 4 moves 3 and 2 while 1 drops
        // out. The second write of run 4 replaces 4 by 40 without moving anything, so the files
        // end as 40, 3 and 2.
        SessionFolder folder(path);
        QCOMPARE(folder.write(sessionWith(run)), QString());
        if (run == 4)
            QCOMPARE(folder.write(sessionWith(40)), QString());
    }
    SessionFolder folder(path);
    auto windowsIn = [](const QString &file) {
        QFile in(file);
        // -1 marks a file that cannot be opened or decoded, since 0 would be a valid number of
        // windows.
        if (!in.open(QIODevice::ReadOnly))
            return -1;
        const SessionFile::Decoded decoded = SessionFile::decode(in.readAll());
        return decoded.session ? int(decoded.session->windows.size()) : -1;
    };
    QCOMPARE(windowsIn(folder.currentFile()), 40);
    QCOMPARE(windowsIn(folder.previousFile(1)), 3);
    QCOMPARE(windowsIn(folder.previousFile(2)), 2);
    QCOMPARE(QDir(path).entryList(QDir::Files).size(), 3);
}

void TestSessionFile::fullDiskKeepsLastGoodSession()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray good = SessionFile::encode(sampleSession());
    Session large = sampleSession();
    // The history alone is 200000 bytes, twice the limit set below, so this write has to fail
    // partway.
    large.windows.first().history = QByteArray(200000, 'h');
    const QByteArray tooLarge = SessionFile::encode(large);
    {
        // This object is gone before the next is made, so the write below is again the first of a
        // run.
        SessionFolder earlierRun(dir.path());
        QCOMPARE(earlierRun.write(good), QString());
    }
    SessionFolder folder(dir.path());
    {
        FileSizeLimit limit(100000);
        QVERIFY(limit.isValid());
        // The first write of a run, which would move the copies back, and a later one.
        QVERIFY(!folder.write(tooLarge).isEmpty());
        QVERIFY(folder.read().session.value_or(Session{}) == sampleSession());
        // A copy here would mean that the files were moved before the new one was known to be
        // complete.
        QVERIFY(!QFile::exists(folder.previousFile(1)));
    }
    // After this write has succeeded, the next failure meets a run that has already moved its
    // copies.
    QCOMPARE(folder.write(good), QString());
    {
        FileSizeLimit limit(100000);
        QVERIFY(!folder.write(tooLarge).isEmpty());
    }
    const SessionFolder::Reading reading = folder.read();
    // The session must come from the current file itself, not from the copy behind it.
    QVERIFY(reading.session && !reading.fromPrevious);
    QVERIFY(*reading.session == sampleSession());
}

void TestSessionFile::writerWritesTheNewestInOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SessionFolder folder(dir.path());
    {
        SessionWriter writer(folder);
        // Posts may come faster than the disk takes them. The test asks that the last one, with 50
        // windows, is what stays, and leaves open whether those between are written.
        for (int windows = 1; windows <= 50; ++windows) {
            Session session;
            session.windows.resize(windows);
            writer.post(session);
        }
        // The failure text and the file say something final once the posted work is done.
        writer.waitForDone();
        QCOMPARE(writer.lastFailure(), QString());
    }
    const SessionFolder::Reading reading = folder.read();
    QVERIFY(reading.session);
    QCOMPARE(reading.session->windows.size(), 50);
}

void TestSessionFile::settingsRoundTripAndBadFile_data()
{
    // A file that is not ours counts as no file (and is replaced at the first change).
    QTest::addColumn<QByteArray>("existing");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("reopen=true\n");
    QTest::newRow("JSON but no object") << QByteArray("[1, 2]");
    // The stored true must not be taken over from a version that is not understood: the first read
    // below expects false.
    QTest::newRow("future version") << QByteArray(R"({"version": 99, "settings": {"reopen": true}})");
    QTest::newRow("too large") << QByteArray(2 * 1024 * 1024, ' ');
    QTest::newRow("ours, other keys kept") << QByteArray(R"({"version": 1, "settings": {"other": 3}})");
}

void TestSessionFile::settingsRoundTripAndBadFile()
{
    QFETCH(QByteArray, existing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config/pellisto/settings.json"));
    // An empty array means that no file is made, and its folder is missing as well, so setValue
    // must create both.
    if (!existing.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(writeBytes(path, existing));
    }
    {
        ProgramSettings settings(path);
        // Asking with both defaults shows that the key is absent: the answer follows the default
        // each time.
        QCOMPARE(settings.boolValue(QStringLiteral("reopen"), false), false);
        QCOMPARE(settings.boolValue(QStringLiteral("reopen"), true), true);
        QCOMPARE(settings.setValue(QStringLiteral("reopen"), true), QString());
    }
    ProgramSettings again(path);
    QCOMPARE(again.boolValue(QStringLiteral("reopen"), false), true);
    if (existing.contains("other"))
        QCOMPARE(again.value(QStringLiteral("other")).toInt(), 3);
}

void TestSessionFile::settingsOfTwoPartsKeptBoth()
{
    // Two parts of the program, each with its own settings object on the same file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config/pellisto/settings.json"));
    ProgramSettings windows(path);
    ProgramSettings speech(path);
    QCOMPARE(windows.setValue(QStringLiteral("reopen"), true), QString());
    QCOMPARE(speech.setValue(QStringLiteral("rate"), 0.5), QString());
    // The first object read the file before "rate" was written. Saving its old picture would lose
    // that key, so a write has to start from what the file holds now.
    QCOMPARE(windows.setValue(QStringLiteral("other"), 3), QString());
    ProgramSettings again(path);
    QCOMPARE(again.boolValue(QStringLiteral("reopen"), false), true);
    QCOMPARE(again.value(QStringLiteral("rate")).toDouble(), 0.5);
    QCOMPARE(again.value(QStringLiteral("other")).toInt(), 3);
    // Each sees what the other wrote once it writes itself.
    QCOMPARE(windows.value(QStringLiteral("rate")).toDouble(), 0.5);
}

QTEST_GUILESS_MAIN(TestSessionFile)
#include "tst_sessionfile.moc"
