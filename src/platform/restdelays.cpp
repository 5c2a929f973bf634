/*
 * Reads the two resting delays in seconds from the settings, replaces unusable ones with their
 * defaults, and hands them on in milliseconds.
 */
#include "restdelays.h"

#include "programsettings.h"

#include <QtGlobal>

namespace {
// A day: beyond it a value is a mistake, not a choice.
constexpr double MaximumSeconds = 24 * 60 * 60;

double seconds(const ProgramSettings &settings, const QString &key, double fallback)
{
    const QVariant stored = settings.value(key);
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (!ok || stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::Bool || !(value >= 0)
        || value > MaximumSeconds)
        return fallback;
    return value;
}
} // namespace

RestDelays RestDelays::from(const ProgramSettings &settings)
{
    RestDelays delays;
    delays.enabled = settings.boolValue(EnabledKey, true);
    const double freeze = seconds(settings, FreezeKey, DefaultFreezeSeconds);
    const double discard = seconds(settings, DiscardKey, DefaultDiscardSeconds);
    delays.freezeMs = qint64(freeze * 1000);
    // A freeze of 600 and a discard of 60 seconds give 600000 ms for both.
    delays.discardMs = qMax(delays.freezeMs, qint64(discard * 1000));
    return delays;
}
