#include "app/ui/symbols/symbol_map.h"
#include "app/ui/symbols/travik_symbols.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

TEST(SymbolMap, SymbolsTheDesignNamesAreMapped) {
  for (const char* symbol : {"exclamationmark.triangle.fill", "play.circle.fill", "rectangle.checkered", "plus",
                             "photo", "checkmark.circle.fill", "flame.fill", "diamond.fill"}) {
    EXPECT_TRUE(find_symbol_glyph(symbol).has_value()) << symbol;
  }
  EXPECT_EQ(find_symbol_glyph("flame.fill")->material_name, "local_fire_department");
}

TEST(SymbolMap, UnknownNamesDrawTheFallbackGlyph) {
  TravikSymbols symbols;
  EXPECT_FALSE(symbols.isKnown("no.such.symbol"));
  const char32_t fallback = fallback_symbol_glyph().codepoint;
  EXPECT_EQ(symbols.glyph("no.such.symbol"), QString::fromUcs4(&fallback, 1));
  EXPECT_EQ(symbols.glyph("plus"), QString(QChar(0xe145)));
}

}  // namespace
}  // namespace travik::ui
