/*
 * Forks a child that does the work under a file size limit and halts in its SIGXFSZ handler when a
 * write goes past it. The handler sends one byte through a pipe. On that byte the parent lists the
 * child's open files from /proc, then kills and reaps it; the listing has to come before the kill,
 * as the entries vanish with the process.
 */
#include "killedwrite.h"

#include <QDir>
#include <QFile>

#include <climits>

#include <csignal>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace KilledWrite {

namespace {
int s_reportTo = -1;

// The write past the limit raised SIGXFSZ; the file holds what fitted. Tell the parent,
// then wait to be killed. Only async-signal-safe calls here.
void stopInTheWrite(int)
{
    const char stopped = 'k';
    [[maybe_unused]] const ssize_t written = ::write(s_reportTo, &stopped, 1);
    for (;;)
        ::pause();
}

[[noreturn]] void runChild(const std::function<void()> &work, rlim_t limit, int reportTo)
{
    s_reportTo = reportTo;
    struct sigaction action = {};
    action.sa_handler = stopInTheWrite;
    sigemptyset(&action.sa_mask);
    rlimit size{};
    // The handler is installed before the limit is lowered, because the default action of SIGXFSZ
    // would end the child without a report.
    if (::sigaction(SIGXFSZ, &action, nullptr) != 0 || ::getrlimit(RLIMIT_FSIZE, &size) != 0)
        ::_exit(101);
    size.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
        ::_exit(102);
    // If work returns, _exit skips the exit handlers and stdio buffers inherited from the parent,
    // which then finds the pipe closed without a byte.
    work();
    ::_exit(0);
}

QStringList openFilesOf(pid_t pid)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    QStringList files;
    for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), target,
                                          sizeof target);
        // Pipes and sockets have targets such as "pipe:[123]", so the slash test leaves them out.
        // readlink adds no terminating null, hence the explicit length.
        if (length > 0 && target[0] == '/')
            files << QFile::decodeName(QByteArray(target, length));
    }
    return files;
}
} // namespace

bool Outcome::wasWritingIn(const QString &folder) const
{
    // The added slash keeps /tmp/ab from matching the folder /tmp/a; files in subfolders do match.
    const QString prefix = QDir::cleanPath(folder) + QLatin1Char('/');
    for (const QString &file : openFiles) {
        if (file.startsWith(prefix))
            return true;
    }
    return false;
}

Outcome run(const std::function<void()> &work, rlim_t limit)
{
    int report[2];
    if (::pipe(report) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return {};
    }
    if (child == 0) {
        ::close(report[0]);
        runChild(work, limit, report[1]);
    }
    ::close(report[1]);
    // The child either reports its stop or ends; a minute is far beyond either.
    pollfd wait = {report[0], POLLIN, 0};
    char stopped = 0;
    Outcome outcome;
    outcome.killed = ::poll(&wait, 1, 60000) == 1 && ::read(report[0], &stopped, 1) == 1 && stopped == 'k';
    ::close(report[0]);
    if (outcome.killed)
        outcome.openFiles = openFilesOf(child);
    ::kill(child, SIGKILL);
    int status = 0;
    // The child is reaped on this path whether or not it reported, and killed stays true only if
    // SIGKILL is what ended it.
    if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        outcome.killed = false;
    return outcome;
}

} // namespace KilledWrite
