// The map's other pure rules: card-set statistics and the forgetting
// curve, circle packing, drill paths, labels, outline rows, the controls'
// words, the detail sheet's texts and the reload debounce.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/features/knowledge_map/card_set_stats.h"
#include "app/features/knowledge_map/circle_pack.h"
#include "app/features/knowledge_map/detail_texts.h"
#include "app/features/knowledge_map/map_view_rules.h"
#include "app/features/knowledge_map/reload_debouncer.h"

namespace travik::features::knowledge_map {
namespace {

// Times in these tests are whole seconds since 1970 in UTC, so days are added as multiples of
// this.
constexpr int64_t kDay = 86400;
// 2026-03-10 00:00 UTC.
constexpr int64_t kMarch10 = 20522 * kDay;

// Sets just the fields that scheduling depends on; the tests fill in difficulty, lapses and the
// suspended and leech marks where they need them.
facade::FfiCard card(int32_t interval, std::string due, double stability,
                     facade::FfiCardState state = facade::FfiCardState::Review) {
  facade::FfiCard c;
  c.interval = interval;
  c.due_date = std::move(due);
  c.stability = stability;
  c.card_state = state;
  return c;
}

TEST(Decay, FromTheUsersWeights) {
  std::vector<double> w21(21, 1.0);
  w21[20] = 0.3;
  std::vector<double> w21_zero(21, 1.0);
  w21_zero[20] = 0.0;
  struct Case {
    std::vector<double> weights;
    double decay;
  };
  // Only a list of 21 carries its own decay, in its last place, and a zero there is not accepted.
  // A list of 19 means 0.5; the remaining lengths tried, 17 and 20, fall back to 0.1542.
  const Case cases[] = {{std::vector<double>(19, 1.0), 0.5},
                        {std::vector<double>(17, 1.0), 0.1542},
                        {std::vector<double>(20, 1.0), 0.1542},
                        {w21, 0.3},
                        {w21_zero, 0.1542}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(decay_from_weights(c.weights), c.decay) << c.weights.size();
}

TEST(Recall, OnTheForgettingCurve) {
  // factor = 0.9^-2 - 1 = 0.2345679; (1 + 0.2345679 * 15 / 10)^-0.5
  EXPECT_NEAR(recall_at(15, 10, 0.5), 0.86007, 1e-5);
  // When the elapsed days equal the stability, recall is 0.9 whatever the decay: the factor is
  // 0.9^(-1/decay) - 1, so raising 1 + factor to -decay gives 0.9 back.
  for (double decay : {0.1542, 0.5, 0.9}) EXPECT_NEAR(recall_at(7, 7, decay), 0.9, 1e-12);
}

// The time after the date is dropped, so 08:00 still gives midnight. A day that does not exist, a
// month without its leading zero and an empty text give no value instead of a nearby date.
TEST(DueDay, ParsesStrictly) {
  EXPECT_EQ(due_day_start("2026-03-10"), kMarch10);
  EXPECT_EQ(due_day_start("2026-03-10T08:00:00Z"), kMarch10);
  EXPECT_EQ(due_day_start("2025-02-30"), std::nullopt);
  EXPECT_EQ(due_day_start("2026-3-10"), std::nullopt);
  EXPECT_EQ(due_day_start(""), std::nullopt);
}

TEST(CardSetStats, RecallMasteryDifficultyAndWeakCards) {
  // Due 5 days before now with interval 10: elapsed 15 days.
  const int64_t now = kMarch10 + 5 * kDay;
  // Due on March 10 with an interval of 10 puts the last review on February 28, 15 days before
  // now, which is the case worked out in the recall test.
  auto scheduled = card(10, "2026-03-10", 10);
  scheduled.difficulty = 4;
  auto unreadable = card(3, "2025-02-30", 5);  // counts as recall 1
  unreadable.difficulty = 6;
  // A suspended card still counts towards the total, the difficulty and the weak cards, but not
  // towards recall or mastery; as a started card still in learning it would pull mastery down to
  // 2/3.
  auto suspended = card(0, "", 0, facade::FfiCardState::Learning);
  suspended.suspended = true;
  suspended.lapses = 4;
  suspended.difficulty = 8;
  auto fresh = card(0, "", 0, facade::FfiCardState::New);
  fresh.is_leech = true;
  fresh.difficulty = 2;
  const CardSetStats stats = card_set_stats({scheduled, unreadable, suspended, fresh}, now, 0.5);
  EXPECT_EQ(stats.count, 4);
  // The new and the suspended card are left out, so the mean is over two cards: (0.86007 + 1) / 2
  // = 0.930.
  EXPECT_NEAR(*stats.recall, (0.86007 + 1.0) / 2, 1e-5);
  EXPECT_DOUBLE_EQ(*stats.mastery, 1.0);  // both started cards are in review
  // All four cards count here: (4 + 6 + 8 + 2) / 4 = 5.
  EXPECT_DOUBLE_EQ(*stats.avg_difficulty, 5.0);
  // The two weak cards are the suspended one with 4 lapses and the new one marked as a leech.
  EXPECT_EQ(stats.weak_count, 2);
}

TEST(CardSetStats, NothingScheduledOrStartedLeavesThoseAbsent) {
  const CardSetStats none = card_set_stats({}, kMarch10, 0.5);
  EXPECT_FALSE(none.recall || none.mastery || none.avg_difficulty);
  const CardSetStats fresh = card_set_stats({card(0, "", 0, facade::FfiCardState::New)}, kMarch10, 0.5);
  EXPECT_FALSE(fresh.recall || fresh.mastery);
  // Difficulty is averaged over every card, so one new card is enough to have it, while recall and
  // mastery need a card that has been started.
  EXPECT_TRUE(fresh.avg_difficulty);
}

TEST(CirclePack, TwoItemsOfTheWorkedExample) {
  const auto circles = pack_circles({{"a", 1}, {"b", 100}}, 400, 300);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0].id, "b");
  EXPECT_NEAR(circles[0].x, 174.470, 1e-3);
  EXPECT_NEAR(circles[0].y, 132.512, 1e-3);
  EXPECT_NEAR(circles[0].radius, 120.512, 1e-3);
  EXPECT_EQ(circles[1].id, "a");
  EXPECT_NEAR(circles[1].x, 304.958, 1e-3);
  EXPECT_NEAR(circles[1].y, 246.916, 1e-3);
  EXPECT_NEAR(circles[1].radius, 41.084, 1e-3);
}

TEST(CirclePack, OneItemAndEqualItemsAreScaledAtMostByTheCap) {
  const auto one = pack_circles({{"x", 0}}, 400, 300);
  ASSERT_EQ(one.size(), 1u);
  // A lone item could grow to 138 before reaching the margins, but the enlargement stops at 1.45
  // times. Its count of 0 still gives a visible circle.
  EXPECT_DOUBLE_EQ(one[0].radius, 59 * 1.45);
  EXPECT_DOUBLE_EQ(one[0].x, 200);
  EXPECT_DOUBLE_EQ(one[0].y, 150);
  const auto three = pack_circles({{"c", 4}, {"a", 4}, {"b", 4}}, 500, 500);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].id, "a");  // equal radii by id
  // 43.5 is 30 * 1.45, so the same cap applies to several items with plenty of room.
  for (const auto& c : three) EXPECT_DOUBLE_EQ(c.radius, 43.5);
}

