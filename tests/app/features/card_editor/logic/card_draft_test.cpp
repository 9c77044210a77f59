#include "card_editor/logic/card_draft.h"

#include <gtest/gtest.h>

namespace travik::card_editor {
namespace {

struct DraftCase {
  const char* name;
  CardDraft draft;
  CardTexts texts;
};

class CardDraftTest : public testing::TestWithParam<DraftCase> {};

TEST_P(CardDraftTest, Composes) { EXPECT_EQ(compose_card(GetParam().draft), GetParam().texts); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CardDraftTest,
    testing::Values(
        DraftCase{"TwoFields", {{"Front", "Back"}, {{"Front", "Q"}, {"Back", "A"}}, "", "", "Basic", "basic", ""},
                  {"Q", "A", "basic"}},
        DraftCase{"SingleFieldHasNoBack", {{"Front"}, {{"Front", "Q"}}, "", "", "Basic", "basic", ""}, {"Q", "", "basic"}},
        DraftCase{"FurtherFieldsKept",
                  {{"F", "B", "X", "Y"}, {{"F", "Q"}, {"B", "A"}, {"X", "E"}, {"Y", ""}}, "", "", "Extra", "basic", ""},
                  {"Q", "A<hr>E", "basic"}},
        DraftCase{"ClozeNoteType", {{"Text"}, {{"Text", "{{c1::x}}"}}, "", "", "Cloze", "basic", ""},
                  {"{{c1::x}}", "", "cloze"}},
        DraftCase{"LowerCaseClozeIsNotCloze", {{"Text"}, {{"Text", "t"}}, "", "", "cloze", "basic", ""},
                  {"t", "", "basic"}},
        DraftCase{"FrontAndBackBlocks", {{}, {}, "front", "back", "", "image_occlusion", ""},
                  {"front", "back", "image_occlusion"}},
        DraftCase{"CssEmbedded", {{}, {}, "<p>F</p>", "B", "", "basic", "p{}"},
                  {"<!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\np{}\n</style>\n<!--TRAVIK-CSS-END-->\n<p>F</p>",
                   "B", "basic"}}),
    [](const testing::TestParamInfo<DraftCase>& info) { return info.param.name; });

TEST(CardDraftTest, PrimaryFieldEmptyOnlyWhenNothingIsTyped) {
  EXPECT_TRUE(is_primary_field_empty({{"F"}, {}, "", "", "", "basic", ""}));
  EXPECT_TRUE(is_primary_field_empty({{"F"}, {{"F", ""}}, "", "", "", "basic", ""}));
  EXPECT_FALSE(is_primary_field_empty({{"F"}, {{"F", " "}}, "", "", "", "basic", ""}));
  EXPECT_TRUE(is_primary_field_empty({{}, {}, "", "back", "", "basic", ""}));
  EXPECT_FALSE(is_primary_field_empty({{}, {}, "<br>", "", "", "basic", ""}));
}

}  // namespace
}  // namespace travik::card_editor
