// The end of every model call, for the end of the application: one stop
// signal that each call's transfers honour, and the aborts of the running
// streams, so that no callback follows.
#include "core/facade/travik_database.h"

namespace travik::facade {

void TravikDatabase::stop_ai_calls() {
  ai_stop_->stop();
  auto aborts = with_streams([](ActiveStreams& streams) { return streams.close(); });
  if (!aborts) return;                        // a poisoned map: the stop signal still ends the transfers
  for (const auto& abort : *aborts) abort();  // outside the lock: each takes its stream's own
}

ai::HttpClientOptions TravikDatabase::ai_http_options() const {
  ai::HttpClientOptions options;
  options.stop = ai_stop_;
  return options;
}

}  // namespace travik::facade
