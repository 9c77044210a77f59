#include "app/ui/symbols/travik_symbols.h"

#include "app/ui/symbols/symbol_map.h"

namespace travik::ui {

QString TravikSymbols::font_family() const {
  return QString::fromLatin1(kSymbolFontFamily.data(), static_cast<qsizetype>(kSymbolFontFamily.size()));
}

QString TravikSymbols::glyph(const QString& symbol) const {
  const SymbolGlyph found = find_symbol_glyph(symbol.toStdString()).value_or(fallback_symbol_glyph());
  // fromUcs4 reads through a pointer, hence the named local; a code point above U+FFFF would
  // become two QChars.
  const char32_t codepoint = found.codepoint;
  return QString::fromUcs4(&codepoint, 1);
}

bool TravikSymbols::isKnown(const QString& symbol) const { return find_symbol_glyph(symbol.toStdString()).has_value(); }

}  // namespace travik::ui
