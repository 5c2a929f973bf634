#pragma once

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
    int timers = 0;            // timers registered by those objects
    int connections = 0;       // connections whose sender is one of those objects
    int engineProcesses = 0;   // processes below this one
    int rendererProcesses = 0; // of which page renderers
    qint64 treeRssKiB = 0;     // resident memory of this process and those below it

    static ProgramCensus take();
    // Only the process figures: cheap enough to poll.
    static int engineProcessCount();
    static int rendererProcessCount();

    bool sameHoldings(const ProgramCensus &other) const;
    QString describe() const;
};
