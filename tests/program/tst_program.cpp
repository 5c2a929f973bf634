#include "loopbackhttpserver.h"
#include "testdrives.h"

#include "platform/browsinghistory.h"
#include "platform/historydatabase.h"
#include "platform/sessionfolder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <memory>
#include <QTest>

namespace {
// The start page tells the server when it has loaded, so the test sees the page itself
// arrive in the program, not just its request.
const QByteArray StartPage =
    "<!DOCTYPE html><html><head><title>Start</title></head>"
    "<body onload=\"fetch('/loaded')\"><p>Start page</p></body></html>";

// A page that tells the server when it has loaded, as the start page does.
QByteArray reportingPage(const QByteArray &title, const QByteArray &report)
{
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head>"
           "<body onload=\"fetch('" + report + "')\"><p>" + title + "</p></body></html>";
}

QString programPath() { return QStringLiteral(PELLISTO_BINARY_DIR "/bin/pellisto"); }

// The user the engine keeps its sandbox for when the test runs as root (it cannot run
// for root); 65534 is "nobody" on Debian.
constexpr uid_t OrdinaryUser = 65534;
constexpr gid_t OrdinaryGroup = 65534;

bool giveToOrdinaryUser(const QString &folder)
{
    if (::chown(QFile::encodeName(folder).constData(), OrdinaryUser, OrdinaryGroup) != 0)
        return false;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (::lchown(QFile::encodeName(it.next()).constData(), OrdinaryUser, OrdinaryGroup) != 0)
            return false;
    }
    return true;
}

// A loopback port nothing listens on now.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    return probe.serverPort();
}

// Whether a socket of this machine listens on the port (the kernel's TCP tables).
bool somethingListensOn(quint16 port)
{
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // "sl local_address rem_address st ...": address as HEX:PORT, state 0A is LISTEN.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 4 || fields.at(3) != "0A")
                continue;
            const QByteArray local = fields.at(1);
            if (local.mid(local.lastIndexOf(':') + 1).toUInt(nullptr, 16) == port)
                return true;
        }
    }
    return false;
}

// The page processes started below pid. The engine's zygotes start them: a zygote is a
// child of the program, in the sandbox with a namespace init of its own between, and
// forks each page process, which starts none itself. So: every process two or more
// levels below the program that has no children.
QList<qint64> pageProcesses(qint64 pid)
{
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            children[rest.at(1).toLongLong()] << child;
    }
    QList<qint64> found;
    QList<QPair<qint64, int>> next{{pid, 0}};
    while (!next.isEmpty()) {
        const auto [parent, depth] = next.takeFirst();
        const QList<qint64> below = children.value(parent);
        if (below.isEmpty() && depth >= 2)
            found << parent;
        for (qint64 child : below)
            next.append({child, depth + 1});
    }
    return found;
}

QByteArray processFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstStartLaysOutInstallFolder();
    void startPageIsLoaded();
    void addressFromALaterStartOpensInTheRunningProgram();
    void addressOnTheCommandLineOpensAfterTheStartPage();
    void desktopEntryOpensWebAddresses();
    void windowsComeBackAfterEachKill();
    void metainfoIsValid();
    void commandLineAnswers_data();
    void commandLineAnswers();
    void laterStartWithoutAddressesOpensANewWindow();
    void engineSwitchesOnTheCommandLineAreRefused();
    void fallbackRuntimeFolderOpenToOthersIsNotUsed();
    void signInIsKeptAndItsSecretsAreNot_data();
    void signInIsKeptAndItsSecretsAreNot();

private:
    // The program's environment: headless, on the test's drives, finding only the programs
    // of this test.
    QProcessEnvironment programEnvironment(const TestDrives &drives) const;
    void start(QProcess &program, const TestDrives &drives, const QStringList &arguments = {},
               QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel);
    // A start page file naming the server's /start.html, which reports /loaded; and
    // /other.html, which reports /other-loaded, for addresses handed to the program.
    bool prepareStartPage(const TestDrives &drives, LoopbackHttpServer &server);

    // Where the programs of one test find each other, apart from any other program.
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void TestProgram::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
}

