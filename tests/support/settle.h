#pragma once

class FakeServer;

namespace testing {

// Runs the posted events, and the timers and socket events already due, round after round until a
// round delivers nothing (at most 100 rounds): what an action set off through the event loop alone
// has happened by the time this returns.
void drainEvents();

// Waits until nothing set off so far can still change anything, timers with a real interval aside:
// every request the current client sent has reached the current server and had its answer handed
// back (or is held there unanswered on purpose), the global thread pool is idle, and the events
// are drained. After it, a request or a state change that has not come will not come. False when
// that point was not reached within `timeoutMs`.
[[nodiscard]] bool settle(int timeoutMs = 5000);

// The fake server the current client speaks to (TestBackend sets it); gives the one before.
FakeServer* setCurrentServer(FakeServer* server);

}  // namespace testing
