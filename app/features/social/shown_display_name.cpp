#include "shown_display_name.h"

#include <string>

#include "core/packages/deck_names.h"

namespace travik::features::social {
namespace {

// Shows nothing, or hides text, wherever it stands in a name.
bool is_hidden_in_name(char32_t c) {
  return (c >= 0x200B && c <= 0x200D) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF || c == 0x2028 || c == 0x2029 ||
         c == 0x180E || c == 0x00AD || (c >= 0xE0000 && c <= 0xE007F);
}

// Takes room but draws nothing: a name of these alone looks empty.
bool is_blank_in_name(char32_t c) {
  return QChar::isSpace(c) || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800;
}

}  // namespace

std::optional<QString> shown_display_name(const QString& name) {
  // Controls and the marks that reorder text go the way they go from deck names.
  const QString visible = QString::fromStdString(packages::visible_deck_name(name.toStdString()));
  std::u32string kept;
  bool shows_something = false;
  for (const uint c : visible.toUcs4()) {
    if (is_hidden_in_name(c)) continue;
    shows_something = shows_something || !is_blank_in_name(c);
    kept.push_back(static_cast<char32_t>(c));
  }
  if (!shows_something) return std::nullopt;
  return QString::fromStdU32String(kept).trimmed();
}

}  // namespace travik::features::social
