// What a PIN field keeps of what is typed or pasted.
#include "app/shell/lock/pin_digit_filter.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

TEST(PinDigitFilter, KeepsTheFirstDigitsOfAnyScriptAsAscii) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"12ab3456", "1234"},
      {"1 2-3", "123"},
      {"\u0663\u0664\u0665\u0666", "3456"},  // Arabic-Indic digits
      {"\u0967\u0968x9", "129"},             // Devanagari digits
      {"\U0001D7D9\U0001D7DA55", "1255"},    // mathematical digits beyond the BMP
      {"\u00bd\u00b21", "1"},                // "½" and "²" are numerals, not digits
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filter_pin_digits(QString::fromUtf8(c.typed), 4), QString::fromLatin1(c.kept)) << c.typed;
  }
}

}  // namespace
}  // namespace travik::app