TEST(CirclePack, FortyItemsStayInsideTheMarginWithoutOverlap) {
  std::vector<PackItem> items;
  // Weights run from 1 to 39 * 39 + 1 = 1522, so the packing has to fit very small circles around
  // very large ones.
  for (int i = 0; i < 40; ++i) items.push_back({"n" + std::to_string(i), double(i * i + 1)});
  const auto circles = pack_circles(items, 800, 500);
  ASSERT_EQ(circles.size(), 40u);
  for (std::size_t i = 0; i < circles.size(); ++i) {
    // The left and bottom edges are checked, with a small allowance because scaling and centring
    // round.
    EXPECT_GE(circles[i].x - circles[i].radius, 12 - 1e-9);
    EXPECT_LE(circles[i].y + circles[i].radius, 500 - 12 + 1e-9);
    for (std::size_t j = i + 1; j < circles.size(); ++j) {
      const double d = std::hypot(circles[i].x - circles[j].x, circles[i].y - circles[j].y);
      // Each pair is compared once, with no allowance: circles may touch but must not overlap.
      EXPECT_GE(d, circles[i].radius + circles[j].radius) << i << " " << j;
    }
  }
}

TEST(CirclePack, NoRoomGivesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<PackItem> items{{"a", 1}};
  EXPECT_TRUE(pack_circles({}, 400, 300).empty());
  // The margins take 12 from each side, so 24 leaves nothing and 25, tried below, leaves just
  // enough. NaN compares false with everything, so the check has to ask whether there is room, not
  // whether there is none.
  for (auto [w, h] : {std::pair{20.0, 20.0}, {24.0, 300.0}, {400.0, 0.0}, {-5.0, 300.0}, {nan, 300.0}}) {
    EXPECT_TRUE(pack_circles(items, w, h).empty()) << w << "x" << h;
  }
  EXPECT_EQ(pack_circles(items, 25, 25).size(), 1u);
}

