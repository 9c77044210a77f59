/*
 * Checks two cuts to 256 characters, one for a plain name and one for a deck path with levels
 * joined by "::".
 */
#include "core/packages/deck_names.h"

#include <gtest/gtest.h>

namespace travik::packages {
namespace {

std::string repeated(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(NameLimit, CutsWholeCharactersOnly) {
  struct Case {
    std::string name;
    std::string kept;
  };
  // The limit counts characters, not bytes: 300 two-byte letters keep 256, which is 512 bytes.
  const Case cases[] = {
      {"", ""},
      {repeated("a", 256), repeated("a", 256)},
      {repeated("a", 257), repeated("a", 256)},
      {repeated("\xC3\xA9", 300), repeated("\xC3\xA9", 256)},                  // two bytes each
      {repeated("\xF0\x9F\x99\x82", 257), repeated("\xF0\x9F\x99\x82", 256)},  // four bytes each
  };
  for (const auto& c : cases) EXPECT_EQ(cut_to_name_limit(c.name), c.kept) << c.name.size();
}

TEST(NameLimit, DeckPathCutLeavesNoBrokenLevel) {
  struct Case {
    std::string path;
    std::string stored;
    bool cut;
  };
  // With 255 letters the cut leaves a lone colon, and with 254 an empty level; both are dropped.
  // In the last row the space goes before counting, so 253 + 2 + 1 reaches 256 with the b kept.
  const Case cases[] = {
      {"a::b", "a::b", false},
      {repeated("a", 255) + "::b", repeated("a", 255), true},  // cut inside the separator
      {repeated("a", 254) + "::b", repeated("a", 254), true},  // cut right after it
      {repeated("a", 253) + ":: b" + repeated("c", 9), repeated("a", 253) + "::b", true},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so a call that never sets the flag fails.
    bool cut = !c.cut;
    EXPECT_EQ(deck_path_name(c.path, &cut), c.stored) << c.path;
    EXPECT_EQ(cut, c.cut) << c.path;
  }
}

}  // namespace
}  // namespace travik::packages
