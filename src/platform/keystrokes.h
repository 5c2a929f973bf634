#pragma once

#include <QString>

namespace Keystrokes {

// Posts the keystrokes of a string in the Windows notation ("^P", "+{TAB}", "%F",
// "{ENTER}") to the widget that has the keyboard focus, without waiting. A string with
// unknown notation sends nothing and returns false; so does having no focus widget.
bool send(const QString &notation);

} // namespace Keystrokes
