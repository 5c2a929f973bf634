#pragma once

#include "components/webbrowser.h"
#include "platform/restdelays.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QTimer>

class QMdiArea;
class QMdiSubWindow;

// Lets the pages of browser windows out of sight rest: a window minimised, hidden wholly by
// other windows of the work area (a maximised one in front, or several together), or in a
// minimised frame, is frozen after the freeze delay and discarded after the discard delay,
// as far as its page may go; shown again, it is woken at once.
class RestingWindows : public QObject
{
    Q_OBJECT
public:
    RestingWindows(QMdiArea &area, const RestDelays &delays, QObject *parent = nullptr);

    RestDelays delays() const { return m_delays; }
    // Rested windows wake when delays.enabled is false.
    void setDelays(const RestDelays &delays);

    // The browser a work-area window holds, or nullptr (the help window, an empty one).
    static WebBrowser *browserOf(const QMdiSubWindow *window);
    // Whether nothing of window shows in the visible part of the work area (area) under the
    // windows above it.
    static bool covered(const QRect &window, const QList<QRect> &above, const QRect &area);
    // How far a window out of sight for so long may rest.
    static WebBrowser::Rest limitAfter(qint64 outOfSightMs, const RestDelays &delays);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QMdiSubWindow *window);
    // Looks again once the events of this turn are handled (a tiling moves many at once).
    void checkSoon();
    void check();

    QMdiArea &m_area;
    RestDelays m_delays;
    QTimer m_checkSoon;
    QTimer m_nextStep;
    // Windows out of sight, since when.
    QHash<const QMdiSubWindow *, QElapsedTimer> m_outOfSight;
    QSet<const QMdiSubWindow *> m_watched;
};
