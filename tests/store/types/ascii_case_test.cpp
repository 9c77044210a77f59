#include "core/store/types/ascii_case.h"

#include <gtest/gtest.h>

namespace travik {
namespace {

TEST(AsciiCase, LowersOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lower("HTTPS://Example.COM/Path"), "https://example.com/path");
  // "@" and "[" sit just outside A-Z; "ÄÖ" (UTF-8) and digits stay.
  EXPECT_EQ(ascii_lower("@AZ[ \xC3\x84\xC3\x96 09"), "@az[ \xC3\x84\xC3\x96 09");
  EXPECT_EQ(ascii_lower(""), "");
}

TEST(AsciiCase, ComparesIgnoringAsciiCaseOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"Image/PNG", "image/png", true}, {"", "", true},
      {"abc", "abcd", false},           {"a@", "A`", false},  // "@" and "`" are not letters
      {"\xC3\x84", "\xC3\xA4", false},                        // Ä and ä: not ASCII
  };
  for (const Case& c : cases) EXPECT_EQ(equal_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace travik
