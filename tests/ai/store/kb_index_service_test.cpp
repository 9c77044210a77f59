/*
 * Drives the card index through an SQLite store: a sync gives cards their index rows, labels fill
 * in topic and question type, and the reads then count, group, filter and rank the result. The
 * tests follow that order, because labels go into rows that already exist. Figures are checked
 * against values worked out by hand or against a second read that must agree, such as the tiles
 * against the separate insights. Several tests plant rows or decks of a second user to show what
 * stays out. Insight reads take a fixed instant, so recall does not drift with the real clock.
 */
#include "core/ai/store/kb_index_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/clock/wall_clock.h"
#include "tests/ai/store/ai_store_fixture.h"
#include "tests/support/test_instants.h"

namespace travik::ai {
namespace {

using testing::AiStoreTest;
using Scope = std::optional<std::string>;
using travik::testing::kAiTestNow;

// The user "local" owns "top" and its child "sub"; "other" belongs to "u2". Scope tests rely on
// this small tree.
class KbIndexServiceTest : public AiStoreTest {
 protected:
  void SetUp() override {
    AiStoreTest::SetUp();
    add_deck("top");
    add_deck("other", "u2");
    // add_deck sets no parent, so the child deck is written by hand, after the parent it names.
    exec("INSERT INTO decks (id, user_id, name, parent_id) VALUES ('sub', 'local', 'Sub', 'top')");
  }

  // A failed ASSERT leaves only this helper, not the test that called it, so later checks still
  // run and may fail as a consequence.
  void sync(const Scope& scope = std::nullopt) {
    auto done = KbIndexService::sync_scope(conn(), "local", scope);
    ASSERT_TRUE(done.has_value()) << done.error().display();
  }

