#pragma once

#include <QList>
#include <QString>
#include <Qt>
#include <optional>

namespace Keystrokes {

// One key pressed and released with modifiers held; text is what the key types
// (empty for keys that type nothing and for Ctrl or Alt combinations).
struct Stroke {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool operator==(const Stroke &other) const
    {
        return key == other.key && modifiers == other.modifiers && text == other.text;
    }
};

// The strokes of a string in the Windows notation; no value for unknown notation.
std::optional<QList<Stroke>> parse(const QString &notation);

// Posts the keystrokes of a string in the Windows notation ("^P", "+{TAB}", "%F",
// "{ENTER}") to the widget that has the keyboard focus, without waiting. A string with
// unknown notation sends nothing and returns false; so does having no focus widget.
bool send(const QString &notation);

} // namespace Keystrokes
