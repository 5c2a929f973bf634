#pragma once

#include <QString>
#include <QStringList>

class ProgramSettings;

// The size of text in every page, chosen once by the user and kept in the program's
// settings under Key: the engine's default font size for proportional and fixed-width
// text and the smallest size it lets a page use. A missing or unknown value is Normal,
// the engine's own sizes.
namespace TextSize {

enum class Level { Normal, Large, Larger, Largest };

struct FontSizes
{
    int defaultSize; // pixels, proportional fonts
    int defaultFixedSize; // pixels, fixed-width fonts
    int minimumSize; // pixels; 0 lets pages choose any size
    int minimumLogicalSize;
};

inline const QString Key = QStringLiteral("textSize");

FontSizes fontSizes(Level level);
// "&Normal", "&Large"...: the menu's captions.
QString caption(Level level);
QList<Level> levels();

Level from(const ProgramSettings &settings);
// From the settings file of this user, read now (a change in another window counts at
// once).
Level current();
// Stores the choice; returns why it could not be written, empty when it was.
QString store(ProgramSettings &settings, Level level);

} // namespace TextSize
