/*
 * Drives the review side of a TravikDatabase: due cards, answers, interval previews, preferences,
 * and the smaller PIN, HTML and note type calls. Plugins here are scripted C++ objects placed
 * straight into the registry, so a test decides what a hook answers and reads the calls back from
 * a shared log. An answer reads the card, lets the override hook speak and then writes the
 * schedule together with a review row. The checks therefore compare the returned result with what
 * SQL finds afterwards.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/facade_fixture.h"
#include "tests/support/plugins/scripted_plugin.h"

namespace travik::facade {
namespace {

using plugins::HookType;
using testing::ScriptedPlugin;
using Log = std::vector<ScriptedPlugin::Call>;

class ReviewOperationsTest : public testing::FacadeTest {
 protected:
  // The two new cards are created one second apart, which fixes their order in the queue. "theirs"
  // sits in another user's deck and exists to be refused.
  void SetUp() override {
    FacadeTest::SetUp();
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck');
            INSERT INTO decks (id, user_id, name) VALUES ('other', 'someone-else', 'Theirs');
            INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, created_at,
                               updated_at)
              VALUES ('new1', 'd1', 'Q1', 'A1', 'new', '2026-01-15', '2026-01-01 00:00:01', '2026-01-01 00:00:01'),
                     ('new2', 'd1', 'Q2', 'A2', 'new', '2026-01-15', '2026-01-01 00:00:02', '2026-01-01 00:00:02');
            INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, interval,
                               stability, difficulty, last_review)
              VALUES ('rev1', 'd1', 'RQ', 'RA', 'review', '2026-01-14', 5, 5.0, 5.0, '2026-01-09T10:00:00'),
                     ('theirs', 'other', 'X', 'Y', 'review', '2026-01-14', 5, 5.0, 5.0, '2026-01-09T10:00:00');)");
  }

  // The raw pointer is taken before the plugin is moved into the registry, which owns it from then
  // on. Tests use it to set the hook callbacks after registration, so it must not be used once the
  // plugin is unregistered.
  ScriptedPlugin* add_plugin(const std::string& id, std::vector<HookType> hooks) {
    auto plugin = std::make_unique<ScriptedPlugin>(testing::manifest_listening(id, std::move(hooks)), log_);
    ScriptedPlugin* handle = plugin.get();
    auto added = db_->write_registry([&](plugins::HookRegistry& registry) {
      registry.register_verified(testing::verified(std::move(plugin)), "{}");
    });
    EXPECT_TRUE(added.has_value());
    return handle;
  }

  static constexpr const char* kNow = "2026-01-15T10:00:00";
  // Shared with the plugins, so the recorded calls can be read here while the registry owns the
  // plugin objects.
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

TEST_F(ReviewOperationsTest, DueCardsComeInQueueOrderAndUnknownDecksAreEmpty) {
  auto cards = db_->get_due_cards("d1", "local", "2026-01-15", kNow);
  ASSERT_TRUE(cards.has_value()) << cards.error().display();
  std::vector<std::string> ids;
  for (const auto& card : *cards) ids.push_back(card.id);
  // The review card precedes the new ones, and those follow in order of creation.
  EXPECT_EQ(ids, (std::vector<std::string>{"rev1", "new1", "new2"}));

  // A deck id that matches nothing gives an empty list, while an empty id, tried next, is an
  // error.
  auto none = db_->get_due_cards("nope", "local", "2026-01-15", kNow);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());

  auto empty = db_->get_due_cards("", "local", "2026-01-15", kNow);
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error(), FfiError::invalid_input("deck_id cannot be empty"));
}

TEST_F(ReviewOperationsTest, BeforeReviewPluginsChangeOnlyTheReturnedList) {
  auto* plugin = add_plugin("p", {HookType::OnBeforeReview});
  // Fails for new1 alone, the card in the middle of the queue, so the cards before and after it
  // show whether one failure spreads.
  plugin->before_review = [](const std::string& payload) -> Result<std::string> {
    auto json = nlohmann::json::parse(payload);
    if (json["card_id"] == "new1") return fail(TravikError::internal("refused"));
    return std::string(R"({"front":"X","back":7})");
  };
  auto cards = db_->get_due_cards("d1", "local", "2026-01-15", kNow);
  ASSERT_TRUE(cards.has_value());
  ASSERT_EQ(cards->size(), 3u);
  EXPECT_EQ((*cards)[0].front_content, "X");
  EXPECT_EQ((*cards)[0].back_content, "RA");   // a non-string back is ignored
  EXPECT_EQ((*cards)[1].front_content, "Q1");  // the failing card stays as stored
  EXPECT_EQ((*cards)[2].front_content, "X");   // and the next card is still processed
  // The hook's text goes into the returned list and is not saved with the card.
  EXPECT_EQ(text("SELECT front_content FROM cards WHERE id = 'rev1'"), "RQ");

  // The first logged call belongs to rev1, the head of the queue. The payload carries the stored
  // back and scheduling values.
  auto payload = nlohmann::json::parse(log_->front().payload);
  EXPECT_EQ(payload["card_state"], "review");
  EXPECT_EQ(payload["interval"], 5);
  EXPECT_EQ(payload["back"], "RA");
}

// One plugin out of fuel never undoes another plugin's change: the list is
// what it would be without the failing plugin.
TEST_F(ReviewOperationsTest, AFailingPluginLeavesTheOtherPluginsChanges) {
  // The failing plugin is registered after the writer, so a step that dropped the whole chain on
  // failure would lose the writer's "X".
  auto* writer = add_plugin("writer", {HookType::OnBeforeReview});
  auto* broken = add_plugin("broken", {HookType::OnBeforeReview});
  writer->before_review = [](const std::string&) -> Result<std::string> { return std::string(R"({"front":"X"})"); };
  broken->before_review = [](const std::string&) -> Result<std::string> {
    return fail(TravikError::internal("WASM hook 'on_before_review' execution failed: out of fuel"));
  };
  auto cards = db_->get_due_cards("d1", "local", "2026-01-15", kNow);
  ASSERT_TRUE(cards.has_value());
  ASSERT_EQ(cards->size(), 3u);
  for (const auto& card : *cards) EXPECT_EQ(card.front_content, "X") << card.id;
}

TEST_F(ReviewOperationsTest, GoodOnANewCardWritesTheScheduleAndOneReview) {
  auto result = db_->submit_review("new1", FfiRating::Good, "local", kNow, 4200);
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->new_state, FfiCardState::Learning);
  // A learning card is due within the day: the interval is 0 days and the exact moment is kept in
  // due_timestamp.
  EXPECT_EQ(result->new_interval, 0);
  EXPECT_DOUBLE_EQ(result->new_stability, 2.3065);
  EXPECT_DOUBLE_EQ(result->new_difficulty, 2.118103970459015);
  EXPECT_EQ(result->new_due_date, "2026-01-15");
  EXPECT_DOUBLE_EQ(result->new_ease_factor, 2.5);

  EXPECT_EQ(text("SELECT card_state FROM cards WHERE id = 'new1'"), "learning");
  // Default learning steps are "[1, 10]", so the first step puts the card one minute after
  // 10:00:00.
  EXPECT_EQ(text("SELECT due_timestamp FROM cards WHERE id = 'new1'"), "2026-01-15T10:01:00");
  EXPECT_EQ(text("SELECT last_review FROM cards WHERE id = 'new1'"), kNow);
  EXPECT_EQ(text("SELECT updated_at FROM cards WHERE id = 'new1'"), kNow);
  // All the conditions sit in the query, so a count of 1 shows both that the review row is right
  // in these columns and that this matching row was written once.
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews WHERE card_id = 'new1' AND rating = 'good' AND duration_ms = 4200 "
                  "AND ease_factor_before = ease_factor_after AND reviewed_at = '2026-01-15T10:00:00'"),
            1);
}

// A session keeps the settings it read; a change, through the settings
// screen or written into the store by anyone else (a pulled copy), counts at
// the next answer and preview.
TEST_F(ReviewOperationsTest, AnswersAndPreviewsFollowAChangeOfTheLearningSteps) {
  auto due_after_good = [&](const char* card_id) {
    auto result = db_->submit_review(card_id, FfiRating::Good, "local", kNow, 4200);
    EXPECT_TRUE(result.has_value()) << result.error().display();
    return text(std::string("SELECT due_timestamp FROM cards WHERE id = '") + card_id + "'");
  };
  // On failure it returns an empty string, which fails the comparison below without reading an
  // empty result.
  auto good_preview = [&] {
    auto preview = db_->preview_intervals("new2", "local", kNow);
    EXPECT_TRUE(preview.has_value()) << preview.error().display();
    return preview ? preview->good : std::string();
  };
  EXPECT_EQ(good_preview(), "1m");
  EXPECT_EQ(due_after_good("new1"), "2026-01-15T10:01:00");

  // The third field holds the learning steps. With "[5]" the first step becomes five minutes, and
  // the preview must say so at once.
  ASSERT_TRUE(db_->update_preferences("local", {20, 200, "[5]", "[10]", 1, 4, 0.9, 36500, 8, false}).has_value());
  EXPECT_EQ(good_preview(), "5m");
  // Written past update_preferences, so settings that were refreshed only by that call would still
  // preview "5m".
  exec("UPDATE user_preferences SET learning_steps = '[7]' WHERE user_id = 'local'");
  EXPECT_EQ(good_preview(), "7m");
  // new2 has only been previewed so far, so it is still new and takes the first step: 10:00 plus
  // seven minutes.
  EXPECT_EQ(due_after_good("new2"), "2026-01-15T10:07:00");
}

// Another user's card gives the same error as a missing one, so the answer does not reveal that it
// exists.
TEST_F(ReviewOperationsTest, RefusalsWriteNothing) {
  struct Case {
    const char* card_id;
    FfiError expected;
  };
  const Case cases[] = {
      {"", FfiError::invalid_input("card_id cannot be empty")},
      {"missing", FfiError::not_found("Card with id 'missing'")},
      {"theirs", FfiError::not_found("Card with id 'theirs'")},
  };
  for (const auto& c : cases) {
    auto result = db_->submit_review(c.card_id, FfiRating::Good, "local", kNow, 1000);
    ASSERT_FALSE(result.has_value()) << c.card_id;
    EXPECT_EQ(result.error(), c.expected);
  }
  // The card is valid here and the time is not, so this refusal comes from parsing the time.
  auto unparsable = db_->submit_review("rev1", FfiRating::Good, "local", "yesterday", 1000);
  ASSERT_FALSE(unparsable.has_value());
  EXPECT_EQ(unparsable.error(), FfiError::invalid_input("Cannot parse datetime: 'yesterday'"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews"), 0);
  // The interval in the other user's deck is still the 5 from SetUp.
  EXPECT_EQ(count("SELECT interval FROM cards WHERE id = 'theirs'"), 5);
}

TEST_F(ReviewOperationsTest, OverrideSetsIntervalAndDueDayAndReachesTheAfterHook) {
  auto* plugin = add_plugin("p", {HookType::OnReviewOverride, HookType::OnAfterReview});
  plugin->review_override = [](const std::string&, const std::string&) {
    return Result<std::optional<std::string>>(R"({"interval":10})");
  };
  auto result = db_->submit_review("rev1", FfiRating::Good, "local", kNow, 3000);
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->new_interval, 10);
  // Ten days from the answer on the 15th. Counting from the old due date would give the 24th.
  EXPECT_EQ(result->new_due_date, "2026-01-25");
  EXPECT_EQ(result->new_state, FfiCardState::Review);
  // A card in review is due by day, so no exact moment is stored.
  EXPECT_EQ(text("SELECT due_timestamp FROM cards WHERE id = 'rev1'"), "<null>");
  EXPECT_EQ(count("SELECT interval_after FROM reviews WHERE card_id = 'rev1'"), 10);

  // Two calls in this order: the override, which is told the rating, and then the after hook,
  // which sees the interval the override chose.
  ASSERT_EQ(log_->size(), 2u);
  EXPECT_EQ((*log_)[0].second, R"({"rating":"good"})");
  auto after = nlohmann::json::parse((*log_)[1].payload);
  EXPECT_EQ(after["new_interval"], 10);
  EXPECT_EQ(after["reviewed_at"], kNow);
  EXPECT_EQ(after["card_id"], "rev1");
}

TEST_F(ReviewOperationsTest, UnqualifiedOverridesAreIgnored) {
  // In turn: below 1, one day above the default maximum of 36500, a fraction, a number as text, no
  // object, and no JSON.
  const char* answers[] = {
      R"({"interval":0})", R"({"interval":36501})", R"({"interval":7.5})", R"({"interval":"7"})", R"([10])",
      "not json"};
  // Taken before a plugin is registered, so it is the plain schedule that each rejected answer
  // must fall back to.
  auto baseline = db_->submit_review("new1", FfiRating::Easy, "local", kNow, 3000);
  ASSERT_TRUE(baseline.has_value());
  for (const char* answer : answers) {
    // Each answer changes the card, so it is put back to new before the next round. Otherwise the
    // result would differ from the baseline for reasons unrelated to the override.
    exec(
        "UPDATE cards SET card_state = 'new', stability = 0, difficulty = 0, interval = 0, last_review = NULL, "
        "repetitions = 0, learning_step = 0 WHERE id = 'new1'");
    auto* plugin = add_plugin("p", {HookType::OnReviewOverride});
    plugin->review_override = [answer](const std::string&, const std::string&) {
      return Result<std::optional<std::string>>(std::string(answer));
    };
    auto result = db_->submit_review("new1", FfiRating::Easy, "local", kNow, 3000);
    ASSERT_TRUE(result.has_value()) << answer;
    EXPECT_EQ(result->new_interval, baseline->new_interval) << answer;
    EXPECT_EQ(result->new_due_date, baseline->new_due_date) << answer;
  }
}

TEST_F(ReviewOperationsTest, OverrideAppliesOnlyToAnswersThatLeaveTheCardInReview) {
  auto* plugin = add_plugin("p", {HookType::OnReviewOverride});
  plugin->review_override = [](const std::string&, const std::string&) {
    // Three days would be a valid override, so the answer is dropped because of the card's state
    // and not its value.
    return Result<std::optional<std::string>>(R"({"interval":3})");
  };
  auto result = db_->submit_review("new1", FfiRating::Good, "local", kNow, 3000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->new_state, FfiCardState::Learning);
  EXPECT_EQ(result->new_interval, 0);
  EXPECT_EQ(text("SELECT due_timestamp FROM cards WHERE id = 'new1'"), "2026-01-15T10:01:00");
}

TEST_F(ReviewOperationsTest, AnAnswerLandingBetweenTheTwoPhasesIsNotLost) {
  // The override hook runs between the read and the write of an answer, with
  // no database lock held: a second answer given from inside it lands there.
  auto* plugin = add_plugin("p", {HookType::OnReviewOverride});
  // Without this flag the inner answer, which calls the same hook, would submit another one
  // without end.
  bool nested = false;
  plugin->review_override = [&](const std::string&, const std::string&) {
    if (!nested) {
      nested = true;
      auto inner = db_->submit_review("rev1", FfiRating::Again, "local", kNow, 1000);
      EXPECT_TRUE(inner.has_value());
    }
    return Result<std::optional<std::string>>(std::nullopt);
  };
  auto outer = db_->submit_review("rev1", FfiRating::Good, "local", "2026-01-15T10:05:00", 2000);
  ASSERT_TRUE(outer.has_value()) << outer.error().display();
  // Both answers are on record, the inner Again and the outer Good.
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews WHERE card_id = 'rev1'"), 2);
  // The outer answer was scheduled on the card as the inner one left it.
  EXPECT_EQ(count("SELECT lapses FROM cards WHERE id = 'rev1'"), 1);
  // The inner Again reset the interval from 5 to 0. An outer answer still working from its first
  // read would have recorded 5 here.
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews WHERE card_id = 'rev1' AND rating = 'good' AND interval_before = 0"),
            1);
}

TEST_F(ReviewOperationsTest, LeechMarksStayAfterLaterAnswers) {
  // One below the mark: the Again that follows makes it 8 lapses.
  exec("UPDATE cards SET lapses = 7 WHERE id = 'rev1'");
  auto lapse = db_->submit_review("rev1", FfiRating::Again, "local", kNow, 3000);
  ASSERT_TRUE(lapse.has_value());
  // Packs two flags into one number: 11 means leech and suspended, 10 would be leech alone and 1
  // suspended alone.
  EXPECT_EQ(count("SELECT is_leech * 10 + suspended FROM cards WHERE id = 'rev1'"), 11);
  auto good = db_->submit_review("rev1", FfiRating::Good, "local", "2026-01-16T10:00:00", 3000);
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(count("SELECT is_leech * 10 + suspended FROM cards WHERE id = 'rev1'"), 11);
}

TEST_F(ReviewOperationsTest, PreferencesRoundTripAndKeepOtherColumns) {
  auto defaults = db_->get_preferences("local");
  ASSERT_TRUE(defaults.has_value());
  EXPECT_EQ(*defaults, (FfiUserPreferences{20, 200, "[1, 10]", "[10]", 1, 4, 0.9, 36500, 8, false}));
  // Reading the defaults does not create a row; the first update does.
  EXPECT_EQ(count("SELECT COUNT(*) FROM user_preferences"), 0);

  FfiUserPreferences edited{-1, 50, "[5]", "[20]", 2, 6, 0.85, 1000, 4, true};
  ASSERT_TRUE(db_->update_preferences("local", edited).has_value());
  EXPECT_EQ(db_->get_preferences("local"), edited);
  // This column has no field in FfiUserPreferences, so the new row takes its default.
  EXPECT_EQ(text("SELECT review_order FROM user_preferences WHERE user_id = 'local'"), "fade_first");

  // Sets columns the struct cannot express, plus a show_timer that is neither 0 nor 1.
  exec(
      "UPDATE user_preferences SET fsrs_parameters = '[1,2]', min_interval = 3, show_timer = 5, "
      "display_name = 'Ada' WHERE user_id = 'local'");
  auto shown = db_->get_preferences("local");
  ASSERT_TRUE(shown.has_value());
  // A stored value other than 0 reads as true.
  EXPECT_TRUE(shown->show_timer);
  ASSERT_TRUE(db_->update_preferences("local", edited).has_value());
  // The update writes show_timer as 1 in place of 5 and leaves the three columns it does not know
  // untouched.
  EXPECT_EQ(text("SELECT fsrs_parameters || '|' || min_interval || '|' || show_timer || '|' || display_name "
                 "FROM user_preferences"),
            "[1,2]|3|1|Ada");
}

TEST_F(ReviewOperationsTest, PinAndHtmlOperations) {
  auto hash = db_->auth_hash_pin("1234");
  ASSERT_TRUE(hash.has_value());
  EXPECT_EQ(db_->auth_verify_pin("1234", *hash), true);
  EXPECT_EQ(db_->auth_verify_pin("4321", *hash), false);
  // A hash that cannot be read is an error, kept apart from false, which means a wrong PIN.
  auto malformed = db_->auth_verify_pin("1234", "abcdef");
  ASSERT_FALSE(malformed.has_value());
  EXPECT_EQ(malformed.error(), FfiError::invalid_input("Malformed PIN hash: missing salt$hash separator"));
  EXPECT_EQ(db_->auth_hash_pin("").error(), FfiError::invalid_input("PIN cannot be empty"));
  EXPECT_EQ(db_->strip_card_html(""), "");
  // Tags are removed and the entity is decoded, in one call.
  EXPECT_EQ(db_->strip_card_html("<b>a &amp; b</b>"), "a & b");
}

TEST_F(ReviewOperationsTest, NoteTypesComeBackVerbatim) {
  exec(R"(INSERT INTO note_types (id, user_id, name, fields, card_templates)
          VALUES ('n1', 'local', 'Basic', '[{"name":"Front"}]', '[{"qfmt":"{{Front}}"}]'),
                 ('n2', 'local', 'Cloze', '[]', '[]'), ('n3', 'other', 'X', '[]', '[]');)");
  auto types = db_->get_note_types("local");
  ASSERT_TRUE(types.has_value());
  // The note type of the other user is left out.
  ASSERT_EQ(types->size(), 2u);
  // The two JSON columns come back as the stored text, so the template braces pass through
  // unchanged.
  EXPECT_EQ((*types)[0], (FfiNoteType{"n1", "Basic", R"([{"name":"Front"}])", R"([{"qfmt":"{{Front}}"}])"}));
}

}  // namespace
}  // namespace travik::facade
