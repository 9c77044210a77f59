/*
 * Checks saving and loading of a user's preferences and the decay value taken from them. The tests
 * write with upsert, sometimes change the row by plain SQL, and read it back with find_by_user,
 * decay_w20 or the fixture's text(). default_preferences and distinct_preferences are the two
 * reference values they compare with. find_by_user answers in two layers: an error when the row
 * cannot be read, and inside a success an optional that is empty when the user has no row.
 */
#include "core/store/repos/preferences_repo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

using travik::testing::StoreTest;

class PreferencesRepoTest : public StoreTest {
 protected:
  PrefsRepo repo() const { return PrefsRepo(conn()); }

  std::optional<std::string> text(const std::string& sql) const {
    auto st = conn().prepare(sql);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(st.has_value());
    auto value = st->scalar_optional_text();
    EXPECT_TRUE(value.has_value()) << value.error().display();
    // A failed read and a stored NULL both end as nullopt; the check above is what turns the
    // failed read into a test failure.
    return value.value_or(std::nullopt);
  }
};

// Every field set to a value that differs from both the defaults and the
// column defaults, so a column written or read at the wrong position shows.
UserPreferences distinct_preferences() {
  // Other tests look this row up as 'u1', and EveryFieldRoundTripsInItsOwnColumn spells out
  // "de-DE" and "due_date", so these values have to change together.
  return UserPreferences{
      .user_id = "u1",
      .new_cards_per_day = 11,
      .max_reviews_per_day = 222,
      .learning_steps = "[2, 20]",
      .relearning_steps = "[30]",
      .graduating_interval = 3,
      .easy_interval = 5,
      .srs_algorithm = "sm2",
      .desired_retention = 0.85,
      .fsrs_parameters = "[1,2,3]",
      .max_interval = 3650,
      .min_interval = 2,
      .lapse_interval_multiplier = 0.25,
      .leech_threshold = 9,
      .max_answer_seconds = 90,
      .show_timer = 1,
      .speed_focus_enabled = 1,
      .speed_focus_seconds = 17,
      .speed_focus_action = "flip",
      .tts_enabled = 1,
      .tts_auto_play = 1,
      .tts_voice = "de-DE",
      .tts_rate = 1.25,
      .load_balance_enabled = 1,
      .life_drain_enabled = 1,
      .life_drain_rate = 3.5,
      .life_drain_regen = 12,
      .pomodoro_enabled = 1,
      .pomodoro_work_minutes = 50,
      .pomodoro_break_minutes = 10,
      .pomodoro_long_break_minutes = 30,
      .pomodoro_long_break_interval = 3,
      .type_answer_enabled = 1,
      .type_answer_ignore_case = 0,
      .type_answer_ignore_punctuation = 0,
      .review_order = "due_date",
  };
}

TEST_F(PreferencesRepoTest, AUserWithoutARowHasNoneAndTheDefaultDecay) {
  auto found = repo().find_by_user("u1");
  ASSERT_TRUE(found.has_value()) << found.error().display();
  EXPECT_FALSE(found->has_value());
  EXPECT_DOUBLE_EQ(repo().decay_w20("u1"), 0.1542);
}

TEST_F(PreferencesRepoTest, DefaultPreferencesAreTheDocumentedValues) {
  UserPreferences defaults = default_preferences("u7");
  EXPECT_EQ(defaults.user_id, "u7");
  EXPECT_EQ(defaults.review_order, "fade_first");
  EXPECT_EQ(defaults.new_cards_per_day, 20);
  EXPECT_EQ(defaults.max_reviews_per_day, 200);
  EXPECT_EQ(defaults.learning_steps, "[1, 10]");
  EXPECT_EQ(defaults.relearning_steps, "[10]");
  EXPECT_DOUBLE_EQ(defaults.desired_retention, 0.9);
  EXPECT_EQ(defaults.srs_algorithm, "fsrs");
  EXPECT_EQ(defaults.fsrs_parameters, "[]");
  EXPECT_EQ(defaults.speed_focus_seconds, 0);
  EXPECT_EQ(defaults.speed_focus_action, "");
  EXPECT_DOUBLE_EQ(defaults.life_drain_rate, 0.0);
  EXPECT_EQ(defaults.life_drain_regen, 0);
  EXPECT_EQ(defaults.type_answer_ignore_case, 0);
  EXPECT_EQ(defaults.type_answer_ignore_punctuation, 0);
}

TEST_F(PreferencesRepoTest, SavingTheDefaultsStoresThemRatherThanTheColumnDefaults) {
  ASSERT_TRUE(repo().upsert(default_preferences("u1")));

  // In SQLite || gives NULL when one side is NULL, so a single unset column would turn the whole
  // text into nullopt and fail the comparison.
  EXPECT_EQ(text("SELECT srs_algorithm || '|' || speed_focus_seconds || '|' || type_answer_ignore_case"
                 " || '|' || fsrs_parameters FROM user_preferences WHERE user_id = 'u1'"),
            "fsrs|0|0|[]");
  auto found = repo().find_by_user("u1");
  ASSERT_TRUE(found.has_value()) << found.error().display();
  EXPECT_EQ(*found, default_preferences("u1"));
}

