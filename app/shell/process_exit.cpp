/*
 * Ends the process only while the fetch counter is not zero, flushing first because _Exit need not
 * do so.
 */
#include "app/shell/process_exit.h"

#include <cstdio>
#include <cstdlib>

namespace travik::app {

void exit_without_waiting_for_fetches(int code, const std::atomic<int>& fetches_in_flight) {
  if (fetches_in_flight.load() == 0) return;
  std::printf("[TravikApp] quitting without waiting for the revocation list fetch\n");
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace travik::app
