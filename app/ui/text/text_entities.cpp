/*
 * Decodes six character references by running one whole-text replacement for each table entry, in
 * table order.
 */
#include "app/ui/text/text_entities.h"

#include <array>
#include <utility>

#include "core/store/types/text_replace.h"

namespace travik::ui {

std::string decoded_text_entities(std::string_view text) {
  // Order matters: with "&amp;" first, "&amp;lt;" would end as "<".
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kEntities{
      {{"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}};
  std::string out(text);
  for (const auto& [entity, character] : kEntities) out = replace_text(out, entity, character);
  return out;
}

}  // namespace travik::ui
