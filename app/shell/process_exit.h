// The end of the process once the window is gone. A revocation fetch may
// still wait on the network for up to its request timeout, on a thread
// nobody joins; nobody needs its answer any more, yet a normal return from
// main would run the process's destructors under it.
#pragma once

#include <atomic>

namespace travik::app {

// Returns when no fetch is running. Otherwise flushes the standard streams
// and ends the process at once with `code`, without running destructors, so
// the fetch's worker never sees an object freed under it. Call only after
// everything that saves state (settings, log) has been destroyed.
void exit_without_waiting_for_fetches(int code, const std::atomic<int>& fetches_in_flight);

}  // namespace travik::app
