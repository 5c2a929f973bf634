#pragma once

#include <functional>

// Runs the event loop, as the program does, until done() holds or timeoutMs has passed;
// says whether done() holds. QTest::qWaitFor sleeps between rounds of events, and each of
// the web engine's many small steps then waits for the next round: a local page takes
// seconds to load instead of a fraction of one.
bool runEventLoopUntil(const std::function<bool()> &done, int timeoutMs);

// How long a test watches, once, that something does not happen after what it waited for
// has happened: no late event from the web engine's page process, no second answer, no
// timer of the program firing. The only wait of a fixed length the tests have.
constexpr int QuietPeriodMs = 700;

// Runs the event loop, as the program does, for the quiet period.
void waitQuietPeriod();

// Delivers the events already posted (deferred deletions among them), as the event loop's
// next round would: after input that the program handles at once, what it left to do has
// been done, and what did not happen by then does not happen.
void deliverPostedEvents();
