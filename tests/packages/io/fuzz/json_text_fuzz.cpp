// libFuzzer target: the strict JSON reader, the writer and the occlusion
// rewrite on arbitrary text. Nothing accepted nests past the depth limit,
// and whatever is accepted is written back as JSON the reader accepts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/packages/json_text.h"
#include "core/packages/occlusion_json.h"
#include "core/store/types/bounded_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto rewritten = travik::packages::rewrite_occlusion_json({}, text);
  if (rewritten && !travik::packages::parse_json_strict(*rewritten)) std::abort();

  auto parsed = travik::packages::parse_json_strict(text);
  if (!parsed) return 0;
  if (travik::json_depth(*parsed) > travik::kJsonDepthLimit) std::abort();
  auto ordered = travik::parse_bounded_json<nlohmann::ordered_json>(text);
  if (!ordered) std::abort();  // the strict reader took it, so the plain one must
  for (bool pretty : {false, true}) {
    if (!travik::packages::parse_json_strict(travik::packages::write_json(*ordered, pretty))) std::abort();
  }
  return 0;
}
