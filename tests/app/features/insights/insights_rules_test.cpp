// The insights tab's pure rules: the tile picks and their slots, the row
// texts, the build loop's verdicts and status chips, the forecast sentence
// and the streak block, with the worked values of the tab.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/features/insights/forecast_summary.h"
#include "app/features/insights/index_status.h"
#include "app/features/insights/overview_tiles.h"
#include "app/features/insights/stats_range.h"
#include "app/features/insights/streak_block.h"

namespace travik::features::insights {
namespace {

using facade::FfiDeckWeakness;
using facade::FfiKbIndexStatus;
using facade::FfiQuestionTypeInsight;
using facade::FfiTopicInsight;

// NaN makes every ordering comparison false, so a plain less-than can neither rank it nor beat it.
// The ranking and number rules need an explicit answer for it, and the cases below pin that
// answer.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Sets just the four fields that the topic picks and row texts are checked on; whatever else the
// struct holds stays as default construction leaves it.
FfiTopicInsight topic(std::string name, int cards, double difficulty, double retrievability) {
  FfiTopicInsight t;
  t.topic = std::move(name);
  t.card_count = cards;
  t.avg_difficulty = difficulty;
  t.avg_retrievability = retrievability;
  return t;
}

FfiQuestionTypeInsight type(std::string name, int cards, int weak) {
  FfiQuestionTypeInsight t;
  t.question_type = std::move(name);
  t.card_count = cards;
  t.weak_count = weak;
  return t;
}

// Joins each row to "BADGE:name" in row order, so one vector comparison checks which slots are
// filled, by what, and in which order.
std::vector<std::string> badges(const std::vector<TileRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.badge + ":" + row.name);
  return out;
}

TEST(OverviewTiles, TopicsNeedFiveCardsAndTiesKeepTheCoreOrder) {
  const std::vector<FfiTopicInsight> topics = {topic("Four", 4, 9.0, 0.1), topic("Cells", 5, 6.0, 0.5),
                                               topic("Atoms", 5, 6.0, 0.5), topic("Genes", 9, 3.0, 0.9)};
  // "Four" has the highest difficulty, 9.0, but falls under the five-card floor. Cells and Atoms
  // then tie at 6.0 and 0.5, and the earlier one wins.
  EXPECT_EQ(hardest_topic(topics)->topic, "Cells");  // "Four" has 4 cards
  EXPECT_EQ(easiest_topic(topics)->topic, "Genes");
  // Equal difficulty: the lower recall is harder.
  EXPECT_EQ(hardest_topic({topic("A", 5, 6.0, 0.7), topic("B", 5, 6.0, 0.4)})->topic, "B");
  // Identical topics: both orders keep the first.
  const std::vector<FfiTopicInsight> twins = {topic("Cells", 5, 6.0, 0.5), topic("Atoms", 5, 6.0, 0.5)};
  EXPECT_EQ(hardest_topic(twins)->topic, "Cells");
  EXPECT_EQ(easiest_topic(twins)->topic, "Cells");
  // When the floor removes the last candidate the result is an empty optional, so callers must
  // test it before dereferencing.
  EXPECT_FALSE(hardest_topic({topic("Four", 4, 9.0, 0.1)}).has_value());
}

// NaN and infinity are treated differently: infinity still ranks as a very high difficulty, while
// NaN yields to a comparable value. Broken comes first in the list, so a scan that keeps its first
// entry until something compares greater would wrongly stay on it.
TEST(OverviewTiles, ADifficultyThatIsNotANumberIsNeverPickedOverARealOne) {
  const std::vector<FfiTopicInsight> topics = {topic("Broken", 5, kNaN, kNaN), topic("Cells", 5, 6.0, 0.5),
                                               topic("Genes", 5, 2.0, 0.9), topic("Odd", 5, kInf, kNaN)};
  EXPECT_EQ(hardest_topic(topics)->topic, "Odd");
  EXPECT_EQ(easiest_topic(topics)->topic, "Genes");
  // The NaN topic has enough cards, so it is still picked when nothing else competes. NaN lowers
  // its rank but does not disqualify it.
  EXPECT_EQ(hardest_topic({topic("Broken", 5, kNaN, 0.5)})->topic, "Broken");
}

TEST(OverviewTiles, DecksByWeakShareTiesToTheEarlier) {
  // The weak shares are A 2/10 = 0.2, B 4/20 = 0.2, C 9/10 = 0.9 and D 0/12 = 0. Empty has no
  // cards and so no share; it must drop out, or it could tie with D at zero and win by coming
  // earlier.
  const std::vector<FfiDeckWeakness> decks = {
      {"empty", "Empty", 0, 0}, {"a", "A", 2, 10}, {"b", "B", 4, 20}, {"c", "C", 9, 10}, {"d", "D", 0, 12}};
  EXPECT_EQ(hardest_deck(decks)->deck_id, "c");
  EXPECT_EQ(easiest_deck(decks)->deck_id, "d");
  // B has twice as many weak cards, but both shares are 0.2. The share decides, not the count, and
  // the tie goes to the earlier deck.
  EXPECT_EQ(hardest_deck({{"a", "A", 2, 10}, {"b", "B", 4, 20}})->deck_id, "a");
  EXPECT_FALSE(hardest_deck({{"empty", "Empty", 0, 0}}).has_value());
}

TEST(OverviewTiles, QuestionTypesNeedThreeCardsAndAnIndex) {
  const FfiKbIndexStatus indexed{5, 10, true};
  // "two" has a share of 2/2, the highest possible, yet two cards are below the floor of three.
  // Exactly three is enough, as "recall" shows.
  const std::vector<FfiQuestionTypeInsight> types = {type("two", 2, 2), type("recall", 3, 0), type("apply", 9, 0)};
  EXPECT_EQ(struggling_question_type(types, indexed)->question_type, "recall");  // all 0: the first
  // Here 4/8 = 0.5 beats 1/4 = 0.25.
  EXPECT_EQ(struggling_question_type({type("a", 4, 1), type("b", 8, 4)}, indexed)->question_type, "b");
  EXPECT_FALSE(struggling_question_type(types, std::nullopt).has_value());
  // A status with zero indexed cards counts the same as no status: the types are not ranked before
  // something has been indexed.
  EXPECT_FALSE(struggling_question_type(types, FfiKbIndexStatus{0, 10, true}).has_value());
}

TEST(OverviewTiles, SlotsFallBackFromTopicsToDecks) {
  // The inputs are braced in the order topics, question types, decks, index status. The expected
  // rows use the form that badges() produces.
  struct Case {
    const char* name;
    TileInputs inputs;
    std::vector<std::string> rows;
  };
  const std::vector<FfiDeckWeakness> two_decks = {{"a", "Alpha", 8, 10}, {"b", "Beta", 1, 10}};
  // One entry must not fill both the hardest and the easiest slot. A lone deck therefore gives one
  // row, and a lone topic takes the hardest slot while the easiest slot falls back to the decks,
  // here Beta with 1/10 weak.
  const std::vector<Case> cases = {
      {"nothing indexed: the decks", {{}, {}, two_decks, std::nullopt}, {"HARDEST DECK:Alpha", "EASIEST DECK:Beta"}},
      {"one deck only fills the hardest slot", {{}, {}, {{"a", "Alpha", 8, 10}}, std::nullopt}, {"HARDEST DECK:Alpha"}},
      {"one topic, then the easiest deck",
       {{topic("Cells", 5, 6.0, 0.5)}, {}, two_decks, std::nullopt},
       {"HARDEST TOPIC:Cells", "EASIEST DECK:Beta"}},
      {"two topics",
       {{topic("Cells", 5, 6.0, 0.5), topic("Genes", 6, 2.0, 0.9)}, {}, two_decks, std::nullopt},
       {"HARDEST TOPIC:Cells", "EASIEST TOPIC:Genes"}},
      {"the question type, capitalised",
       {{}, {type("fill in the BLANK", 3, 1)}, {}, FfiKbIndexStatus{3, 3, false}},
       {"STRUGGLING QUESTION TYPE:Fill In The Blank"}},
  };
  for (const auto& c : cases) EXPECT_EQ(badges(tile_rows(c.inputs)), c.rows) << c.name;
}

TEST(OverviewTiles, ContentState) {
  // The second argument says a load is under way and the third that there are formula cards.
  // Loading shows just while there is neither content nor a status; a known status turns the same
  // call into "empty".
  EXPECT_EQ(tile_state({}, true, false), "loading");
  EXPECT_EQ(tile_state({{}, {}, {}, FfiKbIndexStatus{0, 4, true}}, true, false), "empty");  // the status ends it
  EXPECT_EQ(tile_state({}, false, false), "empty");
  EXPECT_EQ(tile_state({}, false, true), "tiles");  // formula cards alone
  EXPECT_EQ(tile_state({{}, {}, {{"a", "A", 1, 4}}, std::nullopt}, false, false), "tiles");
}

TEST(OverviewTiles, RowTexts) {
  // One topic, two decks and one question type give three rows: the topic as hardest, the easiest
  // deck as fallback, then the type. Latin, the hardest deck, is not shown because the topic holds
  // that slot. The recall 0.625 is 62.5 percent and rounds to 63.
  const auto rows = tile_rows({{topic("Cell <b>biology</b>", 12, 6.0, 0.625)},
                               {type("definition", 9, 2)},
                               {{"d0", "Latin", 6, 10}, {"d1", "Spanish", 0, 12}},
                               FfiKbIndexStatus{12, 40, true}});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].numbers, "12 cards \u00b7 63% recall");
  // Markup in a name is passed through as plain characters, neither escaped nor stripped, in the
  // label as in the filter value. A view that interprets rich text has to allow for that.
  EXPECT_EQ(rows[0].accessible_label, "Hardest Topic: Cell <b>biology</b>, 12 cards");
  EXPECT_EQ(rows[0].filter_value, "Cell <b>biology</b>");
  EXPECT_EQ(rows[1].badge, "EASIEST DECK");
  EXPECT_EQ(rows[1].numbers, "0/12 weak");
  // The filter value is what a lookup needs, not what is displayed: the deck's id here, the
  // topic's full name above, and the question type in its original lower case below.
  EXPECT_EQ(rows[1].filter_value, "d1");
  EXPECT_EQ(rows[1].accessible_label, "Easiest Deck: Spanish, 0 of 12 cards weak");
  EXPECT_EQ(rows[2].numbers, "2 of 9 cards weak");
  EXPECT_EQ(rows[2].name, "Definition");
  EXPECT_EQ(rows[2].filter_value, "definition");
  EXPECT_EQ(rows[2].accessible_label, "Struggling question type: definition, 2 of 9 cards weak");

  const auto formula = formula_row({"c1", "E = mc^2", 7.3, 0.4, 0});
  EXPECT_EQ(formula.numbers, "Difficulty 7.3/10 \u00b7 40% recall");
  EXPECT_EQ(formula.accessible_label, "Formula card: E = mc^2, difficulty 7.3 of 10");
  // An empty formula text gets no substitute, so the label keeps the bare gap before the comma. A
  // whole difficulty still prints one decimal, 5.0.
  EXPECT_EQ(formula_row({"c2", "", 5.0, 1.0, 0}).accessible_label, "Formula card: , difficulty 5.0 of 10");
}

