/*
 * Holds the rules for typing, committing and laying out tag chips, as functions without state.
 * Text is compared through ICU strings when case or white space matters and as plain UTF-8 bytes
 * when checking what is already chosen.
 */
#include "card_editor/logic/tag_rules.h"

#include <algorithm>

#include "app/ui/text/icu_text.h"

namespace travik::card_editor {

using ui::to_unicode;
using ui::to_utf8;
using ui::trim_white_space;

std::vector<std::string> tag_suggestions(std::string_view input, const std::vector<std::string>& available,
                                         const std::vector<std::string>& chosen) {
  std::vector<std::string> offered;
  if (input.empty()) return offered;
  // Case folding both sides, rather than lowering them, lets "STRASSE" find "straße".
  const icu::UnicodeString needle = to_unicode(input).foldCase();
  for (const std::string& name : available) {
    if (offered.size() == kMaxTagSuggestions) break;
    if (std::find(chosen.begin(), chosen.end(), name) != chosen.end()) continue;
    if (to_unicode(name).foldCase().indexOf(needle) >= 0) offered.push_back(name);
  }
  return offered;
}

std::optional<std::string> tag_to_add(std::string_view input, const std::vector<std::string>& chosen) {
  std::string tag = to_utf8(trim_white_space(to_unicode(input)));
  if (tag.empty() || std::find(chosen.begin(), chosen.end(), tag) != chosen.end()) return std::nullopt;
  return tag;
}

FlowArrangement arrange_flow(const std::vector<FlowSize>& items, double max_width, double spacing) {
  FlowArrangement result;
  double x = 0, y = 0, line_height = 0, widest = 0;
  for (const FlowSize& item : items) {
    // The x > 0 test keeps an item wider than max_width on its own line instead of leaving an
    // empty line above it. With max_width 100, spacing 5 and three 40 by 10 items, the third would
    // reach 130, so it goes to {0, 15} and the size becomes {90, 25}.
    if (x > 0 && x + item.width > max_width) {
      y += line_height + spacing;
      x = 0;
      line_height = 0;
    }
    result.positions.push_back({x, y});
    line_height = std::max(line_height, item.height);
    x += item.width + spacing;
    widest = std::max(widest, x);
  }
  result.size = {widest, y + line_height};
  return result;
}

}  // namespace travik::card_editor
