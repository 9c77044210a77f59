/*
 * Cuts text into plain and field runs in one pass. `cursor` marks the end of what has been emitted
 * and `search` where to look next; they part when a "{{" is rejected.
 */
#include "app/ui/text/template_highlight.h"

namespace travik::ui {

std::vector<TextRun> highlighted_template_fields(std::string_view text, bool enabled) {
  std::vector<TextRun> runs;
  if (text.empty()) return runs;
  if (!enabled) {
    runs.push_back({std::string(text), false});
    return runs;
  }
  std::size_t cursor = 0;
  std::size_t search = 0;
  while (true) {
    const std::size_t open = text.find("{{", search);
    if (open == std::string_view::npos) break;
    // The name runs up to the first '}', which must start "}}" and be non-empty.
    const std::size_t name_end = text.find('}', open + 2);
    // With no '}' left, no later "{{" can close either.
    if (name_end == std::string_view::npos) break;
    if (name_end == open + 2 || name_end + 1 >= text.size() || text[name_end + 1] != '}') {
      // `cursor` stays behind, so rejected braces join the next plain run: "{{a} {{b}}" gives
      // "{{a} " and then "[b]".
      search = open + 1;
      continue;
    }
    if (cursor < open) runs.push_back({std::string(text.substr(cursor, open - cursor)), false});
    runs.push_back({"[" + std::string(text.substr(open + 2, name_end - open - 2)) + "]", true});
    cursor = search = name_end + 2;
  }
  if (cursor < text.size()) runs.push_back({std::string(text.substr(cursor)), false});
  return runs;
}

}  // namespace travik::ui
