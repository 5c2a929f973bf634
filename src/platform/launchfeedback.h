#pragma once

#include "launchtoken.h"

#include <QByteArray>

// Ends the desktop's launch feedback for a later start of the program that handed its
// work to this one (it ends before it shows a window, so it cannot end the feedback
// itself). On X11 it sends the startup notification's "remove" message; on Wayland the
// next window activation (the frame raised for the new window) presents the token. On
// other platforms it does nothing.
namespace LaunchFeedback {

void complete(const LaunchToken &token);

// The X11 startup notification message that ends the feedback for startupId (an
// acceptable token needs no quoting).
QByteArray removeMessage(const QByteArray &startupId);

} // namespace LaunchFeedback
