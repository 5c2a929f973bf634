#pragma once

#include "frmbrowser.h"

#include <QString>

// Steps that the browser toolbar and the main window's Go menu both offer. Each takes the
// browser window to act on, which may be null (no child window, or the help window
// active): the steps on it are then skipped and the others still run. A window without a
// web engine skips its browser's steps the same way.
namespace PageCommands {

void goBack(frmBrowser *window);
void goForward(frmBrowser *window);
void refresh(frmBrowser *window);

// Switches the busy timer off, stops the page and shows its name as the caption at once,
// rather than when the timer would next find the browser idle.
void stop(frmBrowser *window);

// Home and Search: reads the page address file afresh (a missing or unreadable file gives
// no address) and sends window to its text with a navigation request that writes the
// address box, plus the given steps. Text that the browser refuses (too long, a scheme it
// does not open) shows a page that says so.
void navigateToPageFile(frmBrowser *window, const QString &pageFile, frmBrowser::NavigationSteps steps);

// Print: gives the window's browser the keyboard focus, posts Ctrl+P to whatever has the
// focus without waiting (the browser opens its print dialog), then prints the page to the
// default printer without a dialog. Both paths are always taken.
void printPage(frmBrowser *window);

} // namespace PageCommands
