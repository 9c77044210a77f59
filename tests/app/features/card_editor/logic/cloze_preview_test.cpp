/*
 * Checks the preview of a cloze text: one card for each distinct cloze number, in ascending order,
 * with that card's clozes replaced by "[...]" and the others shown as plain answers. Text without
 * a complete cloze gives no cards.
 */
#include "card_editor/logic/cloze_preview.h"

#include <gtest/gtest.h>

namespace travik::card_editor {
namespace {

// Each expected card is the cloze number followed by the text as that card shows it.
struct ClozeCase {
  const char* name;
  const char* text;
  std::vector<ClozePreviewCard> cards;
};

class ClozePreviewTest : public testing::TestWithParam<ClozeCase> {};

TEST_P(ClozePreviewTest, NumbersAndHidesClozes) { EXPECT_EQ(cloze_preview_cards(GetParam().text), GetParam().cards); }

// For "{{c1::heart}} pumps {{c3::blood}}" the cards are 1 and 3, and the gap is not filled with a
// card 2. A cloze without a number, or with one too large to hold, such as the twenty nines here,
// falls back to card 1; zero is a valid number and sorts first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClozePreviewTest,
    testing::Values(
        ClozeCase{"Empty", "", {}}, ClozeCase{"NoCloze", "The heart pumps blood", {}},
        ClozeCase{"Unclosed", "{{c1::heart and no end", {}},
        ClozeCase{
            "OneAndThree", "{{c1::heart}} pumps {{c3::blood}}", {{1, "[...] pumps blood"}, {3, "heart pumps [...]"}}},
        ClozeCase{"SameNumberTwice", "{{c2::x}} and {{c2::y}}", {{2, "[...] and [...]"}}},
        ClozeCase{"NoNumberIsCardOne", "{{Paris}} is big", {{1, "[...] is big"}}},
        ClozeCase{"NoNumberBesideTwo", "{{a}} then {{c2::b}}", {{1, "[...] then b"}, {2, "a then [...]"}}},
        ClozeCase{"HintHiddenAndNeverShown",
                  "{{c1::Paris::capital}} on {{c2::Seine::river}}",
                  {{1, "[...] on Seine"}, {2, "Paris on [...]"}}},
        ClozeCase{"AnswerOverTwoLines", "Say {{c1::two\nlines}}!", {{1, "Say [...]!"}}},
        ClozeCase{"CardZeroFirst", "{{c1::o}} {{c0::z}}", {{0, "o [...]"}, {1, "[...] z"}}},
        ClozeCase{"LeadingZeros", "{{c07::x}}", {{7, "[...]"}}},
        ClozeCase{"NumberTooBigIsCardOne", "{{c99999999999999999999::x}} {{c2::y}}", {{1, "[...] y"}, {2, "x [...]"}}},
        ClozeCase{"MarkupKept",
                  "<b>{{c1::x}}</b> <i>{{c2::y}}</i>",
                  {{1, "<b>[...]</b> <i>y</i>"}, {2, "<b>x</b> <i>[...]</i>"}}}),
    [](const testing::TestParamInfo<ClozeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace travik::card_editor