QProcessEnvironment TestProgram::programEnvironment(const TestDrives &drives) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PELLISTO_DRIVES"), drives.root());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    // The engine's set-up report, thirty lines a start, would bury a failure in the log.
    const QString rules = env.value(QStringLiteral("QT_LOGGING_RULES"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               (rules.isEmpty() ? QString() : rules + QLatin1Char(';')) + QStringLiteral("qt.webenginecontext.info=false"));
    return env;
}

void TestProgram::start(QProcess &program, const TestDrives &drives, const QStringList &arguments,
                        QProcess::ProcessChannelMode channels)
{
    program.setProcessEnvironment(programEnvironment(drives));
    program.setProcessChannelMode(channels);
    program.start(programPath(), arguments);
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
}

void TestProgram::firstStartLaysOutInstallFolder()
{
    TestDrives drives;
    QProcess program;
    start(program, drives);
    const QString install = drives.hostPath(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(install + QStringLiteral("/default.rtf")), 20000);
    QTRY_VERIFY(QFileInfo::exists(install + QStringLiteral("/help.htm")));
    QTRY_VERIFY(QFileInfo::exists(install + QStringLiteral("/help.rtf")));
    QVERIFY(program.state() == QProcess::Running);
    program.kill();
    program.waitForFinished();
}

void TestProgram::startPageIsLoaded()
{
    TestDrives drives;
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    QVERIFY(prepareStartPage(drives, server));

    QProcess program;
    start(program, drives);
    // The splash holds the screen for 3.5 s before the first browser window opens.
    QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains(QStringLiteral("/loaded")), 60000);
    QCOMPARE(server.requestCount(QStringLiteral("/start.html")), 1);
    QVERIFY(program.state() == QProcess::Running);
    program.kill();
    program.waitForFinished();
}

bool TestProgram::prepareStartPage(const TestDrives &drives, LoopbackHttpServer &server)
{
    server.setPage(QStringLiteral("/start.html"), StartPage);
    server.setPage(QStringLiteral("/loaded"), "ok");
    server.setPage(QStringLiteral("/other.html"), reportingPage("Other", "/other-loaded"));
    server.setPage(QStringLiteral("/other-loaded"), "ok");
    const QByteArray address = server.url(QStringLiteral("/start.html")).toString().toLatin1();
    return drives.writeFile(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf"),
                            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + address + "\\par\r\n}");
}

void TestProgram::addressFromALaterStartOpensInTheRunningProgram()
{
    TestDrives drives;
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    QVERIFY(prepareStartPage(drives, server));

    QProcess first;
    start(first, drives, {});
    QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains(QStringLiteral("/loaded")), 60000);

    QProcess later;
    start(later, drives, {server.url(QStringLiteral("/other.html")).toString(), QStringLiteral("no-such-page")},
          QProcess::SeparateChannels);
    QVERIFY(later.waitForFinished(60000));
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(later.readAllStandardError());
    QCOMPARE(errors.count(QStringLiteral("no-such-page")), 1);

    // The running program opens it in a window of its own, without a second start page.
    QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains(QStringLiteral("/other-loaded")), 60000);
    QCOMPARE(server.requestCount(QStringLiteral("/start.html")), 1);
    QCOMPARE(server.requestCount(QStringLiteral("/other.html")), 1);
    QVERIFY(first.state() == QProcess::Running);
    first.kill();
    first.waitForFinished();
}

void TestProgram::addressOnTheCommandLineOpensAfterTheStartPage()
{
    TestDrives drives;
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    QVERIFY(prepareStartPage(drives, server));

    // A program killed while it ran leaves its socket behind.
    QProcess killed;
    start(killed, drives, {});
    QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains(QStringLiteral("/loaded")), 60000);
    killed.kill();
    QVERIFY(killed.waitForFinished());
    QVERIFY(!QDir(m_runtime->path()).entryList(QDir::System).isEmpty());

    QProcess program;
    start(program, drives, {server.url(QStringLiteral("/other.html")).toString()});
    QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains(QStringLiteral("/other-loaded")), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(QStringLiteral("/start.html")), 2, 60000);
    // The windows as the program keeps them, in the order they opened: the start page's
    // window first. (Which of the two pages asks the server first is the engine's race.)
    auto windowAddresses = [&drives] {
        QStringList addresses;
        const SessionFolder::Reading reading = SessionFolder(drives.stateHome() + QStringLiteral("/pellisto")).read();
        if (reading.session) {
            for (const SessionFile::Window &window : reading.session->windows)
                addresses << QUrl(window.address).path();
        }
        return addresses;
    };
    QTRY_COMPARE_WITH_TIMEOUT(windowAddresses(), (QStringList{QStringLiteral("/start.html"), QStringLiteral("/other.html")}),
                              20000);
    QVERIFY(program.state() == QProcess::Running);
    program.kill();
    program.waitForFinished();
}