TEST_F(PreferencesRepoTest, EveryFieldRoundTripsInItsOwnColumn) {
  ASSERT_TRUE(repo().upsert(distinct_preferences()));
  auto found = repo().find_by_user("u1");
  ASSERT_TRUE(found.has_value()) << found.error().display();
  EXPECT_EQ(*found, distinct_preferences());
  // Two columns swapped in both the write and the read would still round-trip, so two of them are
  // checked by name. The table holds one row, so no WHERE is needed.
  EXPECT_EQ(text("SELECT tts_voice || '|' || review_order FROM user_preferences"), "de-DE|due_date");
}

TEST_F(PreferencesRepoTest, SavingAgainOverwritesTheRowAndKeepsTheDisplayName) {
  ASSERT_TRUE(repo().upsert(default_preferences("u1")));
  // The preferences passed to upsert have no display name. If saving replaced the row instead of
  // updating it, 'Mika' would be lost.
  exec("UPDATE user_preferences SET display_name = 'Mika' WHERE user_id = 'u1'");
  ASSERT_TRUE(repo().upsert(default_preferences("u2")));

  ASSERT_TRUE(repo().upsert(distinct_preferences()));

  // Appending '' turns the count into text, which is what text() reads.
  EXPECT_EQ(text("SELECT COUNT(*) || '' FROM user_preferences WHERE user_id = 'u1'"), "1");
  EXPECT_EQ(text("SELECT display_name FROM user_preferences WHERE user_id = 'u1'"), "Mika");
  auto first = repo().find_by_user("u1");
  auto other = repo().find_by_user("u2");
  ASSERT_TRUE(first && other);
  EXPECT_EQ(*first, distinct_preferences());
  EXPECT_EQ(*other, default_preferences("u2"));
}

TEST_F(PreferencesRepoTest, StoredValuesReadByTheirStorageClass) {
  struct Case {
    const char* what;
    const char* assignment;
    bool readable;
  };
  // 2147483648 is one above the largest int32_t. 8.5 has no integer form and 'fast' no numeric
  // one, so SQLite's column affinity cannot convert them and the reader meets the wrong storage
  // class.
  const Case cases[] = {
      {"integer retention reads as a real", "desired_retention = 1", true},
      {"count beyond 32 bits", "new_cards_per_day = 2147483648", false},
      {"NULL count", "max_reviews_per_day = NULL", false},
      {"real count", "leech_threshold = 8.5", false},
      {"NULL text", "learning_steps = NULL", false},
      {"blob in a text column", "tts_voice = x'00'", false},
      {"text in a real column", "tts_rate = 'fast'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from an empty table keeps the damage of one case out of the next and lets the
    // UPDATE below do without a WHERE.
    exec("DELETE FROM user_preferences");
    ASSERT_TRUE(repo().upsert(default_preferences("u1")));
    exec(std::string("UPDATE user_preferences SET ") + c.assignment);
    auto found = repo().find_by_user("u1");
    EXPECT_EQ(found.has_value(), c.readable);
    if (!found) {
      EXPECT_EQ(found.error().kind(), TravikError::Kind::Database);
    }
  }
  // The row left by the last case still has 'fast' in tts_rate. Overwriting it makes the row
  // readable again, and the integers 1 and 2 must come back as 1.0 and 2.0.
  exec("UPDATE user_preferences SET desired_retention = 1, tts_rate = 2");
  auto found = repo().find_by_user("u1");
  ASSERT_TRUE(found.has_value() && found->has_value());
  EXPECT_DOUBLE_EQ((*found)->desired_retention, 1.0);
  EXPECT_DOUBLE_EQ((*found)->tts_rate, 2.0);
}

TEST_F(PreferencesRepoTest, DecayComesFromTheStoredWeightsOrFallsBackToTheDefault) {
  struct Case {
    const char* what;
    const char* parameters;
    double decay;
  };
  // With 21 weights the decay is the last one, at index 20: 0.3 is taken as it is and 1.2 is cut
  // to 0.8. A list of 19 has no such weight and gives 0.5, not its own last value 0.2. An empty
  // list, or text that is no JSON array, gives 0.1542.
  const Case cases[] = {
      {"21 weights",
       "[0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,"
       "1.4835,0.0614,0.2629,1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,0.3]",
       0.3},
      {"decay above the bound",
       "[0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,"
       "0.796,1.4835,0.0614,0.2629,1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,1.2]",
       0.8},
      {"19 weights", "[0.4,0.6,2.4,5.8,4.93,0.94,0.86,0.01,1.49,0.14,0.94,2.18,0.05,0.34,1.26,0.29,2.61,0.1,0.2]", 0.5},
      {"not a JSON array", "{\"w\": 1}", 0.1542},
      {"not JSON at all", "fast", 0.1542},
      {"empty list", "[]", 0.1542},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting again from the defaults leaves fsrs_parameters as the one difference between the
    // cases.
    UserPreferences preferences = default_preferences("u1");
    preferences.fsrs_parameters = c.parameters;
    ASSERT_TRUE(repo().upsert(preferences));
    EXPECT_DOUBLE_EQ(repo().decay_w20("u1"), c.decay);
  }

  // A row that cannot be read is no error here either.
  exec("UPDATE user_preferences SET new_cards_per_day = NULL");
  EXPECT_DOUBLE_EQ(repo().decay_w20("u1"), 0.1542);
}

}  // namespace
}  // namespace travik::store