// The name is what follows the last space, so "Biology > Cells" becomes "Cells"; ids given here
// therefore need one-word levels.
MapNode tree_node(const std::string& id, int64_t cards, std::vector<MapNode> children = {}) {
  MapNode n;
  n.id = id;
  n.name = id.substr(id.rfind(' ') == std::string::npos ? 0 : id.rfind(' ') + 1);
  n.card_count = cards;
  n.children = std::move(children);
  // Only leaves get a cluster key. The test looks at n.children because the parameter has just
  // been moved from.
  if (n.children.empty()) n.cluster_key = id;
  return n;
}

// Counts add up level by level, 30 + 10 = 40 under Biology, and the branches differ in depth so
// that walks and outline rows have something to tell apart.
std::vector<MapNode> biology_tree() {
  return {tree_node("Biology", 40,
                    {tree_node("Biology > Cells", 30, {tree_node("Biology > Cells > Mitosis", 30)}),
                     tree_node("Biology > General", 10)}),
          tree_node("Chemistry", 10)};
}

// The level shown and the focused node are worked out separately and can disagree on a broken
// path: in the last case the level is Biology's children, while the focus is already one of them.
TEST(DrillPath, LevelsAndTheFocusedNode) {
  const auto roots = biology_tree();
  struct Case {
    std::vector<DrillStep> path;
    std::string first_of_level;
    std::optional<std::string> focused;
  };
  const Case cases[] = {
      {{}, "Biology", std::nullopt},
      {{{"Biology"}, {"Biology > Cells"}}, "Biology > Cells > Mitosis", "Biology > Cells"},
      // The walk stops at the missing id; the focus skips it.
      {{{"Biology"}, {"gone"}, {"Biology > Cells"}}, "Biology > Cells", "Biology > Cells"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(current_level_nodes(roots, c.path).at(0).id, c.first_of_level);
    const auto focused = focused_node(roots, c.path);
    EXPECT_EQ(focused ? std::optional(focused->id) : std::nullopt, c.focused);
  }
}

TEST(DrillPath, TheOverflowStepIsTypedNotAnId) {
  std::vector<MapNode> many;
  for (int i = 0; i < 45; ++i) many.push_back(tree_node("n" + std::to_string(i), 1));
  const std::vector<DrillStep> into_other{{"\u2022other", true}};
  // With 45 nodes, 39 keep their own bubble and the other 6 go into the bucket, which makes 40
  // bubbles in all.
  EXPECT_EQ(current_level_nodes(many, into_other).size(), 6u);
  // The bucket is not a node of the tree, so there is nothing to focus.
  EXPECT_EQ(focused_node(many, into_other), std::nullopt);
  // With 39 nodes nothing overflows any more, so a path that still points into the bucket shows an
  // empty level.
  many.resize(39);
  EXPECT_TRUE(current_level_nodes(many, into_other).empty());
  // A topic named like the bucket is drilled into as itself.
  std::vector<MapNode> named{tree_node("\u2022other", 2, {tree_node("\u2022other > x", 2)})};
  EXPECT_EQ(current_level_nodes(named, {{"\u2022other", false}}).at(0).id, "\u2022other > x");
}

TEST(BubbleLabels, ByRadius) {
  struct Case {
    double radius;
    int64_t weak;
    BubbleLabel label;
  };
  // The limits 44, 34 and 22 belong to the larger label, and each is tried just below as well. The
  // weak count needs both a radius of 44 and at least one weak card.
  const Case cases[] = {{44, 3, BubbleLabel::NameCountAndWeak},
                        {43.9, 3, BubbleLabel::NameAndCount},
                        {44, 0, BubbleLabel::NameAndCount},
                        {34, 0, BubbleLabel::NameAndCount},
                        {33.9, 0, BubbleLabel::Name},
                        {22, 0, BubbleLabel::Name},
                        {21.9, 0, BubbleLabel::None}};
  for (const auto& c : cases) EXPECT_EQ(bubble_label(c.radius, c.weak), c.label) << c.radius;
}

TEST(Outline, RowsOfTheOpenPartAndTheirBars) {
  const auto roots = biology_tree();
  EXPECT_EQ(outline_rows(roots, {}).size(), 2u);
  // Opening Biology shows its direct children only; Mitosis stays hidden because Cells is closed.
  const auto open = outline_rows(roots, {"Biology"});
  std::vector<std::pair<std::string, int>> rows;
  for (const auto& r : open) rows.emplace_back(r.node->id, r.depth);
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{
                      {"Biology", 0}, {"Biology > Cells", 1}, {"Biology > General", 1}, {"Chemistry", 0}}));
  // A closed parent hides an open child's rows; they come back with it.
  EXPECT_EQ(outline_rows(roots, {"Biology > Cells"}).size(), 2u);
  // With both parents open, all five nodes of the tree have a row.
  EXPECT_EQ(outline_rows(roots, {"Biology", "Biology > Cells"}).size(), 5u);

  EXPECT_EQ(outline_max_count(roots), 40);
  // An empty outline gives 1 and not 0, so that the bar width has something to divide by.
  EXPECT_EQ(outline_max_count({}), 1);
  EXPECT_DOUBLE_EQ(outline_bar_width(40, 40), 120);
  // A full bar is 120 wide, so 30 of 40 cards give 120 * 30 / 40 = 90.
  EXPECT_DOUBLE_EQ(outline_bar_width(30, 40), 90);
  EXPECT_DOUBLE_EQ(outline_bar_width(10, 40), 30);
  // 120 * 1 / 400 would be 0.3, too thin to see, so the width is raised to 4.
  EXPECT_DOUBLE_EQ(outline_bar_width(1, 400), 4);
  // There is no upper limit: a count of twice the maximum gives twice the full width.
  EXPECT_DOUBLE_EQ(outline_bar_width(80, 40), 240);
}