void TestProgram::desktopEntryOpensWebAddresses()
{
    const QString entry = QStringLiteral(PELLISTO_SOURCE_DIR "/data/pellisto.desktop");
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.contains("Exec=pellisto %U"));
    QVERIFY(lines.contains("MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;application/xhtml+xml;"));
    QVERIFY(lines.contains("Keywords=web;browser;internet;www;html;"));
    // The launcher's "New Window": a start without addresses, which the running program
    // answers with a new browser window.
    QVERIFY(lines.contains("Actions=new-window;"));
    const qsizetype action = lines.indexOf("[Desktop Action new-window]");
    QVERIFY(action > 0);
    QVERIFY(lines.mid(action).contains("Name=New Window"));
    QVERIFY(lines.mid(action).contains("Exec=pellisto"));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate (Debian package desktop-file-utils) is not installed");
    QProcess validate;
    validate.start(validator, {entry});
    QVERIFY(validate.waitForFinished());
    const QByteArray report = validate.readAllStandardOutput() + validate.readAllStandardError();
    QVERIFY2(validate.exitCode() == 0 && report.trimmed().isEmpty(), report.constData());
}

namespace {
// A page of a walk: it tells the server when it has loaded, then moves on to the next
// one 300 ms later, a new entry in its window's history each time.
QByteArray walkPage(char walker, int step)
{
    const QByteArray name = QByteArray(1, walker) + '/' + QByteArray::number(step);
    const QByteArray next = "/walk/" + QByteArray(1, walker) + '/' + QByteArray::number(step + 1);
    return "<!DOCTYPE html><html><head><title>" + name + "</title></head><body onload=\"fetch('/shown/" + name
           + "'); setTimeout(function () { location.href = '" + next + "'; }, 300)\"><p>Step</p></body></html>";
}

struct Request
{
    qint64 at;
    char walker;
    int step;
};
} // namespace

