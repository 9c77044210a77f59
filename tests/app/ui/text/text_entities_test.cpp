#include "app/ui/text/text_entities.h"

#include <gtest/gtest.h>

#include <string>

namespace travik::ui {
namespace {

TEST(TextEntities, ReadsTheCardReferencesAndAmpersandLast) {
  struct Case {
    const char* name;
    std::string text, expected;
  };
  const Case cases[] = {
      {"plain", "Bonjour", "Bonjour"},
      {"empty", "", ""},
      {"no-break space as a plain space", "a&nbsp;b", "a b"},
      {"markup characters", "&lt;b&gt; &quot;x&quot; l&#39;eau", "<b> \"x\" l'eau"},
      {"ampersand", "R&amp;D", "R&D"},
      // "&amp;" is read last: an escaped reference shows as the reference.
      {"escaped reference", "&amp;lt;", "&lt;"},
      {"escaped no-break space", "&amp;nbsp;", "&nbsp;"},
      // Only these six: any other reference stays as written.
      {"other named reference", "&apos;&eacute;", "&apos;&eacute;"},
      {"numeric reference", "&#60;&#x3C;", "&#60;&#x3C;"},
      {"no semicolon", "&lt &amp", "&lt &amp"},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded_text_entities(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace travik::ui