TEST(Controls, HeatLevelsLegendsAndBackTitles) {
  // Low ends just under 0.34 and high starts at 0.67. Values above 1 stay high, and NaN falls to
  // low.
  EXPECT_EQ(heat_level_description(GraphHeatMode::Difficulty, 0.3399), "Difficulty low");
  EXPECT_EQ(heat_level_description(GraphHeatMode::TimeCost, 0.34), "Time cost medium");
  EXPECT_EQ(heat_level_description(GraphHeatMode::Lapses, 0.67), "Lapses high");
  EXPECT_EQ(heat_level_description(GraphHeatMode::Coverage, 1.5), "Learned high");
  EXPECT_EQ(heat_level_description(GraphHeatMode::Difficulty, std::nan("")), "Difficulty low");

  EXPECT_EQ(legend_text(DisplayMode::Map, GraphHeatMode::Difficulty),
            "Size = cards \u00b7 Color = difficulty \u00b7 Ring = weak");
  EXPECT_EQ(legend_text(DisplayMode::Tree, GraphHeatMode::TimeCost), "Dot = time cost \u00b7 Amber = weak");
  EXPECT_EQ(legend_text(DisplayMode::Outline, GraphHeatMode::Coverage),
            "Bar = cards \u00b7 Color = learned \u00b7 Amber = weak");
  EXPECT_EQ(display_mode_from_raw("graph"), DisplayMode::Map);
  // The stored word must match exactly, capitals included; anything else shows the map.
  EXPECT_EQ(display_mode_from_raw("Tree"), DisplayMode::Map);

  const auto roots = biology_tree();
  // The title is the focused node's name. Without one it is "Other" for the overflow step and
  // plain "Back" for an id that no longer exists.
  EXPECT_EQ(back_title(focused_node(roots, {{"Biology"}}), {{"Biology"}}), "Biology");
  EXPECT_EQ(back_title(std::nullopt, {{"\u2022other", true}}), "Other");
  EXPECT_EQ(back_title(focused_node(roots, {{"gone"}}), {{"gone"}}), "Back");
  // Only the first level names what it returns to, topics or decks.
  EXPECT_EQ(back_accessibility_label(1, true), "Back to all topics");
  EXPECT_EQ(back_accessibility_label(1, false), "Back to all decks");
  EXPECT_EQ(back_accessibility_label(2, false), "Back to previous level");

  EXPECT_EQ(indexing_banner_text(120, 480), "Indexing\u2026 120/480");
  EXPECT_EQ(indexing_banner_accessibility(120, 480), "Indexing 120 of 480 cards");
  // The banner is empty both when there are no cards at all and when every card is indexed.
  EXPECT_EQ(indexing_banner_text(0, 0), "");
  EXPECT_EQ(indexing_banner_text(480, 480), "");
}