// Three windows walk from page to page while the program is killed (SIGKILL) after a
// random number of pages shown; each next start brings the windows back, never older than
// what they showed two seconds before the kill, and they walk on from there.
// Those two seconds (and the history's one) are the program's timing: on a shared machine
// that stalls the program for a while, the suite allows Stall more; the long run on a quiet
// machine (bench/session/kills.sh) sets PELLISTO_TEST_STALL_MS=0 and holds the figures.
void TestProgram::windowsComeBackAfterEachKill()
{
    // Five in the suite; the long run sets PELLISTO_TEST_KILLS (bench/session/kills.sh).
    const int Kills = qEnvironmentVariableIsSet("PELLISTO_TEST_KILLS") ? qEnvironmentVariableIntValue("PELLISTO_TEST_KILLS") : 5;
    const int Stall = qEnvironmentVariableIsSet("PELLISTO_TEST_STALL_MS") ? qEnvironmentVariableIntValue("PELLISTO_TEST_STALL_MS") : 1500;
    const int KeptWithinMs = 2000 + Stall;
    const int InHistoryWithinMs = 1000 + Stall;
    constexpr int Steps = 600;
    const QByteArray walkers = "abc";
    TestDrives drives;
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    for (char walker : walkers) {
        for (int step = 0; step < Steps; ++step)
            server.setPage(QStringLiteral("/walk/%1/%2").arg(QLatin1Char(walker)).arg(step), walkPage(walker, step));
    }
    QElapsedTimer clock;
    clock.start();
    QList<Request> requests;
    const QRegularExpression walkPath(QStringLiteral("^/walk/([a-c])/(\\d+)$"));
    const QRegularExpression shownPath(QStringLiteral("^/shown/([a-c])/(\\d+)$"));
    // The pages shown, as their windows report them.
    connect(&server, &LoopbackHttpServer::requestReceived, this, [&](const QString &path) {
        const QRegularExpressionMatch match = shownPath.match(path);
        if (match.hasMatch())
            requests.append({clock.elapsed(), match.captured(1).at(0).toLatin1(), match.captured(2).toInt()});
    });
    const QByteArray first = server.url(QStringLiteral("/walk/a/0")).toString().toLatin1();
    QVERIFY(drives.writeFile(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf"),
                             "{\\rtf1\\ansi " + first + "\\par}"));
    const SessionFolder folder(drives.stateHome() + QStringLiteral("/pellisto"));

    int pagesCheckedInHistory = 0;
    QHash<char, int> restored; // where each walker came back in the run now going
    int runStartedAt = 0;      // the first request of that run
    auto program = std::make_unique<QProcess>();
    start(*program, drives,
          {server.url(QStringLiteral("/walk/b/0")).toString(), server.url(QStringLiteral("/walk/c/0")).toString()});
    for (int kill = 0; kill < Kills; ++kill) {
        const int startedAt = int(requests.size());
        // The first run lasts long enough for pages to be checked in the history (three
        // windows show at most ten pages a second); the others end at any moment.
        const int victimPage = kill == 0 ? 40 : QRandomGenerator::global()->bounded(6, 30);
        QTRY_VERIFY_WITH_TIMEOUT(requests.size() >= startedAt + victimPage, 60000);
        program->kill();
        const qint64 killedAt = clock.elapsed();
        const QDateTime killedAtWall = QDateTime::currentDateTime();
        QVERIFY(program->waitForFinished());
        // What the killed program sent just before it ended is read now: shown before the
        // kill, not in the next run (its time, when read, is after the kill).
        QTRY_VERIFY(!server.hasOpenConnections());

        // What each walker had shown two seconds before the kill in this run: what it came
        // back with, or a page it showed since.
        QHash<char, int> shownBefore = restored;
        for (int i = runStartedAt; i < requests.size(); ++i) {
            if (requests.at(i).at <= killedAt - KeptWithinMs)
                shownBefore[requests.at(i).walker] = requests.at(i).step;
        }
        // When each page of this run was shown, in ms before the kill, for a failure's message.
        const auto timeline = [&] {
            QString shown;
            for (int i = runStartedAt; i < requests.size(); ++i)
                shown += QStringLiteral(" %1/%2@%3").arg(QLatin1Char(requests.at(i).walker))
                                 .arg(requests.at(i).step).arg(requests.at(i).at - killedAt);
            return shown;
        };

        // Every page shown a second before the kill is in the history.
        QStringList inHistory;
        {
            HistoryDatabase history(QStringLiteral("after kill %1").arg(kill));
            const HistoryDatabase::Fault fault = history.open(BrowsingHistory::defaultFilePath(), false);
            QVERIFY2(fault == HistoryDatabase::Fault::None,
                     qPrintable(QStringLiteral("kill %1: the history could not be read (fault %2)")
                                        .arg(kill + 1).arg(int(fault))));
            for (const HistoryVisit &visit : history.search(QString(), 100000))
                inHistory.append(QUrl(visit.url).path());
        }
        for (int i = runStartedAt; i < requests.size(); ++i) {
            const Request &shown = requests.at(i);
            if (shown.at > killedAt - InHistoryWithinMs)
                continue;
            const QString page = QStringLiteral("/walk/%1/%2").arg(QLatin1Char(shown.walker)).arg(shown.step);
            ++pagesCheckedInHistory;
            QVERIFY2(inHistory.contains(page),
                     qPrintable(QStringLiteral("kill %1: %2, shown %3 ms before it, is not in the history (%4 "
                                               "pages in it); shown:%5")
                                        .arg(kill + 1).arg(page).arg(killedAt - shown.at)
                                        .arg(inHistory.size()).arg(timeline())));
        }

        const SessionFolder::Reading reading = folder.read();
        // Killed too soon for anything to be kept: the next start is as usual.
        const bool keptNothing = shownBefore.isEmpty() && !reading.session;
        QHash<char, int> saved;
        if (!keptNothing) {
            QVERIFY2(reading.session, qPrintable(reading.problem));
            QVERIFY(!reading.fromPrevious);
            QVERIFY(!reading.session->cleanExit);
            // No window is ever lost: each one that showed a page by then is kept (below).
            QVERIFY(reading.session->windows.size() <= walkers.size());
            for (const SessionFile::Window &window : reading.session->windows) {
                const QRegularExpressionMatch match = walkPath.match(QUrl(window.address).path());
                QVERIFY2(match.hasMatch(), qPrintable(window.address));
                QVERIFY(!window.history.isEmpty());
                saved[match.captured(1).at(0).toLatin1()] = match.captured(2).toInt();
            }
            for (auto it = shownBefore.cbegin(); it != shownBefore.cend(); ++it) {
                if (saved.value(it.key(), -1) >= it.value())
                    continue;
                // When the session was last written, beside when the pages were shown: which of
                // the two was late.
                const qint64 writtenAt =
                        QFileInfo(folder.currentFile()).lastModified().msecsTo(killedAtWall);
                QFAIL(qPrintable(QStringLiteral("kill %1 after %2 pages: window %3 kept step %4, showed %5 %6 ms "
                                                "before; session written %7 ms before the kill; shown:%8")
                                         .arg(kill + 1).arg(victimPage).arg(QLatin1Char(it.key()))
                                         .arg(saved.value(it.key(), -1)).arg(it.value()).arg(KeptWithinMs)
                                         .arg(writtenAt).arg(timeline())));
            }
        }

        // The next start shows each window where it was kept, and no start page.
        const int restartedAt = int(requests.size());
        program = std::make_unique<QProcess>();
        start(*program, drives);
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            const char walker = it.key();
            const int step = it.value();
            QTRY_VERIFY_WITH_TIMEOUT(std::any_of(requests.cbegin() + restartedAt, requests.cend(),
                                                 [&](const Request &r) { return r.walker == walker && r.step == step; }),
                                     60000);
        }
        QVERIFY(std::none_of(requests.cbegin() + restartedAt, requests.cend(), [&](const Request &r) {
            return r.step == 0 && saved.value(r.walker) != 0;
        }));
        restored = saved;
        runStartedAt = restartedAt;
    }
    program->kill();
    program->waitForFinished();
    QVERIFY(pagesCheckedInHistory > 0);
}

