/*
 * Checks the table that maps symbol names to code points of an icon font. The plain tests look at
 * the table alone: expected names are present, no name appears twice, and an unknown name gets the
 * fallback glyph. The SymbolFontTest part needs the font installed and a QGuiApplication; it
 * shapes each entry's code point and its material name and compares the glyphs that come out.
 */
#include "app/ui/symbols/symbol_map.h"
#include "app/ui/symbols/travik_symbols.h"

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace travik::ui {
namespace {

// The length is passed on because a string_view need not end in a zero byte.
QString text_of(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// The icon font draws a glyph both for its code point and for its name
// typed out (a ligature); the two must be the same glyph.
std::vector<quint32> shaped_glyphs(const QString& text, const QFont& font) {
  // QTextLayout shapes the text, which is what applies ligatures; looking up glyphs character by
  // character would miss them.
  QTextLayout layout(text, font);
  layout.beginLayout();
  // The layout has glyph runs only for text placed on a line, so without this call the result
  // would be empty.
  layout.createLine();
  layout.endLayout();
  std::vector<quint32> glyphs;
  for (const QGlyphRun& run : layout.glyphRuns())
    for (quint32 index : run.glyphIndexes()) glyphs.push_back(index);
  return glyphs;
}

class SymbolFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "symbol_map_test";
    static char* argv[] = {name, nullptr};
    // Qt's font classes need a QGuiApplication, not just a QCoreApplication.
    if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc, argv);
  }
  static inline QGuiApplication* app_ = nullptr;
};

TEST(SymbolMap, EverySymbolNameOfTheShellAndDesignSystemIsMapped) {
  for (const char* symbol : {// design system
                             "exclamationmark.triangle.fill", "play.circle.fill", "rectangle.checkered", "plus",
                             "photo", "checkmark.circle.fill", "flame.fill", "diamond.fill",
                             // main tabs
                             "rectangle.stack.fill", "chart.dots.scatter", "brain", "bag.fill", "person.2.fill", "gear",
                             // log viewer and import sheet
                             "doc.on.doc", "trash", "xmark.circle.fill"}) {
    EXPECT_TRUE(find_symbol_glyph(symbol).has_value()) << symbol;
  }
}

TEST(SymbolMap, EachSymbolNameIsListedOnce) {
  std::set<std::string_view> seen;
  // insert() reports false in second when the name is already in the set.
  for (const SymbolGlyph& glyph : all_symbol_glyphs()) EXPECT_TRUE(seen.insert(glyph.symbol).second) << glyph.symbol;
}

TEST(SymbolMap, UnknownNamesDrawTheFallbackGlyph) {
  TravikSymbols symbols;
  EXPECT_FALSE(symbols.isKnown("no.such.symbol"));
  // A local copy, since fromUcs4 reads from an address; it also handles code points beyond 16
  // bits.
  const char32_t fallback = fallback_symbol_glyph().codepoint;
  EXPECT_EQ(symbols.glyph("no.such.symbol"), QString::fromUcs4(&fallback, 1));
  EXPECT_EQ(symbols.glyph("plus"), QString(QChar(0xe145)));
}

TEST_F(SymbolFontTest, EveryCodePointIsTheIconItsMaterialNameNames) {
  const QFont font(text_of(kSymbolFontFamily));
  const QRawFont raw = QRawFont::fromFont(font);
  ASSERT_TRUE(raw.isValid());
  // Qt silently substitutes another family when the asked one is missing, so stop here rather than
  // compare glyphs of the wrong font.
  ASSERT_EQ(raw.familyName(), text_of(kSymbolFontFamily)) << "install fonts-material-design-icons-iconfont";
  std::vector<SymbolGlyph> all(all_symbol_glyphs().begin(), all_symbol_glyphs().end());
  // The fallback glyph is held to the same check as the table's entries.
  all.push_back(fallback_symbol_glyph());
  for (const SymbolGlyph& glyph : all) {
    const QString character = QString::fromUcs4(&glyph.codepoint, 1);
    ASSERT_TRUE(raw.supportsCharacter(glyph.codepoint)) << glyph.symbol;
    const std::vector<quint32> by_codepoint = shaped_glyphs(character, font);
    const std::vector<quint32> by_name = shaped_glyphs(text_of(glyph.material_name), font);
    // Together with the next check this proves that the name collapsed into a single glyph: a name
    // without a ligature, say "abc", would give three.
    ASSERT_EQ(by_codepoint.size(), 1u) << glyph.symbol;
    EXPECT_EQ(by_name, by_codepoint) << glyph.symbol << " -> " << glyph.material_name;
  }
}

}  // namespace
}  // namespace travik::ui