TEST(DetailTexts, PercentsHealthAndBars) {
  struct Case {
    double v;
    std::string text;
    Health health;
  };
  // Text and health are judged apart: 0.3999 rounds to 40% yet is still below the 0.4 that amber
  // needs. Halves round up, 12.5 to 13, and values outside 0 to 1 are clamped, with NaN taken as
  // 0.
  const Case cases[] = {{0.125, "13%", Health::Destructive},
                        {1.3, "100%", Health::Green},
                        {0.3999, "40%", Health::Destructive},
                        {0.4, "40%", Health::Amber},
                        {0.7, "70%", Health::Green},
                        {-0.2, "0%", Health::Destructive},
                        {std::nan(""), "0%", Health::Destructive}};
  for (const auto& c : cases) {
    EXPECT_EQ(percent_text(c.v), c.text) << c.v;
    EXPECT_EQ(health_of(c.v), c.health) << c.v;
  }
  // 0.001 * 200 would be 0.2, so a value above zero gets at least 3, while a true zero keeps an
  // empty bar.
  EXPECT_DOUBLE_EQ(bar_fill_width(0.001, 200), 3);
  EXPECT_DOUBLE_EQ(bar_fill_width(0, 200), 0);
  EXPECT_DOUBLE_EQ(bar_fill_width(0.5, 200), 100);
}

