// Style hints taken from an Anki note type's style sheet: the card's font
// and the text colour of bold, italic, underlined and link elements.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace travik::packages {

struct ModelStyle {
  std::optional<std::string> font_size;
  std::optional<std::string> font_family;
  std::map<std::string, std::string> element_colors;  // "b", "i", "u", "a" -> colour

  bool operator==(const ModelStyle&) const = default;
};

// Reads the hints from a note type's style sheet; never fails.
ModelStyle parse_model_css(const std::optional<std::string>& css);

}  // namespace travik::packages
