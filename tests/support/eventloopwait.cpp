/*
 * Lets a test wait inside a running event loop, for a polled condition or a fixed time, or flush
 * what is already queued.
 */
#include "eventloopwait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
constexpr int PollMs = 10;
}

bool runEventLoopUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(PollMs);
    loop.exec();
    // The loop ends on success and on timeout alike, so done() is asked again to tell the two
    // apart.
    return done();
}

void waitQuietPeriod()
{
    QEventLoop loop;
    QTimer::singleShot(QuietPeriodMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void deliverPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
