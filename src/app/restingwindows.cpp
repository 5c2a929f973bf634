/*
 * Events on the work area, its viewport, the frame and the watched windows, and a change of the
 * active window, start a zero-delay timer that runs check(). That walks the windows from bottom to
 * top, finds the browser windows nobody can see, and keeps a clock for each in m_outOfSight. The
 * clock's age, through limitAfter(), sets how far the browser may rest. m_nextStep then calls
 * check() again when the earliest delay runs out, since no event marks that moment.
 */
#include "restingwindows.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>

#include <limits>

RestingWindows::RestingWindows(QMdiArea &area, const RestDelays &delays, QObject *parent)
    : QObject(parent), m_area(area), m_delays(delays)
{
    m_checkSoon.setSingleShot(true);
    m_checkSoon.setInterval(0);
    connect(&m_checkSoon, &QTimer::timeout, this, &RestingWindows::check);
    m_nextStep.setSingleShot(true);
    connect(&m_nextStep, &QTimer::timeout, this, &RestingWindows::check);
    connect(&m_area, &QMdiArea::subWindowActivated, this, &RestingWindows::checkSoon);
    // Work-area windows are children of its viewport; the frame's state counts for all.
    m_area.viewport()->installEventFilter(this);
    m_area.installEventFilter(this);
    if (QWidget *frame = m_area.window(); frame != &m_area)
        frame->installEventFilter(this);
    // Windows already open are not watched until this first check has run.
    checkSoon();
}

void RestingWindows::setDelays(const RestDelays &delays)
{
    m_delays = delays;
    check();
}

WebBrowser *RestingWindows::browserOf(const QMdiSubWindow *window)
{
    QWidget *form = window ? window->widget() : nullptr;
    if (auto *browser = qobject_cast<WebBrowser *>(form))
        return browser;
    return form ? form->findChild<WebBrowser *>() : nullptr;
}

bool RestingWindows::covered(const QRect &window, const QList<QRect> &above, const QRect &area)
{
    // What the windows above leave over is what shows, so two windows each over one half cover it
    // together though neither does alone. A window wholly outside area starts empty and counts as
    // covered.
    QRegion shown(window.intersected(area));
    for (const QRect &other : above)
        shown -= other;
    return shown.isEmpty();
}

WebBrowser::Rest RestingWindows::limitAfter(qint64 outOfSightMs, const RestDelays &delays)
{
    // With freezeMs 1000 and discardMs 5000: 999 gives Awake, 1000 gives Frozen, 5000 gives
    // Discarded.
    if (!delays.enabled || outOfSightMs < delays.freezeMs)
        return WebBrowser::Rest::Awake;
    return outOfSightMs < delays.discardMs ? WebBrowser::Rest::Frozen : WebBrowser::Rest::Discarded;
}

void RestingWindows::watch(QMdiSubWindow *window)
{
    if (m_watched.contains(window))
        return;
    m_watched.insert(window);
    window->installEventFilter(this);
    // The pointer serves only as a key here. Both entries must go, or a new window at the same
    // address would be neither watched nor timed afresh.
    connect(window, &QObject::destroyed, this, [this, window] {
        m_watched.remove(window);
        m_outOfSight.remove(window);
        checkSoon();
    });
}

bool RestingWindows::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::ZOrderChange:
        checkSoon();
        break;
    default:
        break;
    }
    return false;
}

void RestingWindows::checkSoon()
{
    if (!m_checkSoon.isActive())
        m_checkSoon.start();
}

void RestingWindows::check()
{
    m_nextStep.stop();
    const bool frameOutOfSight = !m_area.isVisible() || m_area.window()->isMinimized();
    // Bottom window first.
    const QList<QMdiSubWindow *> stack = m_area.subWindowList(QMdiArea::StackingOrder);
    qint64 nextStepMs = std::numeric_limits<qint64>::max();
    for (qsizetype i = 0; i < stack.size(); ++i) {
        QMdiSubWindow *window = stack.at(i);
        // A window is added to the work area before it is whole; it is watched from here.
        watch(window);
        WebBrowser *browser = browserOf(window);
        if (!browser)
            continue;
        bool outOfSight = frameOutOfSight || !window->isVisible() || window->isMinimized();
        if (!outOfSight) {
            QList<QRect> above;
            // Windows without a browser hide others too, so all those higher in the stack count.
            for (qsizetype j = i + 1; j < stack.size(); ++j) {
                const QMdiSubWindow *other = stack.at(j);
                if (other->isVisible() && !other->isMinimized())
                    above.append(other->geometry());
            }
            outOfSight = covered(window->geometry(), above, m_area.viewport()->rect());
        }
        if (!outOfSight || !m_delays.enabled) {
            // Removing the clock makes the next spell out of sight start from zero, also after
            // resting is switched off and on.
            if (m_outOfSight.remove(window) || browser->rest() != WebBrowser::Rest::Awake)
                browser->setRestLimit(WebBrowser::Rest::Awake);
            continue;
        }
        // A clock already running is kept, so repeated checks do not put off the rest.
        auto since = m_outOfSight.find(window);
        if (since == m_outOfSight.end()) {
            since = m_outOfSight.insert(window, QElapsedTimer());
            since->start();
        }
        const qint64 elapsed = since->elapsed();
        const WebBrowser::Rest limit = limitAfter(elapsed, m_delays);
        if (limit != WebBrowser::Rest::Awake)
            browser->setRestLimit(limit);
        // With the delays above and 1200 ms elapsed, the window is Frozen and 3800 ms remain; the
        // shortest such wait wins.
        if (limit != WebBrowser::Rest::Discarded)
            nextStepMs = qMin(nextStepMs, (limit == WebBrowser::Rest::Awake ? m_delays.freezeMs : m_delays.discardMs) - elapsed);
    }
    // The timer takes an int: a longer wait is cut to its maximum, and check() then sets the
    // remainder.
    if (nextStepMs != std::numeric_limits<qint64>::max())
        m_nextStep.start(int(qBound<qint64>(0, nextStepMs, qint64(std::numeric_limits<int>::max()))));
}
