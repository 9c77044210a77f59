#include "card_editor/logic/markdown_field.h"

#include <gtest/gtest.h>

namespace travik::card_editor {
namespace {

struct FieldCase {
  const char* name;
  std::string stored;
  std::string for_editor;
};

// What an import stores (a picture line, a field name in bold under a rule,
// line feeds) and what the card page shows of it, written out by hand.
const FieldCase kFieldCases[] = {
    {"picture_line_of_an_import", "Heart\n![image](/media/heart.png)",
     R"(<p>Heart<br><img src="/media/heart.png" alt="image"></p>)"},
    {"picture_and_sound_of_an_import",
     "Dog\n![image](/media/dog.jpg)\n<audio controls src=\"/media/bark.wav\"></audio>",
     R"(<p>Dog<br><img src="/media/dog.jpg" alt="image"><br><audio controls src="/media/bark.wav"></audio></p>)"},
    {"picture_alone", "\n![image](/media/a%20b.png)\n", R"(<p><img src="/media/a%20b.png" alt="image"></p>)"},
    {"extra_field_under_a_rule", "Aorta\n\n---\n**Notes**\nLargest artery",
     "<p>Aorta</p><hr><p><strong>Notes</strong><br>Largest artery</p>"},
    {"inline_tags_and_entities_kept", "<b>H</b><sub>2</sub>O &amp; <span style=\"color: red\">salt</span>",
     "<p><b>H</b><sub>2</sub>O &amp; <span style=\"color: red\">salt</span></p>"},
    {"quote_in_a_picture_name_stays_inside_the_attribute", R"(![a"b](/media/x".png))",
     R"(<p><img src="/media/x&quot;.png" alt="a&quot;b"></p>)"},
    {"unfinished_picture_and_bold_stay_text", "![image](/media/x.png and ** open",
     "<p>![image](/media/x.png and ** open</p>"},
    {"html_card_unchanged", "<p>Heart</p><img src=\"/media/heart.png\">", "<p>Heart</p><img src=\"/media/heart.png\">"},
    {"markdown_beside_a_block_tag_is_html", "<div>![image](/media/x.png)</div>", "<div>![image](/media/x.png)</div>"},
    {"empty_stays_empty", "", ""},
    {"crlf_line_ends", "A\r\nB", "<p>A<br>B</p>"},
};

class MarkdownFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(MarkdownFieldTest, EditorGetsTheHtmlTheCardShows) {
  EXPECT_EQ(field_for_rich_editor(GetParam().stored), GetParam().for_editor);
}

INSTANTIATE_TEST_SUITE_P(Fields, MarkdownFieldTest, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same tags the card page takes for Markdown (the inline ones and an
// import's sound player), in any case; "<a_b>" and a "<" with no ">" after
// it are no tags at all.
TEST(MarkdownFieldKindTest, OnlyInlineTagsKeepAFieldMarkdown) {
  EXPECT_TRUE(is_markdown_field("<STRONG>x</STRONG> <a href=\"#\">y</a> <mark>z</mark>"));
  EXPECT_TRUE(is_markdown_field("1 < 2 and <a_b> <x"));
  EXPECT_FALSE(is_markdown_field("<p>x</p>"));
  EXPECT_FALSE(is_markdown_field("x<br>y"));
  EXPECT_TRUE(is_markdown_field("x <audio controls src=\"/media/a.wav\"></audio>"));
  EXPECT_FALSE(is_markdown_field("<img src=\"/media/a.png\">"));
}

}  // namespace
}  // namespace travik::card_editor