// The software centres list the program from this file; they skip a file their validator
// refuses.
void TestProgram::metainfoIsValid()
{
    const QString metainfo = QStringLiteral(PELLISTO_METAINFO);
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    QVERIFY2(!validator.isEmpty(), "appstreamcli (Debian package appstream) is not installed");
    QProcess validate;
    validate.start(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    QVERIFY(validate.waitForFinished(60000));
    const QByteArray report = validate.readAllStandardOutput() + validate.readAllStandardError();
    QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0, report.constData());
    // Warnings fail the validation too; only notes (I:) may remain.
    QVERIFY2(!report.contains("\nW:") && !report.startsWith("W:"), report.constData());

    QFile file(metainfo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<launchable type=\"desktop-id\">pellisto.desktop</launchable>"));
    QVERIFY(text.contains("<project_license>GPL-3.0-or-later</project_license>"));
}

void TestProgram::commandLineAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");     // a regular expression the standard output matches
    QTest::addColumn<QString>("errorOutput"); // the same for standard error

    QTest::newRow("--help") << QStringList{"--help"} << 0 << QString("^Usage: pellisto .*--version") << QString("^$");
    QTest::newRow("-h") << QStringList{"-h"} << 0 << QString("^Usage: pellisto ") << QString("^$");
    const QString versions = QStringLiteral("^Pellisto \\d+\\.\\d+\\.\\d+\nQt %1\nQt WebEngine \\d[^\n]*Chromium \\d+[^\n]*\n$")
                                     .arg(QRegularExpression::escape(QString::fromLatin1(qVersion())));
    QTest::newRow("--version") << QStringList{"--version"} << 0 << versions << QString("^$");
    QTest::newRow("-v") << QStringList{"-v"} << 0 << versions << QString("^$");
    QTest::newRow("unknown option") << QStringList{"--bogus-option", "https://example.com/"} << 2 << QString("^$")
                                    << QString("^pellisto: unknown option '--bogus-option'[^\n]*\n$");
}

