#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace travik::ui {

// A run of card text; field references come out as "[Name]" marked as fields.
struct TextRun {
  std::string text;
  bool isField = false;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits text at every "{{name}}" (name: one or more characters other than
// '}'), in order from the start. With enabled false the whole text is one
// plain run. An empty text gives no runs.
std::vector<TextRun> highlighted_template_fields(std::string_view text, bool enabled);

}  // namespace travik::ui
