/*
 * Runs a PulseAudio server as a child process with its home, settings and socket in a temporary
 * folder. start() launches it, waits for the socket and only then sets PULSE_SERVER for this
 * process, so audio clients have to be started after it has returned an empty string. The
 * destructor ends the server before the folder is removed.
 */
#include "nullaudiosink.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>

namespace {
// In milliseconds. Each wait has its own allowance: start() can take about twice this, once for
// the process and once for the socket.
constexpr int StartTimeout = 20000;
}

NullAudioSink::~NullAudioSink()
{
    // Also true when start() was never called or returned before the launch.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(StartTimeout))
        m_server.kill();
    m_server.waitForFinished();
}

QString NullAudioSink::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty())
        return QStringLiteral("pulseaudio is not installed (scripts/install-deps.sh installs it)");
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");
    const QString socket = m_folder.filePath(QStringLiteral("native"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.path());
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // The server ends with the test, even one that crashed.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                             QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-target=stderr"),
                             QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=pellisto_null"),
                             QStringLiteral("-L"),
                             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    if (!m_server.waitForStarted(StartTimeout))
        return QStringLiteral("pulseaudio did not start: ") + m_server.errorString();
    // The server is ready for clients once its socket exists.
    const QDeadlineTimer deadline(StartTimeout);
    while (!QFileInfo::exists(socket)) {
        // A server that exits ends the loop at once, and its merged output becomes the reason
        // returned.
        if (m_server.state() == QProcess::NotRunning || deadline.hasExpired())
            return QStringLiteral("pulseaudio did not open its socket: ") + QString::fromLocal8Bit(m_server.readAll());
        // Paces the polling and lets QProcess notice an exit, as no event loop runs here.
        m_server.waitForReadyRead(100);
    }
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    return {};
}
