#include "core/store/types/html_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace travik {
namespace {

TEST(HtmlEscape, WritesTheFourMarkupCharactersAsReferences) {
  struct Case {
    const char* name;
    std::string text, expected;
  };
  const Case cases[] = {
      {"plain", "Bonjour", "Bonjour"},
      {"empty", "", ""},
      {"ampersand", "R&D", "R&amp;D"},
      {"tag", "<b>x</b>", "&lt;b&gt;x&lt;/b&gt;"},
      {"double quote", "say \"hi\"", "say &quot;hi&quot;"},
      // A single quote is safe in text and in a double-quoted value.
      {"single quote kept", "l'eau", "l'eau"},
      // An existing reference is text: its "&" is escaped again.
      {"reference escaped again", "&lt;", "&amp;lt;"},
      {"line feed kept", "a\nb", "a\nb"},
      {"UTF-8 bytes kept", "caf\xC3\xA9 \xE2\x80\x94", "caf\xC3\xA9 \xE2\x80\x94"},
      {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_html(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace travik