// Answered without a display: the program would end with an error of Qt's, not these
// answers, if it opened a window (no DISPLAY, X11 asked for).
void TestProgram::commandLineAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);

    TestDrives drives;
    QProcess program;
    QProcessEnvironment env = programEnvironment(drives);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(env);
    program.start(programPath(), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(err));
    QVERIFY2(QRegularExpression(output, QRegularExpression::DotMatchesEverythingOption).match(out).hasMatch(),
             qPrintable(out));
    QVERIFY2(QRegularExpression(errorOutput).match(err).hasMatch(), qPrintable(err));
    // Nothing of a start was left behind: no install folder, no channel.
    QVERIFY(!QFileInfo::exists(drives.hostPath(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto"))));
    QVERIFY(QDir(m_runtime->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
}

void TestProgram::laterStartWithoutAddressesOpensANewWindow()
{
    TestDrives drives;
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    QVERIFY(prepareStartPage(drives, server));

    QProcess first;
    start(first, drives, {});
    QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains(QStringLiteral("/loaded")), 60000);

    QProcess later;
    start(later, drives, {}, QProcess::SeparateChannels);
    QVERIFY(later.waitForFinished(60000));
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(later.readAllStandardError(), QByteArray());
    // One new browser window with the start page, in the running program.
    QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(QStringLiteral("/loaded")), 2, 60000);
    QCOMPARE(server.requestCount(QStringLiteral("/start.html")), 2);
    QVERIFY(first.state() == QProcess::Running);
    first.kill();
    first.waitForFinished();
}

void TestProgram::engineSwitchesOnTheCommandLineAreRefused()
{
    TestDrives drives;
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    QVERIFY(prepareStartPage(drives, server));
    const quint16 port = freePort();
    QVERIFY(port != 0);

    // As root the engine has no sandbox at all; an ordinary user's program is the one that
    // must keep it, so the program runs as one when the test can arrange it.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const bool asOrdinaryUser = ::geteuid() == 0 && !setpriv.isEmpty();
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = programEnvironment(drives);
    // With this set the engine reads no switch from the command line at all.
    env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *xdg : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(xdg));
    // Switches before "--" end the start at once (see commandLineAnswers); after it the
    // command line takes addresses only, yet Qt would still find "--webEngineArgs" there.
    QStringList arguments{QStringLiteral("--"), QStringLiteral("--webEngineArgs"),
                          QStringLiteral("--remote-debugging-port=%1").arg(port),
                          QStringLiteral("--no-sandbox"), server.url(QStringLiteral("/other.html")).toString()};
    QString program = programPath();
    if (asOrdinaryUser) {
        QVERIFY(giveToOrdinaryUser(home.path()));
        QVERIFY(giveToOrdinaryUser(m_runtime->path()));
        // The drives root lies in the test's temporary folder, with XDG_DATA_HOME.
        QVERIFY(giveToOrdinaryUser(QFileInfo(drives.root()).absolutePath()));
        arguments = QStringList{QStringLiteral("--reuid=%1").arg(OrdinaryUser),
                                QStringLiteral("--regid=%1").arg(OrdinaryGroup),
                                QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
                + arguments;
        program = setpriv;
    }
    QProcess pellisto;
    pellisto.setProcessEnvironment(env);
    pellisto.start(program, arguments);
    QVERIFY2(pellisto.waitForStarted(), qPrintable(pellisto.errorString()));
    const auto end = qScopeGuard([&] {
        pellisto.kill();
        pellisto.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains(QStringLiteral("/loaded"))
                                     || pellisto.state() != QProcess::Running,
                             60000);
    const QString errors = QString::fromLocal8Bit(pellisto.readAllStandardError());
    QVERIFY2(pellisto.state() == QProcess::Running, qPrintable(errors));

    // The engine is set up before the first page loads: a debugging port would be open now.
    QVERIFY(!somethingListensOn(port));

    const QList<qint64> renderers = pageProcesses(pellisto.processId());
    QVERIFY(!renderers.isEmpty());
    const bool sandboxExpected = asOrdinaryUser || ::geteuid() != 0;
    int checked = 0;
    for (qint64 pid : renderers) {
        const QByteArray status = processFile(pid, "status");
        // A page process may end between the listing and this read (the engine lets a
        // spare one go): nothing is left to check of it.
        if (status.isEmpty() && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            continue;
        ++checked;
        QList<QByteArray> seccomp;
        for (const QByteArray &line : status.split('\n')) {
            if (line.startsWith("Seccomp:"))
                seccomp << line.simplified();
        }
        QCOMPARE(seccomp.size(), 1);
        // 2: the process runs under a seccomp filter, the engine's sandbox.
        if (sandboxExpected)
            QCOMPARE(seccomp.first(), QByteArray("Seccomp: 2"));
    }
    QVERIFY(checked > 0);
    // One line says what was refused; the address after the switches was one of them.
    const QStringList refusals = errors.split(QLatin1Char('\n')).filter(QStringLiteral("--webEngineArgs"));
    QCOMPARE(refusals.size(), 1);
    QVERIFY(refusals.first().contains(QStringLiteral("--no-sandbox")));
    QCOMPARE(server.requestCount(QStringLiteral("/other.html")), 0);

    if (!sandboxExpected)
        QSKIP("running as root without setpriv: the engine has no sandbox for root, so only the "
              "debugging port was checked");
}

// Without XDG_RUNTIME_DIR the socket's folder is one of the temporary folder, where
// another user may have made it first, open to all.
void TestProgram::fallbackRuntimeFolderOpenToOthersIsNotUsed()
{
    TestDrives drives;
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    QVERIFY(prepareStartPage(drives, server));
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("pellisto-%1").arg(::getuid()));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7777)));

    QProcessEnvironment env = programEnvironment(drives);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    QProcess pellisto;
    pellisto.setProcessEnvironment(env);
    pellisto.start(programPath(), {});
    QVERIFY2(pellisto.waitForStarted(), qPrintable(pellisto.errorString()));
    const auto end = qScopeGuard([&] {
        pellisto.kill();
        pellisto.waitForFinished();
    });
    // It starts all the same.
    QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains(QStringLiteral("/loaded")), 60000);
    QVERIFY(pellisto.state() == QProcess::Running);
    const QStringList lines = QString::fromLocal8Bit(pellisto.readAllStandardError())
                                      .split(QLatin1Char('\n'))
                                      .filter(QStringLiteral("runtime folder"));
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains(folder));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

