/*
 * Translates symbol names into glyphs of an icon font through one table fixed at compile time.
 * Each row pairs a symbol name with the font's icon name and code point, and several symbols may
 * share one glyph: "house" and "house.fill" both give "home" at 0xe88a. The mapping therefore runs
 * one way only, since a code point need not lead back to a single symbol. A lookup that finds no
 * row reports that to its caller, and the fallback glyph is a separate call, so the caller decides
 * whether a missing symbol is drawn as something else.
 */
#include "app/ui/symbols/symbol_map.h"

#include <algorithm>
#include <array>

namespace travik::ui {
namespace {

// Code points from Debian's fonts-material-design-icons-iconfont.
constexpr auto kSymbols = std::to_array<SymbolGlyph>({
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"exclamationmark.triangle", "warning", 0xe002},
    {"exclamationmark.circle.fill", "error", 0xe000},
    {"info.circle", "info", 0xe88e},
    {"info.circle.fill", "info", 0xe88e},
    {"play.circle.fill", "play_circle_filled", 0xe038},
    {"rectangle.checkered", "grid_on", 0xe3ec},
    {"plus", "add", 0xe145},
    {"photo", "photo", 0xe410},
    {"eye", "visibility", 0xe8f4},
    {"checkmark", "check", 0xe5ca},
    {"checkmark.circle.fill", "check_circle", 0xe86c},
    {"circle", "radio_button_unchecked", 0xe836},
    {"flame.fill", "local_fire_department", 0xef55},
    {"flame", "local_fire_department", 0xef55},
    {"diamond.fill", "diamond", 0xead5},
    {"house", "home", 0xe88a},
    {"house.fill", "home", 0xe88a},
    {"square.stack", "style", 0xe41d},
    {"square.stack.fill", "style", 0xe41d},
    {"chart.bar", "bar_chart", 0xe26b},
    {"chart.bar.fill", "bar_chart", 0xe26b},
    {"chart.line.uptrend.xyaxis", "insights", 0xf092},
    {"brain", "psychology", 0xea4a},
    {"brain.head.profile", "psychology", 0xea4a},
    {"bag", "shopping_bag", 0xf1cc},
    {"bag.fill", "shopping_bag", 0xf1cc},
    {"cart", "shopping_bag", 0xf1cc},
    {"cart.fill", "shopping_bag", 0xf1cc},
    {"person.2", "group", 0xe7ef},
    {"person.2.fill", "group", 0xe7ef},
    {"person", "person", 0xe7fd},
    {"person.fill", "person", 0xe7fd},
    {"person.badge.plus", "person_add", 0xe7fe},
    {"gearshape", "settings", 0xe8b8},
    {"gearshape.fill", "settings", 0xe8b8},
    {"star.fill", "star", 0xe838},
    {"graduationcap", "school", 0xe80c},
    {"lock.fill", "lock", 0xe897},
    {"touchid", "fingerprint", 0xe90d},
    {"magnifyingglass", "search", 0xe8b6},
    {"xmark", "close", 0xe5cd},
    {"arrow.clockwise", "refresh", 0xe5d5},
    {"chevron.left", "chevron_left", 0xe5cb},
    {"chevron.right", "chevron_right", 0xe5cc},
    {"chevron.down", "expand_more", 0xe5cf},
    {"trash", "delete", 0xe872},
    {"pencil", "edit", 0xe3c9},
    {"sparkles", "auto_awesome", 0xe65f},
    {"bolt.fill", "bolt", 0xea0b},
    {"tray", "inbox", 0xe156},
    // The main tabs, the log viewer and the import sheet.
    {"rectangle.stack.fill", "style", 0xe41d},
    {"chart.dots.scatter", "scatter_plot", 0xe268},
    {"gear", "settings", 0xe8b8},
    {"doc.on.doc", "content_copy", 0xe14d},
    {"xmark.circle.fill", "cancel", 0xe5c9},
    // The review screen's music toggle and explain button.
    {"speaker.wave.2.fill", "volume_up", 0xe050},
    {"speaker.slash.fill", "volume_off", 0xe04f},
    {"lightbulb", "lightbulb", 0xe0f0},
    {"brain.fill", "psychology", 0xea4a},
    {"dial.medium.fill", "speed", 0xe9e4},
    {"lightbulb.fill", "lightbulb", 0xe0f0},
    {"tray.full", "inbox", 0xe156},
    {"arrow.up", "arrow_upward", 0xe5d8},
    {"chevron.up.chevron.down", "unfold_more", 0xe5d7},
    {"bubble.left.and.bubble.right", "forum", 0xe0bf},
    {"bubble.left.and.bubble.right.fill", "forum", 0xe0bf},
    {"rectangle.stack.badge.plus", "library_add", 0xe02e},
    {"rectangle.stack.fill.badge.plus", "library_add", 0xe02e},
    // The mascot's emblems, popups and accessories (the font has no
    // glasses: the eye stands in for both pairs).
    {"sparkle", "auto_awesome", 0xe65f},
    {"questionmark", "question_mark", 0xeb8b},
    {"heart.fill", "favorite", 0xe87d},
    {"snowflake", "ac_unit", 0xeb3b},
    {"party.popper", "celebration", 0xea65},
    {"graduationcap.fill", "school", 0xe80c},
    {"eyeglasses", "visibility", 0xe8f4},
    {"sunglasses", "visibility", 0xe8f4},
    {"wind", "air", 0xefd8},
    {"bolt.shield.fill", "shield", 0xe9e0},
    // The knowledge map: layouts, heat modes, cluster kinds.
    {"circle.hexagongrid", "bubble_chart", 0xe6dd},
    {"arrow.triangle.branch", "account_tree", 0xe97a},
    {"list.bullet.indent", "format_indent_increase", 0xe23e},
    {"gauge.with.needle", "speed", 0xe9e4},
    {"checkmark.seal", "verified", 0xef76},
    {"arrow.triangle.2.circlepath", "sync", 0xe627},
    {"list.bullet.rectangle", "list_alt", 0xe0ee},
    {"tag", "label", 0xe892},
    {"folder", "folder", 0xe2c7},
    {"clock", "schedule", 0xe8b5},
    {"doc.badge.plus", "note_add", 0xe89c},
    // Source documents by file type.
    {"doc.richtext", "picture_as_pdf", 0xe415},
    {"doc.text", "description", 0xe873},
    {"doc.plaintext", "article", 0xef42},
    {"text.badge.checkmark", "fact_check", 0xf0c5},
    {"doc", "insert_drive_file", 0xe24d},
    {"arrow.down.doc", "file_download", 0xe2c4},
    {"square.stack.3d.up", "layers", 0xe53b},
    {"plus.circle.fill", "add_circle", 0xe147},
    {"books.vertical.fill", "library_books", 0xe02f},
    // Explanations: the tutor modes and the fix of a failing card.
    {"arrow.counterclockwise", "replay", 0xe042},
    {"figure.climbing", "hiking", 0xe50a},
    {"wrench.and.screwdriver", "build", 0xe869},
    {"square.split.2x1.fill", "vertical_split", 0xe949},
    {"arrow.triangle.merge", "merge_type", 0xe252},
    {"questionmark.circle.fill", "help", 0xe887},
    {"arrow.uturn.backward.circle.fill", "undo", 0xe166},
    {"hourglass", "hourglass_empty", 0xe88b},
    {"envelope", "mail", 0xe158},
    {"envelope.badge.fill", "mail", 0xe158},
    {"lock", "lock", 0xe897},
    {"key.fill", "vpn_key", 0xe0da},
    {"icloud.and.arrow.up", "cloud_upload", 0xe2c3},
    {"rectangle.stack", "style", 0xe41d},
    {"point.3.connected.trianglepath.dotted", "device_hub", 0xe335},
    {"point.3.filled.connected.trianglepath.dotted", "device_hub", 0xe335},
    {"line.3.horizontal.decrease.circle", "filter_list", 0xe152},
    {"moon.zzz", "brightness_3", 0xe3a8},
    {"function", "functions", 0xe24a},
    {"hand.raised.fill", "pan_tool", 0xe925},
    {"hand.draw", "draw", 0xe746},
    {"hand.tap", "touch_app", 0xe913},
    {"hand.raised.slash", "do_not_touch", 0xf1b0},
    {"at", "alternate_email", 0xe0e6},
    {"person.crop.circle.badge.plus", "group_add", 0xe7f0},
    {"square.and.arrow.up", "ios_share", 0xe6b8},
    {"chevron.up", "expand_less", 0xe5ce},
    {"photo.stack", "photo_library", 0xe413},
    {"photo.badge.plus", "add_photo_alternate", 0xe43e},
    {"photo.on.rectangle.angled", "collections", 0xe3b6},
    {"photo.badge.exclamationmark", "broken_image", 0xe3ad},
    {"rectangle.dashed", "crop_free", 0xe3c2},
});

}  // namespace

