#include "core/store/types/text_replace.h"

#include <gtest/gtest.h>

#include <string>

namespace travik {
namespace {

TEST(TextReplace, ReplacesEveryOccurrenceOnceLeftToRight) {
  struct Case {
    const char* name;
    std::string text, from, to, expected;
  };
  const Case cases[] = {
      {"none", "abc", "x", "y", "abc"},
      {"every", "a-b-c", "-", "+", "a+b+c"},
      {"at both ends", "{n}x{n}", "{n}", "7", "7x7"},
      // "aaaa" holds two non-overlapping "aa", not three overlapping ones.
      {"non-overlapping", "aaaa", "aa", "b", "bb"},
      // The replacement contains `from`: written once, not searched again.
      {"not searched again", "a&b", "&", "&amp;", "a&amp;b"},
      {"to nothing", "x!importanty", "!important", "", "xy"},
      {"longer than text", "ab", "abc", "z", "ab"},
      {"empty text", "", "a", "b", ""},
      {"empty from", "abc", "", "-", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(replace_text(c.text, c.from, c.to), c.expected) << c.name;
}

}  // namespace
}  // namespace travik
