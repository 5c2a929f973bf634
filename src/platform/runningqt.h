#pragma once

class QVersionNumber;

// The program is compiled against Debian's Qt 6.4 and runs on it (the Debian package) or on
// a newer Qt 6 (the Qt Company's current binaries, the usual build). Qt keeps its binary
// interface within Qt 6, but some of the web engine's behaviour changed in between: what
// depends on it asks the Qt that runs, never the headers the program was compiled against.
namespace RunningQt {

// The version of the Qt libraries loaded in this process (qVersion()).
QVersionNumber version();

// From Qt 6.6 on the engine exposes web pages to assistive technology unless
// QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY holds something other than "1"; before, only
// when the variable was set at all, whatever its value.
bool webAccessibilityOnByDefault(const QVersionNumber &qt);

// Qt WebEngine 6.4 builds the accessible tree of web pages once Qt's accessibility turns
// active (an assistive technology listens); the current engine (seen with Qt 6.12) exposes
// no page to it that way, only with its --force-renderer-accessibility switch. Taken for
// every engine after 6.4: the switch only ever goes with a listening assistive technology,
// which needs the tree anyway.
bool pageTreeNeedsRendererSwitch(const QVersionNumber &qt);

// From Qt 6.7 on the engine's --force-dark-mode switch also turns on its "force dark"
// drawing, which repaints pages that have no dark style of their own; before, it only told
// pages that the desktop is dark (prefers-color-scheme).
bool darkSwitchRepaintsPages(const QVersionNumber &qt);

// From Qt 6.7 on the engine tells pages the colour scheme of Qt's style hints
// (QStyleHints::colorScheme, from the platform), whatever its switches say; before, the
// --force-dark-mode switch told them dark. Qt can be told the scheme from 6.8 on.
bool webSchemeFollowsStyleHints(const QVersionNumber &qt);

// From Qt 6.8 on a profile keeps the user's answers to a site's permission requests (in
// memory for a profile without storage, on disk for one with) and asks no more; before,
// every request asked.
bool profileKeepsPermissions(const QVersionNumber &qt);

} // namespace RunningQt