TEST(OverviewTiles, NumbersRoundHalvesAwayAndShowADashWhenNotFinite) {
  // The value is scaled by 100 and then rounded: 0.004 gives 0.4 and so 0%, while 0.005 gives 0.5
  // and so 1%. 1e300 is finite but far beyond the range of the integer types, so it must show the
  // dash as well.
  const std::vector<std::pair<double, std::string>> percents = {{0.625, "63%"},   {0.004, "0%"},    {0.005, "1%"},
                                                                {1.0, "100%"},    {kNaN, "\u2014"}, {kInf, "\u2014"},
                                                                {1e300, "\u2014"}};
  for (const auto& [value, text] : percents) EXPECT_EQ(percent_text(value), text) << value;
  EXPECT_EQ(one_decimal(7.34), "7.3");
  EXPECT_EQ(one_decimal(7.36), "7.4");
  EXPECT_EQ(one_decimal(-kInf), "\u2014");
  EXPECT_EQ(one_decimal(kNaN), "\u2014");
}

TEST(IndexBuild, StepVerdicts) {
  using H = KbIndexHaltState;
  struct Case {
    facade::FfiKbIndexStepResult step;
    StepVerdict verdict;
  };
  // A further step follows just when cards were applied, some remain and no halt is named. The
  // halt text is matched by exact case, so "Budget" is an ordinary error. Zero applied with 5
  // remaining also stops the run, since repeating a step without progress might not end.
  const std::vector<Case> cases = {
      {{10, 20, std::nullopt}, {true, H::none}},         {{20, 0, std::nullopt}, {false, H::none}},
      {{10, 5, "budget"}, {false, H::budgetReached}},    {{10, 5, "Budget"}, {false, H::transientError}},
      {{0, 0, "transient"}, {false, H::transientError}}, {{0, 5, std::nullopt}, {false, H::transientError}},
  };
  for (const auto& c : cases) EXPECT_EQ(step_verdict(c.step), c.verdict) << c.step.applied << "/" << c.step.remaining;
}

