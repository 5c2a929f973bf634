#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <sys/resource.h>

// Runs work in a child process and kills it (SIGKILL) in the middle of a file write, as
// a crash or a power cut would: the child's files may grow to limit bytes, and the write
// that goes past it stops the child there until it is killed. Nothing is flushed,
// cancelled or cleaned up after that point.
namespace KilledWrite {

struct Outcome
{
    // False when work ended (or the child failed) without writing past the limit.
    bool killed = false;
    // The files the child held open when it was killed, as the system names them (a file
    // without a name yet shows as "<folder>/#<number> (deleted)").
    QStringList openFiles;

    // Whether the child was killed while it held a file in that folder open.
    bool wasWritingIn(const QString &folder) const;
};

Outcome run(const std::function<void()> &work, rlim_t limit = 4096);

} // namespace KilledWrite
