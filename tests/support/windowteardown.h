#pragma once

// Ends every window the program allows once at a time (frame, splash, preferences, help,
// add-to-favorites), together with the windows already closed that wait for their
// deletion: what a test's cleanup does, so that the next case makes them afresh.
void deleteSingleInstanceWindows();
