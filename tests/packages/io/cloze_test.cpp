/*
 * Runs one table of texts through three functions that strip cloze numbers, list them, and list
 * card ordinals. Each row holds all three answers, which can disagree: an unclosed cloze still
 * lists its number but makes no card.
 */
#include "core/packages/cloze.h"

#include <gtest/gtest.h>

namespace travik::packages {
namespace {

struct ClozeCase {
  std::string input;
  std::string stripped;
  // Ascending and without repeats: c2, c1, c2 gives 1, 2.
  std::vector<std::int32_t> numbers;
  // Each is the cloze number less one, so c12 gives 11; c0 gives no card.
  std::vector<std::int32_t> card_ords;  // of the cards another program makes
};

class ClozeTest : public ::testing::TestWithParam<ClozeCase> {};

TEST_P(ClozeTest, StripsAndNumbers) {
  EXPECT_EQ(strip_cloze_numbers(GetParam().input), GetParam().stripped);
  EXPECT_EQ(get_cloze_numbers(GetParam().input), GetParam().numbers);
  EXPECT_EQ(cloze_card_ords(GetParam().input), GetParam().card_ords);
}

// A number too large for 32 bits is stripped but not listed. In nested clozes only the outer
// marker is stripped, though both are counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClozeTest,
    ::testing::Values(
        ClozeCase{"The capital of France is {{c1::Paris}}.", "The capital of France is {{Paris}}.", {1}, {0}},
        ClozeCase{"{{c1::Paris::city}}", "{{Paris::city}}", {1}, {0}},
        ClozeCase{"{{c1::a}} and {{c12::b}}", "{{a}} and {{b}}", {1, 12}, {0, 11}},
        ClozeCase{"{{c1::a {{c2::b}} c}}", "{{a {{c2::b}} c}}", {1, 2}, {0, 1}},
        ClozeCase{"{{{c1::x}}", "{{{x}}", {1}, {0}},
        ClozeCase{"{{c1::a}b}} {{c2::c}}", "{{c1::a}b}} {{c2::c}}", {1, 2}, {0, 1}},
        ClozeCase{"{{c1::never closed", "{{c1::never closed", {1}, {}}, ClozeCase{"{{Paris}}", "{{Paris}}", {}, {}},
        ClozeCase{"{{C1::x}}", "{{C1::x}}", {}, {}}, ClozeCase{"{{c99999999999::x}}", "{{x}}", {}, {}},
        ClozeCase{"{{c2::a}} {{c1::b}} {{c2::c}}", "{{a}} {{b}} {{c}}", {1, 2}, {0, 1}},
        ClozeCase{"{{c01::x}} {{c0::y}}", "{{x}} {{y}}", {0, 1}, {0}},
        ClozeCase{"{{c١::x}} é", "{{x}} é", {}, {}},  // Arabic-Indic digit one: rewritten, no number
        ClozeCase{"{{c3::x}} {{c1::open", "{{x}} {{c1::open", {1, 3}, {2}}, ClozeCase{"", "", {}, {}}));

}  // namespace
}  // namespace travik::packages
