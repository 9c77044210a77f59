// libFuzzer target: the card HTML sanitiser, alone and after the Anki
// cleaner. Its output must be stable under a second pass and must not hold
// a tag outside the allow list or an event-handler attribute.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/packages/html_cleaner.h"
#include "core/packages/html_sanitizer.h"

namespace {

void check(const std::string& out) {
  if (travik::packages::sanitize_card_html(out) != out) std::abort();
  std::string lower;
  for (char c : out) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (const char* forbidden : {"<script", "<iframe", "<img", "<svg", "<style", "<object", "<embed", " on"}) {
    std::size_t at = lower.find(forbidden);
    // " on" is only a fault inside a tag.
    if (at == std::string::npos) continue;
    if (std::string_view(forbidden) != " on") std::abort();
    std::size_t open = lower.rfind('<', at), close = lower.rfind('>', at);
    if (open != std::string::npos && (close == std::string::npos || close < open)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  check(travik::packages::sanitize_card_html(html));
  check(travik::packages::sanitize_card_html(travik::packages::clean_anki_html(html, {}, {})));
  return 0;
}
