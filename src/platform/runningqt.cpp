/*
 * Compares a given Qt version with the releases where behaviour changed; version() supplies the
 * running one, and the other functions work on whatever version they are passed.
 */
#include "runningqt.h"

#include <QVersionNumber>
#include <QtGlobal>

namespace RunningQt {

QVersionNumber version() { return QVersionNumber::fromString(QString::fromLatin1(qVersion())); }

bool webAccessibilityOnByDefault(const QVersionNumber &qt) { return qt >= QVersionNumber(6, 6); }

// The 99 puts every 6.4 patch release below the limit: 6.4.2 gives false, 6.5.0 true.
bool pageTreeNeedsRendererSwitch(const QVersionNumber &qt) { return qt > QVersionNumber(6, 4, 99); }

bool darkSwitchRepaintsPages(const QVersionNumber &qt) { return qt >= QVersionNumber(6, 7); }

bool webSchemeFollowsStyleHints(const QVersionNumber &qt) { return qt >= QVersionNumber(6, 7); }

bool profileKeepsPermissions(const QVersionNumber &qt) { return qt >= QVersionNumber(6, 8); }

} // namespace RunningQt
