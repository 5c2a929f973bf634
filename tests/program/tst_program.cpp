#include "loopbackhttpserver.h"
#include "testdrives.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {
// The start page tells the server when it has loaded, so the test sees the page itself
// arrive in the program, not just its request.
const QByteArray StartPage =
    "<!DOCTYPE html><html><head><title>Start</title></head>"
    "<body onload=\"fetch('/loaded')\"><p>Start page</p></body></html>";

QString programPath() { return QStringLiteral(PELLISTO_BINARY_DIR "/bin/pellisto"); }
} // namespace

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void firstStartLaysOutInstallFolder();
    void startPageIsLoaded();

private:
    void start(QProcess &program, const TestDrives &drives);
};

void TestProgram::start(QProcess &program, const TestDrives &drives)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PELLISTO_DRIVES"), drives.root());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(programPath(), {});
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
    server.setPage(QStringLiteral("/start.html"), StartPage);
    server.setPage(QStringLiteral("/loaded"), "ok");
    const QByteArray address = server.url(QStringLiteral("/start.html")).toString().toLatin1();
    QVERIFY(drives.writeFile(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf"),
                             "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + address + "\\par\r\n}"));

    QProcess program;
    start(program, drives);
    // The splash holds the screen for 3.5 s before the first browser window opens.
    QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains(QStringLiteral("/loaded")), 60000);
    QCOMPARE(server.requestCount(QStringLiteral("/start.html")), 1);
    QVERIFY(program.state() == QProcess::Running);
    program.kill();
    program.waitForFinished();
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
