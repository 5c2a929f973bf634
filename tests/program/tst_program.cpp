#include "loopbackhttpserver.h"
#include "testdrives.h"

#include "platform/sessionfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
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

private:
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

void TestProgram::start(QProcess &program, const TestDrives &drives, const QStringList &arguments,
                        QProcess::ProcessChannelMode channels)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PELLISTO_DRIVES"), drives.root());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    program.setProcessEnvironment(env);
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
    const QStringList paths = server.requestedPaths();
    QCOMPARE(paths.count(QStringLiteral("/start.html")), 2);
    QVERIFY(paths.lastIndexOf(QStringLiteral("/start.html")) < paths.indexOf(QStringLiteral("/other.html")));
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
    QVERIFY(lines.contains("MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;"));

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
void TestProgram::windowsComeBackAfterEachKill()
{
    constexpr int Kills = 5;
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

    auto program = std::make_unique<QProcess>();
    start(*program, drives,
          {server.url(QStringLiteral("/walk/b/0")).toString(), server.url(QStringLiteral("/walk/c/0")).toString()});
    for (int kill = 0; kill < Kills; ++kill) {
        const int startedAt = int(requests.size());
        const int victimPage = QRandomGenerator::global()->bounded(6, 30);
        QTRY_VERIFY_WITH_TIMEOUT(requests.size() >= startedAt + victimPage, 60000);
        program->kill();
        const qint64 killedAt = clock.elapsed();
        QVERIFY(program->waitForFinished());

        // What each walker had shown two seconds before the kill.
        QHash<char, int> shownBefore;
        for (const Request &request : std::as_const(requests)) {
            if (request.at <= killedAt - 2000)
                shownBefore[request.walker] = request.step;
        }
        const SessionFolder::Reading reading = folder.read();
        if (shownBefore.isEmpty() && !reading.session)
            continue; // killed too soon for anything to be kept: the next start is as usual
        QVERIFY2(reading.session, qPrintable(reading.problem));
        QVERIFY(!reading.fromPrevious);
        QVERIFY(!reading.session->cleanExit);
        QCOMPARE(reading.session->windows.size(), walkers.size());
        QHash<char, int> saved;
        for (const SessionFile::Window &window : reading.session->windows) {
            const QRegularExpressionMatch match = walkPath.match(QUrl(window.address).path());
            QVERIFY2(match.hasMatch(), qPrintable(window.address));
            QVERIFY(!window.history.isEmpty());
            saved[match.captured(1).at(0).toLatin1()] = match.captured(2).toInt();
        }
        for (auto it = shownBefore.cbegin(); it != shownBefore.cend(); ++it) {
            QVERIFY2(saved.value(it.key(), -1) >= it.value(),
                     qPrintable(QStringLiteral("kill %1 after %2 pages: window %3 kept step %4, showed %5 two seconds before")
                                    .arg(kill + 1).arg(victimPage).arg(QLatin1Char(it.key()))
                                    .arg(saved.value(it.key(), -1)).arg(it.value())));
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
    }
    program->kill();
    program->waitForFinished();
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
