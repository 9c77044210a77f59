/*
 * Checks how "{{field}}" references in a card template are split into plain and highlighted runs,
 * and how TravikText turns those runs into styled text with its markup escaped.
 */
#include "app/ui/text/template_highlight.h"
#include "app/ui/text/travik_text.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

using Runs = std::vector<TextRun>;

TEST(TemplateHighlight, ReferencesBecomeBracketedFieldRuns) {
  struct Case {
    const char* text;
    Runs expected;
  };
  // A reference runs from "{{" to "}}" with at least one character and no "}" between. Spaces and
  // an extra "{" stay in the name, while "{{a}x" fails at its single brace and stays plain until
  // the next "{{".
  const Case cases[] = {
      {"Q: {{Front}}", {{"Q: ", false}, {"[Front]", true}}},
      {"{{ Front }}", {{"[ Front ]", true}}},
      {"{{}}", {{"{{}}", false}}},
      {"{{{Front}}}", {{"[{Front]", true}, {"}", false}}},
      {"{{A}}{{B}}", {{"[A]", true}, {"[B]", true}}},
      {"{{a}x{{b}} end", {{"{{a}x", false}, {"[b]", true}, {" end", false}}},
      {"no refs", {{"no refs", false}}},
      {"{{open", {{"{{open", false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(highlighted_template_fields(c.text, true), c.expected) << c.text;
}

TEST(TemplateHighlight, DisabledLeavesTextAlone) {
  EXPECT_EQ(highlighted_template_fields("{{Front}}", false), (Runs{{"{{Front}}", false}}));
  // Empty text gives no runs at all, not one empty run.
  EXPECT_TRUE(highlighted_template_fields("", true).empty());
}

TEST(TemplateHighlight, StyledTextEscapesCardText) {
  TravikText text;
  const QString styled = text.highlightedTemplateFields("<b>x</b> {{<i>F</i>}}", true, QColor("#44e3a9"));
  EXPECT_FALSE(styled.contains("<b>"));
  EXPECT_TRUE(styled.contains("&lt;b&gt;x&lt;/b&gt;"));
  // The field's own text is escaped inside the font tag, so only the added tag acts as markup.
  EXPECT_TRUE(styled.contains("<font color=\"#44e3a9\">[&lt;i&gt;F&lt;/i&gt;]</font>"));
}

}  // namespace
}  // namespace travik::ui
