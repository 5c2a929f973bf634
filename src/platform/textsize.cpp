#include "textsize.h"

#include "programsettings.h"

namespace TextSize {

namespace {
// Stored by name, so that the file reads plainly and a new level cannot shift the others.
const char *const Names[] = {"normal", "large", "larger", "largest"};
} // namespace

// Normal is the engine's own (16 and 13 pixels, no minimum); each step above adds about a
// quarter, and the minimum keeps a page's small print readable at that size.
FontSizes fontSizes(Level level)
{
    switch (level) {
    case Level::Normal:
        break;
    case Level::Large:
        return {20, 16, 12, 12};
    case Level::Larger:
        return {24, 20, 16, 16};
    case Level::Largest:
        return {30, 25, 20, 20};
    }
    return {16, 13, 0, 6};
}

QString caption(Level level)
{
    switch (level) {
    case Level::Normal:
        break;
    case Level::Large:
        return QStringLiteral("&Large");
    case Level::Larger:
        return QStringLiteral("La&rger");
    case Level::Largest:
        return QStringLiteral("Lar&gest");
    }
    return QStringLiteral("&Normal");
}

QList<Level> levels() { return {Level::Normal, Level::Large, Level::Larger, Level::Largest}; }

Level from(const ProgramSettings &settings)
{
    const QString stored = settings.value(Key).toString();
    for (Level level : levels()) {
        if (stored == QLatin1String(Names[int(level)]))
            return level;
    }
    return Level::Normal;
}

Level current() { return from(ProgramSettings()); }

QString store(ProgramSettings &settings, Level level)
{
    return settings.setValue(Key, QString::fromLatin1(Names[int(level)]));
}

} // namespace TextSize
