// libFuzzer target: the quick JSON reader against the library's strict
// reader on arbitrary text. A text read quickly is one the library reads
// with the same events; a text the library refuses is declined.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/packages/json_fast_path.h"
#include "tests/packages/io/json_event_recorder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  travik::packages::test::JsonEventRecorder quick;
  travik::packages::test::JsonEventRecorder library;
  const auto outcome = travik::packages::read_json_fast_path(text, quick);
  const bool read = travik::packages::test::library_reads(text, library);
  if (outcome == travik::packages::JsonFastPath::StoppedByHandler) std::abort();
  if (outcome == travik::packages::JsonFastPath::Read && (!read || quick.events != library.events)) std::abort();
  return 0;
}