namespace {
// A sign-in page: it stores an item in local storage and in IndexedDB, then fills in the
// form and sends it by POST, as a person signing in does.
const QByteArray SignInPage =
        "<!DOCTYPE html><html><head><title>Sign in</title></head><body>"
        "<form id='f' method='post' action='/inbox'>"
        "<input name='user' id='user'><input type='password' name='pass' id='pass'></form><script>"
        "localStorage.setItem('kept', 'ls-value-41');"
        "const open = indexedDB.open('pellisto-test', 1);"
        "open.onupgradeneeded = () => open.result.createObjectStore('s');"
        "open.onsuccess = () => {"
        "  const tx = open.result.transaction('s', 'readwrite');"
        "  tx.objectStore('s').put('idb-value-41', 'kept');"
        "  tx.oncomplete = () => {"
        "    document.getElementById('user').value = 'alice';"
        "    document.getElementById('pass').value = 'pw-s3cret-41';"
        "    document.getElementById('f').submit();"
        "  };"
        "};"
        "</script></body></html>";
// What a later run's page sees of the cookie, local storage and IndexedDB.
const QByteArray CheckPage =
        "<!DOCTYPE html><html><head><title>Check</title></head><body><script>"
        "const open = indexedDB.open('pellisto-test', 1);"
        "open.onupgradeneeded = () => open.result.createObjectStore('s');"
        "open.onsuccess = () => {"
        "  const get = open.result.transaction('s').objectStore('s').get('kept');"
        "  get.onsuccess = () => fetch('/seen?cookie=' + encodeURIComponent(document.cookie)"
        "    + '&ls=' + localStorage.getItem('kept') + '&idb=' + get.result);"
        "};"
        "</script></body></html>";

int modeOf(const QString &path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}
} // namespace

