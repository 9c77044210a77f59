/*
 * Pins how a draft from the editor becomes the front, back and type name of a card. A draft with
 * field names is read field by field, and one without them from its two free blocks. The cloze
 * flag decides first; without it, a cloze text whose back would show nothing still becomes a cloze
 * card. Each table row pairs one draft with its expected texts, and a separate test covers the
 * check for an empty first field.
 */
#include "card_editor/logic/card_draft.h"

#include <gtest/gtest.h>

namespace travik::card_editor {
namespace {

// The draft is filled by position: field names in order, values by field name, front block, back
// block, the cloze flag, the type name and the card's CSS. The texts are front, back and resulting
// type name.
struct DraftCase {
  const char* name;
  CardDraft draft;
  CardTexts texts;
};

// A failing case is named rather than dumped as bytes.
void PrintTo(const DraftCase& c, std::ostream* os) { *os << c.name; }

class CardDraftTest : public testing::TestWithParam<DraftCase> {};

TEST_P(CardDraftTest, Composes) { EXPECT_EQ(compose_card(GetParam().draft), GetParam().texts); }

// These name the bare bool in the fifth place of a draft, which decides the kind whatever the type
// name beside it says.
constexpr bool kBasicType = false;
constexpr bool kClozeType = true;
const std::string kParis = "The capital of France is {{c1::Paris}}";

// The first field is the front and the second the back; further fields are appended behind an
// <hr>, but only if they show something, so with X as "E" and Y empty the back is "A<hr>E". Markup
// alone, such as "<p></p>" or a paragraph of blanks and &nbsp;, counts as showing nothing, while
// an image counts as content. CSS goes in front of the front text between its marker comments and
// leaves the back alone. The case names become test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardDraftTest,
    testing::Values(
        DraftCase{"TwoFields",
                  {{"Front", "Back"}, {{"Front", "Q"}, {"Back", "A"}}, "", "", kBasicType, "basic", ""},
                  {"Q", "A", "basic"}},
        DraftCase{
            "SingleFieldHasNoBack", {{"Front"}, {{"Front", "Q"}}, "", "", kBasicType, "basic", ""}, {"Q", "", "basic"}},
        DraftCase{
            "FurtherFieldsKept",
            {{"F", "B", "X", "Y"}, {{"F", "Q"}, {"B", "A"}, {"X", "E"}, {"Y", ""}}, "", "", kBasicType, "basic", ""},
            {"Q", "A<hr>E", "basic"}},
        // The kind, not the name, makes a cloze card; the answer shows the
        // text itself and then the extras that show something.
        DraftCase{"ClozeKindWithAnyName",
                  {{"Text", "Extra", "Source"},
                   {{"Text", kParis}, {"Extra", "<p></p>"}, {"Source", "<p>Atlas</p>"}},
                   "",
                   "",
                   kClozeType,
                   "basic",
                   ""},
                  {kParis, kParis + "<hr><p>Atlas</p>", "cloze"}},
        DraftCase{"ClozeKindWithoutExtras",
                  {{"Text"}, {{"Text", "{{c1::x}}"}}, "", "", kClozeType, "basic", ""},
                  {"{{c1::x}}", "{{c1::x}}", "cloze"}},
        DraftCase{
            "NamedClozeButBasicKind", {{"Text"}, {{"Text", "t"}}, "", "", kBasicType, "basic", ""}, {"t", "", "basic"}},
        // A basic type whose back would show nothing makes a cloze card of a
        // cloze text, rather than a card with an empty answer.
        DraftCase{"ClozeTextInABasicTypeWithoutBack",
                  {{"Front", "Back"}, {{"Front", kParis}, {"Back", "<p> &nbsp;</p>"}}, "", "", kBasicType, "basic", ""},
                  {kParis, kParis, "cloze"}},
        DraftCase{"ClozeTextInASingleFieldType",
                  {{"Front"}, {{"Front", kParis}}, "", "", kBasicType, "basic", ""},
                  {kParis, kParis, "cloze"}},
        DraftCase{"ClozeTextWithABackStaysBasic",
                  {{"Front", "Back"}, {{"Front", kParis}, {"Back", "Paris"}}, "", "", kBasicType, "basic", ""},
                  {kParis, "Paris", "basic"}},
        DraftCase{"APictureIsABack",
                  {{"Front", "Back"},
                   {{"Front", kParis}, {"Back", "<p><IMG src=\"/media/a.png\"></p>"}},
                   "",
                   "",
                   kBasicType,
                   "basic",
                   ""},
                  {kParis, "<p><IMG src=\"/media/a.png\"></p>", "basic"}},
        DraftCase{"FrontAndBackBlocks",
                  {{}, {}, "front", "back", kBasicType, "image_occlusion", ""},
                  {"front", "back", "image_occlusion"}},
        DraftCase{
            "ClozeTextInTheBasicBlocks", {{}, {}, kParis, "", kBasicType, "basic", ""}, {kParis, kParis, "cloze"}},
        DraftCase{
            "CssEmbedded",
            {{}, {}, "<p>F</p>", "B", kBasicType, "basic", "p{}"},
            {"<!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\np{}\n</style>\n<!--TRAVIK-CSS-END-->\n<p>F</p>",
             "B", "basic"}}),
    [](const testing::TestParamInfo<DraftCase>& info) { return info.param.name; });

// This check is stricter than the one for a blank back: a single space or a bare "<br>" already
// counts as typed. Without field names the front block is the primary field, so a filled back
// block alone still reads as empty.
TEST(CardDraftTest, PrimaryFieldEmptyOnlyWhenNothingIsTyped) {
  EXPECT_TRUE(is_primary_field_empty({{"F"}, {}, "", "", kBasicType, "basic", ""}));
  EXPECT_TRUE(is_primary_field_empty({{"F"}, {{"F", ""}}, "", "", kBasicType, "basic", ""}));
  EXPECT_FALSE(is_primary_field_empty({{"F"}, {{"F", " "}}, "", "", kBasicType, "basic", ""}));
  EXPECT_TRUE(is_primary_field_empty({{}, {}, "", "back", kBasicType, "basic", ""}));
  EXPECT_FALSE(is_primary_field_empty({{}, {}, "<br>", "", kBasicType, "basic", ""}));
}

}  // namespace
}  // namespace travik::card_editor
