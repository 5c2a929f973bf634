#pragma once

#include <QString>

class ProgramSettings;

// When a browser window out of sight rests, from the program's settings: its page is
// frozen after FreezeKey seconds (no scripts, timers or animation) and ended after
// DiscardKey seconds (loaded again when the window is shown); EnabledKey false keeps every
// page awake. A missing or unusable value has its default.
struct RestDelays
{
    // Long enough that a window looked away from for a moment (another window on top while
    // copying something over) is never frozen, short enough that a page left behind stops
    // costing processor time within minutes.
    static constexpr double DefaultFreezeSeconds = 5 * 60;
    // Discarding costs a reload and what the page held beyond its address and history
    // (scroll place, what scripts built): only for windows left for half an hour or more.
    static constexpr double DefaultDiscardSeconds = 30 * 60;

    static inline const QString EnabledKey = QStringLiteral("restWindowsOutOfSight");
    static inline const QString FreezeKey = QStringLiteral("freezeAfterSeconds");
    static inline const QString DiscardKey = QStringLiteral("discardAfterSeconds");

    bool enabled = true;
    qint64 freezeMs = qint64(DefaultFreezeSeconds * 1000);
    // Never before the freeze.
    qint64 discardMs = qint64(DefaultDiscardSeconds * 1000);

    static RestDelays from(const ProgramSettings &settings);
};