TEST(DetailTexts, ChipsSummaryAndRowSubtitle) {
  ClusterDetail detail;
  detail.card_count = 12;
  detail.due_count = 3;
  detail.new_count = 0;
  detail.learning_count = 2;
  // Parts with a count of zero, here the new cards, are left out along with their separator.
  EXPECT_EQ(summary_line(detail), "12 cards \u00b7 3 due \u00b7 2 learning");
  EXPECT_TRUE(detail_chips(detail).empty());

  detail.weak_count = 1;
  detail.avg_difficulty = 5.8;
  detail.avg_time_ms = 12300;
  std::vector<std::string> texts;
  for (const auto& chip : detail_chips(detail)) texts.push_back(chip.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"1 weak", "5.8/10 difficulty", "12s / card"}));
  detail.weak_count = 0;
  detail.avg_difficulty = 0.0;
  detail.avg_time_ms = -5;
  ASSERT_EQ(detail_chips(detail).size(), 1u);
  // A difficulty of 0.0 is a known value and keeps its chip, while no weak cards and a negative
  // time give none.
  EXPECT_EQ(detail_chips(detail)[0].text, "0.0/10 difficulty");

  ClusterDetailRow row;
  row.card_count = 10;
  row.weak_count = 2;
  row.recall = 0.8;
  row.mastery = 0.456;
  EXPECT_EQ(row_subtitle(row), "10 cards \u00b7 2 weak \u00b7 46% mastery");
  row.recall.reset();
  // Mastery is still set but disappears together with recall, so the row shows it only when both
  // are known.
  EXPECT_EQ(row_subtitle(row), "10 cards \u00b7 2 weak");
}

// Timers on a clock the test moves by hand.
struct ManualClock {
  int64_t now = 0;
  struct Pending {
    int64_t at;
    std::function<void()> fire;
    bool armed = false;
  };
  std::vector<std::shared_ptr<Pending>> timers;
  // Fires what is due up to t, earliest first, with now set to each timer's own time so that a
  // callback records the right moment. It searches again after every call, because a callback may
  // start another timer.
  void advance_to(int64_t t) {
    while (true) {
      std::shared_ptr<Pending> next;
      for (const auto& p : timers) {
        if (p->armed && p->at <= t && (!next || p->at < next->at)) next = p;
      }
      if (!next) break;
      now = next->at;
      // Disarmed before the call, so a timer that its own callback starts again stays armed.
      next->armed = false;
      next->fire();
    }
    now = t;
  }
};

class ManualTimer final : public ReloadTimer {
 public:
  ManualTimer(ManualClock& clock, std::shared_ptr<ManualClock::Pending> p) : clock_(clock), p_(std::move(p)) {}
  // Starting again overwrites the same entry, so the earlier deadline is gone; that is how a later
  // post pushes a reload back.
  void start(int ms, std::function<void()> fire) override {
    p_->at = clock_.now + ms;
    p_->fire = std::move(fire);
    p_->armed = true;
  }

 private:
  ManualClock& clock_;
  std::shared_ptr<ManualClock::Pending> p_;
};

TEST(ReloadDebounce, ABurstReloadsOnceAfterItsQuietTime) {
  ManualClock clock;
  std::vector<int64_t> reloads;
  ReloadDebouncer debouncer(
      [&] {
        // Every timer the debouncer asks for gets an entry of its own, so different waits do not
        // overwrite each other.
        clock.timers.push_back(std::make_shared<ManualClock::Pending>());
        return std::make_unique<ManualTimer>(clock, clock.timers.back());
      },
      [&] { reloads.push_back(clock.now); });

  for (int64_t t : {0, 100, 200}) {
    clock.advance_to(t);
    debouncer.post("travik.cardMutated");
  }
  clock.advance_to(5000);
  // The wait restarts with each post, so the reload comes 400 ms after the last one: 200 + 400 =
  // 600.
  EXPECT_EQ(reloads, (std::vector<int64_t>{600}));

  reloads.clear();
  clock.advance_to(10000);
  debouncer.post("travik.kbIndexUpdated");
  clock.advance_to(11000);
  debouncer.post("travik.kbIndexUpdated");
  clock.advance_to(20000);
  // An index update waits 2000 ms. The post at 10000 would have fired at 12000, but the one at
  // 11000 moves it to 13000.
  EXPECT_EQ(reloads, (std::vector<int64_t>{13000}));

  reloads.clear();
  debouncer.post("travik.starterDeckInstalled");
  debouncer.post("travik.starterDeckInstalled");
  debouncer.post("travik.reviewSessionCompleted");
  // The clock does not move after these posts, so only reloads made at once, without a timer, can
  // appear: two for the three posts.
  EXPECT_EQ(reloads, (std::vector<int64_t>{20000, 20000}));
}

}  // namespace
}  // namespace travik::features::knowledge_map
