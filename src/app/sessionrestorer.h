#pragma once

#include "platform/sessionfile.h"

#include <QString>

#include <functional>

class frmMain;

// Opens the browser windows of a saved session in the frame, in their order, each with
// its address box, zoom, place and state; the active one is opened and loaded first,
// the others once its page has loaded, and it stays the active one. A window whose page had ended its renderer comes
// back unloaded, with its address in the box: Refresh loads it.
namespace SessionRestorer {

// How long the other windows wait for the active one's page at most.
constexpr int OthersWaitMs = 3000;

// Returns how many windows it opens (the others follow later); done runs once all are
// open.
int open(frmMain &frame, const SessionFile::Session &session, std::function<void()> done);

// What the status line says after a start that read a session: restored windows
// (0 when none came back) and why the last session could not be used (empty when it
// could). fromPrevious: the windows came from the session before the last one.
QString notice(int restored, const QString &problem, bool fromPrevious);

} // namespace SessionRestorer