TEST(IndexBuild, StatusChips) {
  using H = KbIndexHaltState;
  using K = StatusChip::Kind;
  struct Case {
    H halt;
    std::optional<FfiKbIndexStatus> status;
    bool running;
    bool available;
    K kind;
    std::string text;
  };
  // The halt outranks progress: with 12 of 40 indexed and the budget reached, the budget text
  // shows instead of the count. Without a halt, unfinished cards show a count even when no run is
  // active, and "Indexing…" without numbers needs a running build.
  const std::vector<Case> cases = {
      {H::budgetReached, FfiKbIndexStatus{12, 40, true}, false, true, K::budget,
       "Daily AI budget reached \u2014 resumes tomorrow"},
      {H::transientError, std::nullopt, true, true, K::retry, "Indexing paused \u2014 click to retry"},
      {H::none, FfiKbIndexStatus{12, 40, true}, false, true, K::progress, "Indexing\u2026 12/40"},
      {H::none, std::nullopt, true, true, K::building, "Indexing\u2026"},
      {H::none, FfiKbIndexStatus{0, 0, false}, true, true, K::building, "Indexing\u2026"},
      {H::none, FfiKbIndexStatus{0, 0, false}, false, true, K::none, ""},
      {H::none, FfiKbIndexStatus{40, 40, false}, false, true, K::none, ""},
      {H::transientError, FfiKbIndexStatus{12, 40, true}, false, false, K::none, ""},  // no route to index
      // No model at all: what is needed, while cards remain; nothing once all are indexed.
      {H::noModel, FfiKbIndexStatus{0, 21, true}, false, false, K::setup, "Topics need an AI model \u2014 set one up"},
      {H::noModel, std::nullopt, false, false, K::setup, "Topics need an AI model \u2014 set one up"},
      {H::noModel, FfiKbIndexStatus{21, 21, false}, false, false, K::none, ""},
  };
  for (const auto& c : cases) {
    const auto chip = status_chip(c.halt, c.status, c.running, c.available);
    EXPECT_EQ(chip.kind, c.kind) << c.text;
    EXPECT_EQ(chip.text, c.text);
  }
  // The label spells out "12 of 40 cards" where the visible chip uses the shorter 12/40.
  EXPECT_EQ(status_chip(H::none, FfiKbIndexStatus{12, 40, true}, false, true).accessible_label,
            "Indexing 12 of 40 cards");
}