// The name must match a row exactly, including case and every dotted suffix. No suffix is dropped
// to find a near match: "eye" has a row but "eye.fill" has none, so the latter gives nullopt. A
// variant needs a row of its own even when it shares its glyph with the plain form.
std::optional<SymbolGlyph> find_symbol_glyph(std::string_view symbol) {
  // Compares each row's symbol member with the whole name, from the top, and stops at the first
  // match: "plus" is found at the eighth row, and "plus.circle.fill" further down is a different
  // name. The rows need no sorting, so new ones can go in whichever group suits them, but a second
  // row with the same symbol would never be reached. An unknown name costs a walk over the full
  // table.
  const auto it = std::ranges::find(kSymbols, symbol, &SymbolGlyph::symbol);
  // The end iterator points at no row, so it has to be ruled out before the dereference below.
  if (it == kSymbols.end()) return std::nullopt;
  return *it;
}

// The span refers to the table itself, which has static storage, so it stays valid for the whole
// program and nothing is copied. Rows come in table order with shared glyphs repeated: 0xe41d
// appears under four symbols, so code that counts or draws distinct glyphs must drop the
// duplicates itself.
std::span<const SymbolGlyph> all_symbol_glyphs() { return kSymbols; }

// This glyph is not a row of the table, so a walk over all_symbol_glyphs does not meet it. Code
// that checks whether the font covers every code point in use has to add 0xe8fd separately.
SymbolGlyph fallback_symbol_glyph() { return {"", "help_outline", 0xe8fd}; }

}  // namespace travik::ui
