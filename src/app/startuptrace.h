#pragma once

#include <functional>

class QWidget;

// Start-up milestones. With PELLISTO_TRACE_STARTUP set, each mark prints
// "<name> <wall-clock ns>" on standard output for the start-up benchmark; otherwise
// marks cost nothing.
namespace StartupTrace {

void mark(const char *name);

// Runs action once, when the window is first exposed on screen (at once if it is).
void whenExposed(QWidget *window, std::function<void()> action);

} // namespace StartupTrace
