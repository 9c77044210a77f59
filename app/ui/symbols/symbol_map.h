#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace travik::ui {

// The application names its icons with the symbol names of its design
// (for example "flame.fill"); this is the one place that says which glyph
// of the Material Icons font draws each of them.
struct SymbolGlyph {
  std::string_view symbol;
  std::string_view material_name;
  char32_t codepoint;
};

std::optional<SymbolGlyph> find_symbol_glyph(std::string_view symbol);
// Every entry of the map, for checks against the font.
std::span<const SymbolGlyph> all_symbol_glyphs();
// Glyph used for a symbol name the map does not know.
SymbolGlyph fallback_symbol_glyph();

inline constexpr std::string_view kSymbolFontFamily = "Material Icons";

}  // namespace travik::ui
