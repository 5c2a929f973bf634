#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// What a running program holds, counted from inside it: its windows, the objects and
// timers of every object tree it has, its signal connections, and the engine processes
// below it with the memory of the whole process tree. Two censuses taken with the same
// windows open must agree on everything but the memory.
struct ProgramCensus
{
    int windows = 0;           // top-level widgets and the MDI child windows within them
    int objects = 0;           // in the trees of the application and its top-level widgets and windows
    int timers = 0;            // timers registered by those objects, but for a blinking text cursor
    int connections = 0;       // connections whose sender is one of those objects
    int engineProcesses = 0;   // processes below this one
    int rendererProcesses = 0; // of which page renderers
    qint64 treeRssKiB = 0;     // resident memory of this process and those below it
    qint64 heapKiB = 0;        // of which this process's malloc heap in use (allocated, not yet freed)
    // Each of those timers: its owner's class and objectName followed by the owner's parents
    // up to the top, as QTimer "timTimer" < frmBrowser "frmBrowser" < ..., and its interval.
    // Sorted by owner.
    struct Timer
    {
        QString owner;
        int intervalMs = 0;
    };
    QList<Timer> timerList;
    // The text box with the keyboard focus blinks its cursor with a timer of its own for as
    // long as it keeps the focus: where the focus ends up, not something a window left
    // behind. Not among the timers above; the box, named as a timer's owner, or empty.
    QString blinkingCursor;

    static ProgramCensus take();
    // Counts until two taken a moment apart hold the same, running the event loop meanwhile
    // (Qt's own one-shot timers, a view's repaint or the work area's layout, end by then),
    // or until timeoutMs has passed: the last count.
    static ProgramCensus settled(int timeoutMs);
    // Only the process figures: cheap enough to poll.
    static int engineProcessCount();
    static int rendererProcessCount();

    bool sameHoldings(const ProgramCensus &other) const;
    QString describe() const;
    // The timers this census has and earlier had not ("+ owner: interval"), then those
    // earlier had and this one has not ("- ..."), one a line, by owner (a repeating clock's
    // next interval may differ); empty when both hold the same timers.
    QString timerChanges(const ProgramCensus &earlier) const;
};
