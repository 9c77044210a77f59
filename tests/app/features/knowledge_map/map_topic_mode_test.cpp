// The map over a real collection: cards labelled by the knowledge index
// against a scripted gateway on 127.0.0.1, then the map load, a topic's
// detail (a flagged card included) and the uncategorized rest.
#include <gtest/gtest.h>

#include "app/features/knowledge_map/facade_map_core.h"
#include "app/features/knowledge_map/map_loading.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/test_instants.h"

namespace travik::features::knowledge_map {
namespace {

using travik::testing::gateway_reply;
using travik::testing::kAiTestNow;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

// Fixture with one deck of six cards, all stored through the real database, so the map is checked
// against what the index actually wrote. No index step runs in SetUp: a test that needs topics
// calls label_cards() first, and one that skips it sees the map in deck mode.
class MapTopicModeTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    const auto deck = db_->create_deck("local", "Music Intervals", "");
    ASSERT_TRUE(deck.has_value());
    deck_id_ = deck->id;
    // The order of the fronts matters, because ids_ keeps creation order and the tests pick cards
    // by position: 0 and 1 become thirds, 2 a fifth, 3 plain "Music", while 4 and 5 get no label.
    for (const char* front : {"C to E", "D to F#", "C to G", "Middle C", "A to C", "B to D"}) {
      const auto card = db_->create_card(deck_id_, front, "an interval", "basic");
      ASSERT_TRUE(card.has_value());
      ids_.push_back(card->id);
    }
  }

  // Labels the first four cards; the other two stay unlabelled.
  void label_cards() {
    // The reply is keyed by card id, and ids exist only once SetUp has created the cards, so the
    // JSON is joined together here instead of being one constant.
    const std::string labels = R"({"labels":{)"
                               R"(")" +
                               ids_[0] +
                               R"(":{"topic":"Music > Intervals > Thirds","question_type":"recall"},)"
                               R"(")" +
                               ids_[1] +
                               R"(":{"topic":"Music > Intervals > Thirds","question_type":"recall"},)"
                               R"(")" +
                               ids_[2] +
                               R"(":{"topic":"Music > Intervals > Fifths","question_type":"recall"},)"
                               R"(")" +
                               ids_[3] + R"(":{"topic":"Music","question_type":"recall"}}})";
    // The reply has to be queued before the index step runs, since the step asks the gateway
    // during its await.
    server_.enqueue(ScriptedReply::json(200, gateway_reply(labels, "m")));
    const facade::FfiAiProviderConfig gateway{"gateway", server_.base_url(), "jwt", ""};
    const auto step = db_->kb_index_run_step("local", std::nullopt, gateway).await();
    ASSERT_TRUE(step.has_value()) << step.error().message();
  }

  LlmTestServer server_;
  std::string deck_id_;
  std::vector<std::string> ids_;
};

TEST_F(MapTopicModeTest, BeforeIndexingTheMapShowsTheDeck) {
  FacadeMapCore core([db = db_] { return db; });
  const auto data = load_map_data(core, "local");
  ASSERT_TRUE(data.has_value()) << data.error();
  EXPECT_FALSE(data->indexed);
  const auto roots = map_roots(*data);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0].name, "Music Intervals");
  EXPECT_EQ(roots[0].card_count, 6);
}

TEST_F(MapTopicModeTest, NestedTopicsThenUncategorizedAndDetailsOverTheRealCards) {
  label_cards();
  // The flagged card is one of the two thirds, so a detail that skipped flagged cards would count
  // 1 below instead of 2.
  ASSERT_TRUE(db_->bulk_flag_cards({ids_[1]}, 3).has_value());
  FacadeMapCore core([db = db_] { return db; });

  const auto data = load_map_data(core, "local");
  ASSERT_TRUE(data.has_value()) << data.error();
  ASSERT_TRUE(data->indexed);
  const auto roots = map_roots(*data);
  ASSERT_EQ(roots.size(), 2u);
  const MapNode& music = roots[0];
  // Two thirds, one fifth and the card labelled plain "Music" make 4.
  EXPECT_EQ(music.card_count, 4);
  ASSERT_EQ(music.children.size(), 2u);
  EXPECT_EQ(music.children[0].id, "Music > Intervals");
  EXPECT_EQ(music.children[0].card_count, 3);
  EXPECT_EQ(music.children[0].children[0].id, "Music > Intervals > Thirds");
  // The card labelled "Music" sits on a node that also has subtopics, so it appears as its own
  // "General" child. With 1 card it follows Intervals, which has 3.
  EXPECT_EQ(music.children[1].id, "Music > General");
  EXPECT_TRUE(roots[1].is_uncategorized());
  // Six cards less the four labelled ones.
  EXPECT_EQ(roots[1].card_count, 2);

  const auto thirds = build_detail(core, "local", {DetailTarget::Kind::Topic, "Music > Intervals > Thirds"},
                                   "Music > Intervals > Thirds", kAiTestNow);
  ASSERT_TRUE(thirds.has_value()) << thirds.error();
  EXPECT_EQ(thirds->card_count, 2);  // the flagged card counts
  // The rows of a topic are the decks its cards come from; both thirds share one deck, so there is
  // one row holding both.
  ASSERT_EQ(thirds->rows.size(), 1u);
  EXPECT_EQ(thirds->rows[0].label, "Music Intervals");
  EXPECT_EQ(thirds->rows[0].card_count, 2);
  EXPECT_EQ(thirds->browse_filter.kind, Handoff::Kind::Topic);

  // The title passed in is not the one shown: for the uncategorized target the detail sets its
  // own, as the next checks prove.
  const auto rest = build_detail(core, "local", {DetailTarget::Kind::Uncategorized, {}}, "Uncategorized", kAiTestNow);
  ASSERT_TRUE(rest.has_value()) << rest.error();
  EXPECT_EQ(rest->title, "Not yet categorized");
  EXPECT_EQ(rest->card_count, 2);
  // Both lists are sorted before the comparison, so the test fixes which cards are handed to the
  // browser but not their order.
  std::vector<std::string> handed = rest->browse_filter.ids;
  std::sort(handed.begin(), handed.end());
  std::vector<std::string> expected{ids_[4], ids_[5]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(handed, expected);
}

TEST_F(MapTopicModeTest, AMissingDatabaseIsReported) {
  // The core asks a callable for the database, so a missing one is modelled by a callable that
  // returns an empty pointer. The load must then give an error and not an empty map.
  FacadeMapCore core([] { return std::shared_ptr<facade::TravikDatabase>{}; });
  EXPECT_FALSE(core.available());
  EXPECT_EQ(load_map_data(core, "local").error(), "Database not initialized");
}

}  // namespace
}  // namespace travik::features::knowledge_map
