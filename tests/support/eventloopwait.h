#pragma once

#include <functional>

// Runs the event loop, as the program does, until done() holds or timeoutMs has passed;
// says whether done() holds. QTest::qWaitFor sleeps between rounds of events, and each of
// the web engine's many small steps then waits for the next round: a local page takes
// seconds to load instead of a fraction of one.
bool runEventLoopUntil(const std::function<bool()> &done, int timeoutMs);