// A person signs in (a form sent by POST, a one-day cookie, local storage and IndexedDB),
// the program ends, and the next run is still signed in: after SIGTERM (the desktop
// session ends; File > Exit takes the same way out), and after SIGKILL once the engine had
// written. What was typed into the form is in none of the program's files, and its files
// are the user's alone.
void TestProgram::signInIsKeptAndItsSecretsAreNot_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("SIGTERM") << false;
    QTest::newRow("SIGKILL after the engine wrote") << true;
}

void TestProgram::signInIsKeptAndItsSecretsAreNot()
{
    QFETCH(bool, killed);
    TestDrives drives;
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    server.setPage(QStringLiteral("/signin.html"), SignInPage);
    LoopbackHttpServer::Response inbox;
    inbox.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("who=alice-cookie-41; Max-Age=86400; Path=/")));
    inbox.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    inbox.body = reportingPage("Inbox", "/inbox-loaded");
    server.setResponse(QStringLiteral("/inbox"), inbox);
    server.setPage(QStringLiteral("/inbox-loaded"), "ok");
    server.setPage(QStringLiteral("/check.html"), CheckPage);
    const QString startPageFile = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf");
    auto startAt = [&](const QString &path) {
        return drives.writeFile(startPageFile, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 "
                                                       + server.url(path).toString().toLatin1() + "\\par\r\n}");
    };
    QVERIFY(startAt(QStringLiteral("/signin.html")));

    QProcess first;
    start(first, drives);
    QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains(QStringLiteral("/inbox-loaded")), 60000);
    QElapsedTimer sinceStored;
    sinceStored.start();
    // The window's page is in the session file (written as the user goes).
    const QString state = drives.stateHome() + QStringLiteral("/pellisto");
    auto sessionShowsInbox = [&state] {
        const SessionFolder::Reading reading = SessionFolder(state).read();
        return reading.session && !reading.session->windows.isEmpty()
               && reading.session->windows.first().address.endsWith(QStringLiteral("/inbox"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(sessionShowsInbox(), 20000);
    const QString engine = drives.dataHome() + QStringLiteral("/pellisto/engine");
    if (killed) {
        // The engine writes cookies and site storage at its own pace; the kill comes once
        // all three are on disk, and how long that took is the most a kill can lose.
        QTRY_VERIFY_WITH_TIMEOUT(!TestDrives::filesHolding(engine, "alice-cookie-41").isEmpty()
                                         && !TestDrives::filesHolding(engine, "ls-value-41").isEmpty()
                                         && !TestDrives::filesHolding(engine, "idb-value-41").isEmpty(),
                                 120000);
        qInfo("the engine had written the cookie and site storage %lld ms after the page stored them",
              sinceStored.elapsed());
        first.kill();
        QVERIFY(first.waitForFinished());
    } else {
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }

    QCOMPARE(TestDrives::filesHolding(drives.folder(), "pw-s3cret-41"), QStringList());
    const QString data = drives.dataHome() + QStringLiteral("/pellisto");
    for (const QString &folder : {state, data, engine})
        QCOMPARE(modeOf(folder), 0700);
    for (const QString &file : {state + QStringLiteral("/session.dat"), data + QStringLiteral("/history.sqlite")})
        QCOMPARE(modeOf(file), 0600);

    // The next run shows the check page, not the windows of the last one.
    QVERIFY(QDir(state).removeRecursively());
    QVERIFY(startAt(QStringLiteral("/check.html")));
    QProcess second;
    start(second, drives);
    const auto end = qScopeGuard([&] {
        second.kill();
        second.waitForFinished();
    });
    QString seen;
    QTRY_VERIFY_WITH_TIMEOUT(!(seen = server.requestedPaths().filter(QStringLiteral("/seen?")).value(0)).isEmpty(),
                             60000);
    QCOMPARE(QUrl::fromPercentEncoding(seen.toUtf8()),
             QStringLiteral("/seen?cookie=who=alice-cookie-41&ls=ls-value-41&idb=idb-value-41"));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