TEST(ForecastSummary, Sentences) {
  const WeekdayName weekday = [](uint32_t offset) { return "Day" + std::to_string(offset); };
  EXPECT_EQ(forecast_summary({}, weekday), "Not enough review history yet to forecast retention.");
  // The last point supplies both the percentage and the day: 0.625 on day 7 becomes 63% through
  // Day7. Its fading count of 0 selects "holds" rather than "drops".
  EXPECT_EQ(forecast_summary({{0, 0.9, 0}, {7, 0.625, 0}}, weekday),
            "Retention holds at 63% through Day7 \u2014 nothing crosses your fade threshold.");
  // 84.49 percent rounds down to 84. A fading count above zero selects "drops", with singular
  // wording for one card.
  EXPECT_EQ(forecast_summary({{7, 0.8449, 1}}, weekday), "Retention drops to 84% by Day7 \u2014 1 card fading.");
  EXPECT_EQ(forecast_summary({{7, 0.8449, 12}}, weekday), "Retention drops to 84% by Day7 \u2014 12 cards fading.");
  EXPECT_EQ(forecast_summary({{0, kNaN, 0}}, weekday),
            "Retention holds at \u2014 through Day0 \u2014 nothing crosses your fade threshold.");
}

TEST(StreakBlock, ActivityOfTheRange) {
  const int64_t monday = *parse_day("2026-03-02");
  // The offsets 0, 1 and 3 have reviews, while offset 5 is listed with none and does not count.
  // That gives 3 active days, and the best run is offsets 0 and 1, so 2 days.
  const std::vector<StatDay> week = {{monday, 4, 0}, {monday + 1, 2, 0}, {monday + 3, 1, 0}, {monday + 5, 0, 0}};
  EXPECT_EQ(activity_summary(week), "3 active days in this range \u00b7 best run 2 days");
  EXPECT_EQ(activity_summary({{monday, 1, 0}}), "1 active day in this range \u00b7 best run 1 day");
  EXPECT_FALSE(activity_summary({{monday, 0, 0}}).has_value());
  // Two entries of one day: both active, one day of the run.
  EXPECT_EQ(active_days({{monday, 1, 0}, {monday, 2, 0}, {monday + 1, 1, 0}}), 3);
  // The entries arrive out of order and with a repeated day. The run must be found from the
  // distinct days in order: Monday and Tuesday give 2.
  EXPECT_EQ(best_run_days({{monday + 1, 1, 0}, {monday, 1, 0}, {monday, 2, 0}}), 2);
}

TEST(StreakBlock, AtRiskWithARunningStreakAndNothingToday) {
  const int64_t today = *parse_day("2026-03-05");
  const std::vector<StatDay> heatmap = {{today - 1, 6, 0}, {today, 3, 0}};
  // Yesterday's 6 reviews are left out; today's entry alone gives 3.
  EXPECT_EQ(reviews_today(heatmap, today), 3);
  EXPECT_FALSE(streak_at_risk(5, reviews_today(heatmap, today)));
  // A missing entry for today and an entry with zero reviews both mean nothing was reviewed, so
  // either puts a running streak at risk.
  EXPECT_TRUE(streak_at_risk(5, reviews_today({{today - 1, 6, 0}}, today)));
  EXPECT_TRUE(streak_at_risk(5, reviews_today({{today, 0, 0}}, today)));
  // With a streak of 0 there is nothing to lose, even though nothing was reviewed today.
  EXPECT_FALSE(streak_at_risk(0, 0));
}

}  // namespace
}  // namespace travik::features::insights