  // Labels one card and insists that exactly one row was written. An error counts as 0 and so
  // fails the same check. The tests call sync() first, so that the card has a row to label.
  void label(const std::string& card, const std::string& topic, const std::string& type = "recall") {
    auto applied =
        KbIndexService::apply_labels(conn(), "local", {card}, {{card, {topic, type}}}, system_clock()->utc_now());
    ASSERT_EQ(applied.value_or(0), 1u) << card;
  }
};

// Follows one card through its states: indexed without a label, labelled, synced again unchanged,
// then edited and back to unlabelled.
TEST_F(KbIndexServiceTest, SyncIndexesNewCardsAndClearsTheLabelOfEditedOnes) {
  add_card("plain", "top", "What is a cell?", "A unit");
  add_card("formula", "sub", "Solve \\(x^2\\)", "x");
  sync();
  EXPECT_EQ(count("SELECT COUNT(*) FROM card_index WHERE topic IS NULL AND user_id = 'local'"), 2);
  // The flag comes from the card's text; here the \( \) delimiters on the front set it.
  EXPECT_EQ(count("SELECT has_formula FROM card_index WHERE card_id = 'formula'"), 1);
  EXPECT_EQ(text("SELECT content_hash FROM card_index WHERE card_id = 'plain'"),
            content_hash("What is a cell?", "A unit"));

  label("plain", "Biology");
  EXPECT_TRUE(std::string(text("SELECT indexed_at FROM card_index WHERE card_id = 'plain'")).ends_with("Z"));
  // Twenty characters means whole seconds, as in 2026-05-28T20:26:40Z; with milliseconds it would
  // be 24.
  EXPECT_EQ(count("SELECT length(indexed_at) FROM card_index WHERE card_id = 'plain'"), 20);
  // Blanks the flag alone, leaving text and label as they were. If the next sync did not refill
  // it, joining it to the topic in SQL would give NULL, and text() would return "<null>" instead
  // of "Biology/0".
  exec("UPDATE card_index SET has_formula = NULL WHERE card_id = 'plain'");
  sync();
  // An unchanged card keeps its label; its formula flag is set again.
  EXPECT_EQ(text("SELECT topic || '/' || has_formula FROM card_index WHERE card_id = 'plain'"), "Biology/0");

  // Changes the answer directly in the card table, so the index row still describes the old text
  // until the next sync.
  exec(
      "UPDATE cards SET back_content = 'The smallest unit of life', updated_at = '2026-05-01T00:00:00.000Z' "
      "WHERE id = 'plain'");
  sync();
  // The row itself stays; topic, question type and time of labelling are all cleared, so the old
  // label cannot pass for one of the new text.
  EXPECT_EQ(count("SELECT COUNT(*) FROM card_index WHERE card_id = 'plain' AND topic IS NULL AND "
                  "question_type IS NULL AND indexed_at IS NULL"),
            1);
}

// A batch is written whole or not at all: a write that fails half-way
// leaves no label, and the next batch writes as usual.
TEST_F(KbIndexServiceTest, ALabelWriteThatFailsLeavesTheBatchUnlabelled) {
  add_card("a", "top");
  add_card("b", "top");
  sync();
  // The trigger refuses card b alone. ABORT undoes just the failing statement, so a label already
  // written for card a would survive unless the whole batch is rolled back.
  exec(
      "CREATE TRIGGER refuse_b BEFORE UPDATE OF topic ON card_index WHEN NEW.card_id = 'b' "
      "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
  auto applied = KbIndexService::apply_labels(
      conn(), "local", {"a", "b"}, {{"a", {"T", "recall"}}, {"b", {"T", "recall"}}}, system_clock()->utc_now());
  ASSERT_FALSE(applied.has_value());
  EXPECT_NE(applied.error().display().find("disk is full"), std::string::npos) << applied.error().display();
  EXPECT_EQ(count("SELECT COUNT(*) FROM card_index WHERE topic IS NOT NULL"), 0);

  // With the trigger gone, the same connection must accept new batches, so the failed one may
  // leave nothing half open.
  exec("DROP TRIGGER refuse_b");
  label("a", "T");
  label("b", "T");
}

TEST_F(KbIndexServiceTest, RowsOfAnotherOwnerAreNeitherChosenCountedNorLabelled) {
  add_card("mine", "top");
  add_card("theirs", "top");
  // The card lies in a deck of "local", but its index row names "u2" and holds a hash that does
  // not fit its text. A sync that went by the hash alone would take the row over.
  exec("INSERT INTO card_index (card_id, user_id, has_formula, content_hash) VALUES ('theirs', 'u2', 0, 'stale')");
  sync();
  EXPECT_EQ(text("SELECT user_id FROM card_index WHERE card_id = 'theirs'"), "u2");

  // Both the batch and the remaining count go by the owner of the index row, so "theirs" is
  // missing although its deck is in scope and it has no topic.
  auto batch = KbIndexService::select_batch(conn(), "local", std::nullopt);
  ASSERT_TRUE(batch.has_value());
  ASSERT_EQ(batch->size(), 1u);
  EXPECT_EQ((*batch)[0].id, "mine");
  EXPECT_EQ(KbIndexService::remaining_count(conn(), "local", std::nullopt).value(), 1u);

  // Three labels are offered and one is written: "theirs" has a row of another user, and "outside"
  // is not among the card ids passed in.
  auto applied = KbIndexService::apply_labels(
      conn(), "local", {"mine", "theirs"},
      {{"mine", {"T", "recall"}}, {"theirs", {"T", "recall"}}, {"outside", {"T", "recall"}}},
      system_clock()->utc_now());
  EXPECT_EQ(applied.value(), 1u);
  auto status = KbIndexService::status(conn(), "local", std::nullopt).value();
  EXPECT_EQ(status.indexed, 1);
  // The total counts cards by deck, so "theirs" is included here although it was never offered for
  // labelling. One labelled card of two leaves the index in progress.
  EXPECT_EQ(status.total, 2);
  EXPECT_TRUE(status.in_progress);
}

// A scope holds the deck and what lies below it, never its parent. The tree is sorted before
// comparing, so the order of the ids is not part of the contract.
TEST_F(KbIndexServiceTest, ScopesAreTheUsersDeckAndItsSubDecks) {
  add_card("a", "top");
  add_card("b", "sub");
  add_card("x", "other");
  auto sub_only = KbIndexService::scope_deck_ids(conn(), "local", Scope("sub")).value();
  EXPECT_EQ(sub_only, std::vector<std::string>{"sub"});
  auto tree = KbIndexService::scope_deck_ids(conn(), "local", Scope("top")).value();
  std::sort(tree.begin(), tree.end());
  EXPECT_EQ(tree, (std::vector<std::string>{"sub", "top"}));
  // A deck of another user gives an empty list, not an error.
  EXPECT_TRUE(KbIndexService::scope_deck_ids(conn(), "local", Scope("other")).value().empty());
  // An empty scope must stay empty: were it read as "no scope", this sync would index the cards a
  // and b of the whole library.
  sync(Scope("other"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM card_index"), 0);
  // The hint names the top deck and leaves out the child; a user without decks gets an empty text.
  EXPECT_EQ(KbIndexService::collection_deck_path_hint(conn(), "local").value(), "Deck top");
  EXPECT_EQ(KbIndexService::collection_deck_path_hint(conn(), "nobody").value(), "");
}

// The status read streams the scope's cards past the labelled ids; it must
// count as the join of every card with its index row did.
TEST_F(KbIndexServiceTest, StatusMatchesTheJoinOfCardsWithTheirIndexRows) {
  add_card("labelled", "top");
  add_card("unlabelled", "top");
  add_card("sub_labelled", "sub");
  add_card("never_indexed", "sub");
  add_card("theirs_labelled", "other");
  add_card("labelled_by_another", "top");
  sync();
  // Leaves a card with no index row at all. It must still count in the total, as the left join
  // counts it with a NULL topic.
  exec("DELETE FROM card_index WHERE card_id = 'never_indexed'");
  label("labelled", "Bio");
  label("sub_labelled", "Chem");
  exec(
      "INSERT INTO card_index (card_id, user_id, topic, has_formula) VALUES "
      "('theirs_labelled', 'u2', 'Art', 0)");
  // A card in the user's own deck whose row belongs to "u2" still counts as indexed, because
  // status looks at the topic and not at the row's owner.
  exec("UPDATE card_index SET user_id = 'u2', topic = 'Art' WHERE card_id = 'labelled_by_another'");

  // The last two scopes, another user's deck and a deck that does not exist, give no decks. SQLite
  // accepts the empty IN () they lead to and matches nothing, so total and indexed are 0 and
  // in_progress is false.
  for (const Scope& scope : {Scope(), Scope("top"), Scope("sub"), Scope("other"), Scope("missing")}) {
    SCOPED_TRACE(scope.value_or("library"));
    std::string decks;
    const std::vector<std::string> scope_decks = KbIndexService::scope_deck_ids(conn(), "local", scope).value();
    for (const std::string& deck : scope_decks) {
      decks += (decks.empty() ? "'" : ",'") + deck + "'";
    }
    const std::string joined =
        " FROM cards c LEFT JOIN card_index ci ON ci.card_id = c.id WHERE c.deck_id IN (" + decks + ")";
    auto status = KbIndexService::status(conn(), "local", scope);
    ASSERT_TRUE(status.has_value()) << status.error().display();
    EXPECT_EQ(status->total, count("SELECT COUNT(*)" + joined));
    EXPECT_EQ(status->indexed, count("SELECT COUNT(*)" + joined + " AND ci.topic IS NOT NULL"));
    EXPECT_EQ(status->in_progress, status->indexed < status->total);
  }
  auto library = KbIndexService::status(conn(), "local", std::nullopt).value();
  // The five are all cards but "theirs_labelled"; the three indexed are "labelled", "sub_labelled"
  // and "labelled_by_another".
  EXPECT_EQ(library.total, 5);
  EXPECT_EQ(library.indexed, 3);
  auto sub = KbIndexService::status(conn(), "local", Scope("sub")).value();
  EXPECT_EQ(sub.total, 2);
  EXPECT_EQ(sub.indexed, 1);
}

TEST_F(KbIndexServiceTest, TopicInsightsAverageRecallDifficultyAndAnswerTime) {
  // Decay 0.5: a card of stability 10 last reviewed 10 days ago recalls at 0.9.
  exec(
      "INSERT INTO user_preferences (user_id, fsrs_parameters) VALUES ('local', "
      "'[0.2,1.2,3.2,15.7,7.1,0.6,1.6,0.004,1.8,0.1,1.0,1.9,0.1,0.3,2.3,0.2,3.0,0.5,0.3,0.1,0.5]')");
  add_card("b1", "top");
  add_card("b2", "top");
  add_card("a1", "sub");
  add_card("a2", "sub");
  // The review lies ten days before kAiTestNow, equal to the stability, which gives the recall of
  // 0.9. The four lapses are what sets this card apart as weak.
  exec(
      "UPDATE cards SET stability = 10, difficulty = 4, last_review = '2026-05-18T20:26:40.000Z', "
      "card_state = 'review', lapses = 4 WHERE id = 'b1'");
  exec("UPDATE cards SET difficulty = 6 WHERE id = 'b2'");
  exec(
      "INSERT INTO reviews (id, card_id, rating, duration_ms) VALUES ('r1', 'b1', 'good', 1000), "
      "('r2', 'b1', 'good', 3000)");
  sync();
  label("b1", "Bio");
  // Same topic as b1 but another question type, so grouping by topic must put them together.
  label("b2", "Bio", "definition");
  label("a1", "abc");
  label("a2", "abc");
  // Another owner's card under the same topic stays out of the statistics.
  add_card("o1", "other");
  exec("INSERT INTO card_index (card_id, user_id, topic, question_type) VALUES ('o1', 'u2', 'Bio', 'recall')");

  auto topics = KbIndexService::topic_insights(conn(), "local", std::nullopt, kAiTestNow);
  ASSERT_TRUE(topics.has_value()) << topics.error().display();
  ASSERT_EQ(topics->size(), 2u);
  const TopicInsight& bio = (*topics)[0];  // "B" sorts before "a"
  EXPECT_EQ(bio.topic, "Bio");
  EXPECT_EQ(bio.card_count, 2);
  // The mean of 4 and 6.
  EXPECT_DOUBLE_EQ(bio.avg_difficulty, 5.0);
  // b2 was never reviewed and enters the mean with a recall of 1.0, which gives 0.95.
  EXPECT_NEAR(bio.avg_retrievability, (0.9 + 1.0) / 2, 1e-12);
  EXPECT_DOUBLE_EQ(bio.avg_time_ms, 2000.0);  // only b1 has reviews
  // b1 is the weak card and b2 the new one.
  EXPECT_EQ(bio.weak_count, 1);
  EXPECT_EQ(bio.new_count, 1);
  // A topic without reviews reports 0 as its answer time.
  EXPECT_EQ((*topics)[1].avg_time_ms, 0.0);

  // "sub" holds just a1 and a2, both labelled with the default type of label(); the "definition"
  // card in "top" stays out.
  auto types = KbIndexService::question_type_insights(conn(), "local", Scope("sub"), kAiTestNow).value();
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].question_type, "recall");
  EXPECT_EQ(types[0].card_count, 2);
  EXPECT_TRUE(KbIndexService::topic_insights(conn(), "local", Scope("other"), kAiTestNow).value().empty());
}

// The overview's two groupings read in one walk equal the two reads made
// apart, whatever the scope, with cards labelled by topic only, by question
// type only, by both or by neither.
TEST_F(KbIndexServiceTest, TileInsightsEqualTheTopicAndQuestionTypeReads) {
  const char* const cards[] = {"t1", "t2", "t3", "s1", "s2", "s3", "s4"};
  // The first letter of an id picks the deck: t for "top", s for "sub".
  for (const char* card : cards) add_card(card, card[0] == 't' ? "top" : "sub");
  exec(
      "UPDATE cards SET stability = 8, difficulty = 7, last_review = '2026-05-20T10:00:00.000Z', "
      "card_state = 'review', lapses = 5 WHERE id IN ('t2', 's1')");
  // The leech flag alone must make this card weak, as its difficulty is low and it is given no
  // lapses.
  exec("UPDATE cards SET is_leech = 1, difficulty = 2 WHERE id = 's3'");
  // The review without a duration must not pull the mean down: s1 averages 800, not 400.
  exec(
      "INSERT INTO reviews (id, card_id, rating, duration_ms) VALUES ('r1', 't2', 'good', 1200), "
      "('r2', 's1', 'again', 800), ('r3', 's1', 'good', NULL)");
  sync();
  label("t1", "Bio", "recall");
  label("t2", "Bio", "definition");
  label("t3", "Chem", "recall");
  label("s1", "Bio", "recall");
  label("s2", "Chem", "recall");
  // label() writes topic and type together, so the half-labelled rows are made by blanking one
  // column afterwards.
  exec("UPDATE card_index SET topic = NULL WHERE card_id = 't3'");          // a type only
  exec("UPDATE card_index SET question_type = NULL WHERE card_id = 's2'");  // a topic only
  label("s3", "Chem", "cloze");                                             // s4 stays unlabelled
  // Another user's labelled card counts nowhere.
  add_card("x1", "other");
  exec(
      "INSERT INTO card_index (card_id, user_id, topic, question_type, has_formula) "
      "VALUES ('x1', 'u2', 'Bio', 'recall', 1)");

  // Topic and question-type rows share their figures; a topic also counts
  // its new cards.
  auto same_rows = [](const auto& a, const auto& b, auto key) {
    // Stops the lambda when the sizes differ; the loop would otherwise read past the end of the
    // shorter list.
    ASSERT_EQ(a.size(), b.size());
    // Rows are compared by position, so both reads must also return the groups in the same order.
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(key(a[i]), key(b[i]));
      EXPECT_EQ(a[i].card_count, b[i].card_count);
      EXPECT_DOUBLE_EQ(a[i].avg_difficulty, b[i].avg_difficulty);
      EXPECT_DOUBLE_EQ(a[i].avg_retrievability, b[i].avg_retrievability);
      EXPECT_DOUBLE_EQ(a[i].avg_time_ms, b[i].avg_time_ms);
      EXPECT_EQ(a[i].weak_count, b[i].weak_count);
    }
  };
  auto topic_key = [](const TopicInsight& row) { return row.topic + "/" + std::to_string(row.new_count); };
  auto type_key = [](const QuestionTypeInsight& row) { return row.question_type; };
  for (const Scope& scope : {Scope(), Scope("top"), Scope("sub"), Scope("other")}) {
    SCOPED_TRACE(scope.value_or("library"));
    // The closing 3 is the limit on formula cards, which this test does not look at.
    auto tiles = KbIndexService::tile_insights(conn(), "local", scope, kAiTestNow, 3);
    ASSERT_TRUE(tiles.has_value()) << tiles.error().display();
    same_rows(tiles->topics, KbIndexService::topic_insights(conn(), "local", scope, kAiTestNow).value(), topic_key);
    same_rows(tiles->question_types, KbIndexService::question_type_insights(conn(), "local", scope, kAiTestNow).value(),
              type_key);
    // The scope's status from the same walk equals its own read.
    auto status = KbIndexService::status(conn(), "local", scope).value();
    EXPECT_EQ(tiles->status.total, status.total);
    EXPECT_EQ(tiles->status.indexed, status.indexed);
    EXPECT_EQ(tiles->status.in_progress, status.in_progress);
  }
  // The library is read by another walk than a deck's; "top" holds every
  // deck of the user, so both give the same tiles.
  {
    auto library = KbIndexService::tile_insights(conn(), "local", std::nullopt, kAiTestNow, 3).value();
    auto top = KbIndexService::tile_insights(conn(), "local", Scope("top"), kAiTestNow, 3).value();
    same_rows(library.topics, top.topics, topic_key);
    same_rows(library.question_types, top.question_types, type_key);
    // A fixed number guards against two walks that agree on a wrong count: seven cards belong to
    // the user, and x1 does not.
    EXPECT_EQ(library.status.total, 7);
    EXPECT_EQ(library.status.total, top.status.total);
    EXPECT_EQ(library.status.indexed, top.status.indexed);
  }
  // The library's groups, worked by hand: Bio holds t1, t2, s1; Chem holds
  // s2 and s3; recall holds t1, t3, s1.
  auto library = KbIndexService::tile_insights(conn(), "local", std::nullopt, kAiTestNow, 3).value();
  ASSERT_EQ(library.topics.size(), 2u);
  EXPECT_EQ(library.topics[0].topic, "Bio");
  EXPECT_EQ(library.topics[0].card_count, 3);
  // t2 and s1, both with five lapses.
  EXPECT_EQ(library.topics[0].weak_count, 2);
  EXPECT_DOUBLE_EQ(library.topics[0].avg_time_ms, (1200.0 + 800.0) / 2);
  EXPECT_EQ(library.topics[1].topic, "Chem");
  EXPECT_EQ(library.topics[1].card_count, 2);
  // s3 through its leech flag; s2 is not weak.
  EXPECT_EQ(library.topics[1].weak_count, 1);
  // recall with three cards comes before definition (t2) and cloze (s3), which have one each.
  ASSERT_EQ(library.question_types.size(), 3u);
  EXPECT_EQ(library.question_types[0].question_type, "recall");
  EXPECT_EQ(library.question_types[0].card_count, 3);
}

// f1 carries a formula in \( \) and f2 in a math element; p has none. Only f1 gets a label, which
// lets the later searches tell labelled from unlabelled.
TEST_F(KbIndexServiceTest, FormulaCardsAndSearchFilters) {
  add_card("f1", "top", "Area \\(\\pi r^2\\)", "x");
  add_card("f2", "top", "<math>e</math>", "x");
  add_card("p", "top", "Plain", "x");
  exec("UPDATE cards SET difficulty = 8 WHERE id = 'f2'");
  exec(
      "INSERT INTO reviews (id, card_id, rating, duration_ms) VALUES ('r1', 'f2', 'again', 700), "
      "('r2', 'f2', 'good', 300)");
  sync();
  label("f1", "Geometry");

  auto hard = KbIndexService::hard_formula_cards(conn(), "local", std::nullopt, 10, kAiTestNow).value();
  // f2 has no label and is still listed, so the formula flag is enough.
  ASSERT_EQ(hard.size(), 2u);
  EXPECT_EQ(hard[0].card_id, "f2");
  // The time is a sum over the reviews, 700 + 300, whatever their rating.
  EXPECT_EQ(hard[0].total_time_ms, 1000);
  EXPECT_EQ(hard[1].front, "Area \\(\\pi r^2\\)");
  // SQLite reads a negative LIMIT as no limit, so passing -3 straight through would return both
  // cards instead of none.
  for (int limit : {0, -3}) {
    EXPECT_TRUE(KbIndexService::hard_formula_cards(conn(), "local", std::nullopt, limit, kAiTestNow).value().empty());
  }

  // An empty filter does not restrict anything. For formula that differs from false, which asks
  // for cards without one. Sorting takes the order of results out of the comparison.
  auto search = [&](Scope topic, Scope type, std::optional<bool> formula, bool untagged) {
    auto ids = KbIndexService::search_card_ids(conn(), "local", std::nullopt, topic, type, formula, untagged).value();
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  EXPECT_EQ(search({}, {}, {}, false), (std::vector<std::string>{"f1", "f2", "p"}));
  EXPECT_EQ(search("Geometry", {}, {}, false), std::vector<std::string>{"f1"});
  // f1 has a formula too but is labelled, so untagged leaves f2.
  EXPECT_EQ(search({}, {}, true, true), std::vector<std::string>{"f2"});
  EXPECT_EQ(search({}, {}, false, false), std::vector<std::string>{"p"});
  // A topic and untagged exclude each other, so nothing can match.
  EXPECT_TRUE(search("Geometry", {}, {}, true).empty());
  EXPECT_EQ(search({}, "recall", {}, false), std::vector<std::string>{"f1"});
}

// A long front is cut to its first 120 characters (not bytes), trailing
// spaces dropped, and nothing is added to show the cut.
TEST_F(KbIndexServiceTest, AFormulaCardsLongFrontIsCutBare) {
  // With the two blanks after it the text reaches exactly 120 characters, so the cut falls just
  // before "and". Dropping the trailing blanks leaves 118.
  const std::string spaced = "\\(x^2\\) " + std::string(110, 'a');  // 118 characters
  std::string wide = "\\(y\\) ";                                    // 6 characters
  // 6 + 114 makes 120 characters but 234 bytes in UTF-8. A cut at 120 bytes would keep 57 of the
  // accented letters.
  for (int i = 0; i < 114; ++i) wide += "\u00e9";
  struct Case {
    const char* id;
    std::string front;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"spaced", "<p>  " + spaced + "  and more</p>", spaced},
      {"wide", wide + "tail", wide},
  };
  for (const Case& c : cases) add_card(c.id, "top", c.front, "x");
  sync();
  const auto hard = KbIndexService::hard_formula_cards(conn(), "local", std::nullopt, 10, kAiTestNow).value();
  ASSERT_EQ(hard.size(), cases.size());
  for (const Case& c : cases) {
    // Looked up by id, since this test does not rely on the order of the two cards.
    const auto it = std::ranges::find(hard, std::string(c.id), &FormulaCard::card_id);
    ASSERT_NE(it, hard.end()) << c.id;
    EXPECT_EQ(it->front, c.shown) << c.id;
  }
}

// Hardest first, then most lapses; the limit keeps the hardest, and the
// tiles' walk keeps the same cards.
TEST_F(KbIndexServiceTest, TheHardestFormulaCardsComeFirst) {
  struct Card {
    const char* id;
    double difficulty;
    int lapses;
  };
  // f2 and f3 share a difficulty of 8, so the two lapses of f3 decide between them.
  for (const Card& card : {Card{"f1", 5, 0}, Card{"f2", 8, 0}, Card{"f3", 8, 2}, Card{"f4", 9.5, 0}}) {
    add_card(card.id, "top", "\\(x^2\\)", "x");
    exec("UPDATE cards SET difficulty = " + std::to_string(card.difficulty) +
         ", lapses = " + std::to_string(card.lapses) + " WHERE id = '" + card.id + "'");
  }
  add_card("plain", "top", "Plain", "x");
  // The hardest card of all has no formula; if it appeared, the flag would not be filtering.
  exec("UPDATE cards SET difficulty = 10 WHERE id = 'plain'");
  sync();
  auto ids = [](const std::vector<FormulaCard>& cards) {
    std::vector<std::string> out;
    for (const auto& card : cards) out.push_back(card.card_id);
    return out;
  };
  // The limit must cut after sorting, and between the equal f2 and f3 it keeps the one with more
  // lapses.
  EXPECT_EQ(ids(KbIndexService::hard_formula_cards(conn(), "local", std::nullopt, 2, kAiTestNow).value()),
            (std::vector<std::string>{"f4", "f3"}));
  EXPECT_EQ(ids(KbIndexService::hard_formula_cards(conn(), "local", std::nullopt, 10, kAiTestNow).value()),
            (std::vector<std::string>{"f4", "f3", "f2", "f1"}));
  EXPECT_EQ(ids(KbIndexService::hard_formula_cards(conn(), "local", Scope("top"), 10, kAiTestNow).value()),
            (std::vector<std::string>{"f4", "f3", "f2", "f1"}));
  EXPECT_EQ(ids(KbIndexService::tile_insights(conn(), "local", std::nullopt, kAiTestNow, 3).value().formula_cards),
            (std::vector<std::string>{"f4", "f3", "f2"}));
  // A limit of 0 gives no formula cards while the tile read itself still succeeds.
  EXPECT_TRUE(
      KbIndexService::tile_insights(conn(), "local", std::nullopt, kAiTestNow, 0).value().formula_cards.empty());
}

}  // namespace
}  // namespace travik::ai
