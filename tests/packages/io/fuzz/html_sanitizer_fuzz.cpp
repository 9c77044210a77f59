// libFuzzer target: the card HTML sanitiser, alone and after the Anki
// cleaner. Its output must be stable under a second pass, and every tag in
// it must be an allowed one carrying only allowed, double-quoted attributes.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "core/packages/html_cleaner.h"
#include "core/packages/html_sanitizer.h"

namespace {

// The allowed tags, and the two the sanitiser writes itself: a media file's
// player and a picture with its address, alternative text and title.
const std::set<std::string> kTags = {"span", "b", "i", "u",     "strong", "em",  "sub", "sup",
                                     "mark", "a", "p", "audio", "img",    "pre", "code"};
const std::set<std::string> kAttributes = {"class", "title", "style", "href", "src", "alt"};

// Walks the output as the sanitiser writes it: text never holds "<", so
// every "<" opens a tag of the form <name( attr="value")*> or </name>.
void check_tags(const std::string& out) {
  std::size_t i = 0;
  while ((i = out.find('<', i)) != std::string::npos) {
    ++i;
    if (i < out.size() && out[i] == '/') ++i;
    std::size_t name_end = out.find_first_of(" >", i);
    if (name_end == std::string::npos || !kTags.contains(out.substr(i, name_end - i))) std::abort();
    i = name_end;
    while (out[i] == ' ') {
      if (out.compare(i + 1, 9, "controls ") == 0) {  // the audio element's one bare attribute
        i += 9;
        continue;
      }
      std::size_t eq = out.find("=\"", i);
      if (eq == std::string::npos || !kAttributes.contains(out.substr(i + 1, eq - i - 1))) std::abort();
      std::size_t close = out.find('"', eq + 2);
      if (close == std::string::npos) std::abort();
      i = close + 1;
    }
    if (out[i] != '>') std::abort();
  }
}

void check(const std::string& out) {
  if (travik::packages::sanitize_imported_card_html(out) != out) std::abort();
  check_tags(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  check(travik::packages::sanitize_imported_card_html(html));
  check(travik::packages::sanitize_imported_card_html(travik::packages::clean_anki_html(html, {}, {})));
  return 0;
}
