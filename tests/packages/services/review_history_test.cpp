// The review log of an Anki import: which rows are stored and how, the
// history replayed into the schedule, and the fitting of personal weights.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string_view>

#include "core/clock/wall_clock.h"
#include "core/packages/services/history_replay.h"
#include "core/packages/services/import_service.h"
#include "core/packages/services/review_log_import.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/types/calendar.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

// Most tests give a package a review log, import it and read back the stored reviews, the card
// schedule or the preferences. A log row reaches a stored card through its Anki card number, which
// the package's card_ids ties to a note; a row whose number is not listed there is skipped. The
// year check, the history for the fit and the time text are also tested by calling their functions
// directly. The larger packages are sized around the thousand reviews that the fit of personal
// weights requires.
constexpr std::int64_t kBasicNoteType = 1700;

// A log row's id is its time in milliseconds since 1970, so a date becomes days since then times
// 86400000; 1 March 2020 is day 18322 and gives 1583020800000.
std::int64_t millis(int year, int month, int day) { return days_from_civil(CivilDate{year, month, day}) * 86400000; }

// `notes` basic notes, note i with the Anki card 1000 + i.
ParsedApkg basic_notes_package(int notes) {
  ParsedApkg parsed;
  parsed.collection.note_types[kBasicNoteType] = AnkiNoteType{"Basic", {{"Front", 0}, {"Back", 1}}, {}, {}, {}, 0};
  parsed.collection.decks = {{1, "Default"}};
  for (int i = 0; i < notes; ++i) {
    parsed.notes.push_back(AnkiNote{i, kBasicNoteType,
                                    "q" + std::to_string(i) +
                                        "\x1f"
                                        "a",
                                    ""});
    // Without this entry the log rows for card 1000 + i would have no card to join and would be
    // skipped.
    parsed.card_ids[card_key(i, 0)] = {1000 + i};
  }
  return parsed;
}

class ReviewHistoryTest : public testing::StoreTest {
 protected:
  Result<ImportResult> persist(ParsedApkg parsed) {
    return ImportService(conn()).persist_apkg(std::move(parsed), "u1", nullptr, system_clock()->utc_now());
  }

  std::vector<Review> reviews() {
    // The times are ISO text, which sorts by date for four-digit years, so the tests can pick rows
    // by position. A failed query yields an empty list.
    auto st = conn().prepare(
        "SELECT id, card_id, user_id, rating, ease_factor_before, ease_factor_after, interval_before, "
        "interval_after, duration_ms, reviewed_at FROM reviews ORDER BY reviewed_at");
    return st
        ->collect<Review>([](store::Row& row) {
          // The values are matched by position, so the order here must follow both the SELECT and
          // the fields of Review.
          return Review{row.text(0),          row.text(1),          row.text(2),           row.text(3),
                        row.optional_real(4), row.optional_real(5), row.optional_int32(6), row.optional_int32(7),
                        row.int32(8),         row.optional_text(9)};
        })
        .value_or(std::vector<Review>{});
  }
};

TEST_F(ReviewHistoryTest, RowsAreStoredCheckedAndLinked) {
  ParsedApkg parsed = basic_notes_package(1);
  // The upper limit moves with the current year, so the dates around it are computed rather than
  // fixed.
  int next_year = system_clock()->utc_now().date.year + 1;
  // After the id and card come the ease, the interval after the answer, the interval before it,
  // the ease factor in thousandths and the duration in milliseconds. The fourth row thus reads as
  // again, from 3 days to 1, with factor 1.3.
  parsed.revlog = {
      {millis(1999, 12, 31), 1000, 3, 1, 0, 2500, 100, 0},        // before 2000: skipped
      {millis(2020, 3, 1) + 1999, 1000, 0, -600, 0, 0, 4000, 0},  // ease 0 counts as good
      {millis(2020, 3, 2), 1000, 5, 3, 1, 2500, 100, 1},          // ease 5 as well
      {millis(2020, 3, 3), 1000, 1, 1, 3, 1300, 100, 1},
      {millis(2020, 3, 4), 4242, 3, 1, 1, 2500, 100, 1},           // an unlinked card: skipped, no warning
      {millis(next_year, 6, 1), 1000, 4, 9, 1, 2650, 100, 1},      // next year is accepted
      {millis(next_year + 1, 1, 1), 1000, 4, 9, 1, 2650, 100, 1},  // the year after is not
  };
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->reviews_imported, 4u);
  EXPECT_EQ(result->reviews_skipped, 3u);
  ASSERT_EQ(result->warnings.size(), 2u);
  // Warnings come in log order and carry the raw id beside the year read from it.
  EXPECT_EQ(std::get<import_warning::InvalidRevlogTimestamp>(result->warnings[0]),
            (import_warning::InvalidRevlogTimestamp{millis(1999, 12, 31), 1999}));
  EXPECT_EQ(std::get<import_warning::InvalidRevlogTimestamp>(result->warnings[1]).parsed_year, next_year + 1);

  auto rows = reviews();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].rating, "good");
  EXPECT_EQ(rows[0].reviewed_at, "2020-03-01T00:00:01Z");  // milliseconds dropped
  EXPECT_EQ(rows[0].ease_factor_after, std::nullopt);      // factor 0
  EXPECT_EQ(rows[0].interval_after, -600);                 // Anki's learning seconds kept as they are
  EXPECT_EQ(rows[0].duration_ms, 4000);
  EXPECT_EQ(rows[1].rating, "good");
  EXPECT_EQ(rows[1].ease_factor_after, 2.5);
  EXPECT_EQ(rows[2].rating, "again");
  EXPECT_EQ(rows[2].interval_before, 3);
  EXPECT_EQ(rows[3].rating, "easy");
  // A log row has no field for the factor before the answer, so this stays null.
  EXPECT_EQ(rows[0].ease_factor_before, std::nullopt);
}

// The imported log is counted into each card's answer totals once, at the
// end; answers given after the import are counted as they come.
TEST_F(ReviewHistoryTest, ImportedAnswersAreCountedAndLaterOnesStillAre) {
  // The second note has no log rows, so q1 is missing from the totals until its first later
  // answer.
  ParsedApkg parsed = basic_notes_package(2);
  parsed.revlog = {
      {millis(2020, 3, 1), 1000, 3, 1, 0, 2500, 4000, 0},
      {millis(2020, 3, 2), 1000, 3, 3, 1, 2500, 1500, 1},
      {millis(2020, 3, 5), 1000, 1, 1, 3, 1300, 700, 1},
  };
  ASSERT_TRUE(persist(std::move(parsed)).has_value());
  // The query runs afresh on each call. With no totals at all group_concat gives NULL, shown as
  // "(none)".
  auto totals = [&] {
    auto st = conn().prepare(
        "SELECT group_concat(line, '; ') FROM (SELECT c.front_content || ' ' || t.answers || ' ' || t.answer_ms AS "
        "line "
        "FROM card_answer_totals t JOIN cards c ON c.id = t.card_id ORDER BY c.front_content)");
    return st->scalar_optional_text().value_or(std::nullopt).value_or("(none)");
  };
  // Three answers, and 4000 + 1500 + 700 = 6200 milliseconds.
  EXPECT_EQ(totals(), "q0 3 6200");
  // This plain insert bypasses the import service, so the new total has to come from the database
  // itself.
  exec(
      "INSERT INTO reviews (id, card_id, rating, duration_ms) "
      "SELECT 'later', id, 'good', 900 FROM cards WHERE front_content = 'q1'");
  EXPECT_EQ(totals(), "q0 3 6200; q1 1 900");
}

TEST_F(ReviewHistoryTest, YearOfAnUnrepresentableIdIsZero) {
  EXPECT_EQ(revlog_year(std::numeric_limits<std::int64_t>::max()), std::nullopt);
  // The millisecond before 1970 must round down; rounding toward zero would give 1970.
  EXPECT_EQ(revlog_year(-1), 1969);
  ParsedApkg parsed = basic_notes_package(1);
  parsed.revlog = {{std::numeric_limits<std::int64_t>::min(), 1000, 3, 1, 0, 0, 0, 0}};
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value());
  // A year of 0 in the warning means that no date could be worked out from the id.
  EXPECT_EQ(std::get<import_warning::InvalidRevlogTimestamp>(result->warnings.at(0)).parsed_year, 0);
}

TEST_F(ReviewHistoryTest, HistoryReplaysIntoTheSchedule) {
  ParsedApkg parsed = basic_notes_package(1);
  // Good, good, again: the last answer is the single lapse, and its time becomes the card's last
  // review. Stability and difficulty are only checked to be positive.
  parsed.revlog = {{millis(2024, 1, 1), 1000, 3, 1, 0, 2500, 100, 0},
                   {millis(2024, 1, 3), 1000, 3, 3, 1, 2500, 100, 1},
                   {millis(2024, 1, 9), 1000, 1, 1, 3, 2300, 100, 1}};
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->errors.empty()) << result->errors.front();
  auto st = conn().prepare("SELECT stability, difficulty, lapses, repetitions, last_review FROM cards");
  auto row = st->first<std::tuple<double, double, int32_t, int32_t, std::string>>([](store::Row& r) {
    return std::tuple{r.real(0), r.real(1), r.int32(2), r.int32(3), r.optional_text(4).value_or("")};
  });
  // The outer result tells whether the query worked, the inner optional whether it found a row.
  ASSERT_TRUE(row.has_value() && row->has_value());
  auto [stability, difficulty, lapses, repetitions, last_review] = **row;
  EXPECT_GT(stability, 0.0);
  EXPECT_GT(difficulty, 0.0);
  EXPECT_EQ(lapses, 1);
  EXPECT_EQ(last_review, "2024-01-09T00:00:00Z");
}

TEST_F(ReviewHistoryTest, HistoryForTheFit) {
  auto review = [](const char* rating, std::optional<std::string> at) {
    Review r;
    r.rating = rating;
    r.reviewed_at = std::move(at);
    return r;
  };
  // Five answers give four entries, because the unknown rating is dropped. Ratings are read in
  // either letter case or as a digit, so "3" is Good. From midnight on 1 January to noon on the
  // 4th is 3.5 days; the last answer is six hours earlier than the one before it and gets 0, not a
  // negative gap.
  auto history = history_for_fit({review("Good", "2024-01-01T00:00:00Z"), review("bogus", "2024-01-02T00:00:00Z"),
                                  review("3", "not a time"), review("again", "2024-01-04T12:00:00Z"),
                                  review("EASY", "2024-01-04T06:00:00Z")});
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[0].elapsed_days, 0.0);
  EXPECT_EQ(history[1].elapsed_days, 0.0);  // unreadable time
  EXPECT_EQ(history[1].rating, srs::Rating::Good);
  EXPECT_EQ(history[2].elapsed_days, 3.5);  // since the first, the unreadable one does not count
  EXPECT_EQ(history[3].elapsed_days, 0.0);  // earlier than the previous
  EXPECT_EQ(history[3].rating, srs::Rating::Easy);
}

// 100 cards with ten reviews each, minus `fewer`.
ParsedApkg with_history(int fewer) {
  ParsedApkg parsed = basic_notes_package(100);
  std::int64_t day = millis(2023, 1, 1);
  // The rows removed come from the end, so with one fewer only card 99 is left with nine reviews.
  int rows = 1000 - fewer;
  for (int i = 0; i < rows; ++i) {
    int card = i % 100;
    int step = i / 100;
    std::int32_t ease = (i * 7) % 11 == 0 ? 1 : 3;
    // Step s falls s * s + 1 days after 1 January 2023, so a card's gaps widen as 1, 3, 5 days and
    // so on, up to day 82 for step 9. A second per card keeps the ids within one step distinct.
    parsed.revlog.push_back(
        {day + (step * step + 1) * 86400000LL + card * 1000 + step, 1000 + card, ease, 1, 0, 2500, 3000, 1});
  }
  std::sort(parsed.revlog.begin(), parsed.revlog.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return parsed;
}

TEST_F(ReviewHistoryTest, PersonalisationNeedsAThousandReviews) {
  ::testing::internal::CaptureStderr();
  // With 999 reviews the import still succeeds and stores them; only the fit is left out, with a
  // notice on stderr.
  auto result = persist(with_history(1));
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->reviews_imported, 999u);
  EXPECT_NE(err.find("[import] FSRS personalization skipped: 999 imported reviews (need 1000 to optimize scheduling)"),
            std::string::npos)
      << err;
  // Skipping the fit must not create a preferences row.
  EXPECT_EQ(store::PrefsRepo(conn()).find_by_user("u1").value(), std::nullopt);
}

TEST_F(ReviewHistoryTest, PersonalisationStoresWeightsAndKeepsOtherPreferences) {
  // Two values differ from the defaults and are saved before the import, so a fit that replaced
  // the whole row would be noticed.
  UserPreferences mine = store::default_preferences("u1");
  mine.new_cards_per_day = 7;
  mine.review_order = "due_first";
  ASSERT_TRUE(store::PrefsRepo(conn()).upsert(mine).has_value());

  auto result = persist(with_history(0));
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->errors.empty()) << result->errors.front();
  auto stored = store::PrefsRepo(conn()).find_by_user("u1").value();
  ASSERT_TRUE(stored.has_value());
  auto weights = nlohmann::json::parse(stored->fsrs_parameters);
  ASSERT_TRUE(weights.is_array());
  EXPECT_EQ(weights.size(), 21u);
  for (const auto& w : weights) EXPECT_TRUE(w.is_number());
  UserPreferences expected = mine;
  // Only the weights are taken from the stored row; every other field must equal what was saved
  // before.
  expected.fsrs_parameters = stored->fsrs_parameters;
  EXPECT_EQ(*stored, expected);
}

TEST_F(ReviewHistoryTest, NoReplayWhenEveryNoteFailed) {
  ParsedApkg parsed = with_history(0);
  // With no note types every note fails, so none of the 1000 log rows finds a card. Nothing about
  // personalisation may be printed then, not even the notice that too few reviews were imported.
  parsed.collection.note_types.clear();
  ::testing::internal::CaptureStderr();
  auto result = persist(std::move(parsed));
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->reviews_imported, 0u);
  EXPECT_EQ(err.find("personalization"), std::string::npos);
}

// The review time is written without the general formatter; it must read
// the same as that formatter's text for every id it can meet.
TEST_F(ReviewHistoryTest, ReviewTimeTextMatchesTheGeneralForm) {
  const std::int64_t ids[] = {
      millis(2020, 3, 1) + 1999,       // fraction dropped
      millis(2020, 1, 1) - 1,          // a millisecond before midnight
      millis(2024, 2, 29) + 45296000,  // leap day, 12:34:56
      millis(2000, 1, 1),
      millis(9999, 12, 31) + 86399999,
      millis(10000, 1, 1),  // five-digit year
      -1,                   // just before 1970
      millis(-5, 6, 1),     // before year 0
  };
  for (std::int64_t id : ids) {
    AnkiRevlogEntry row{id, 1000, 3, 1, 0, 2500, 100, 1};
    // Division drops toward zero, so a negative id with a remainder needs one second less: -1
    // gives -1 second, which is 1969-12-31T23:59:59.
    std::int64_t seconds = id / 1000 - (id % 1000 < 0 ? 1 : 0);
    std::string expected = format_datetime(from_unix_seconds(seconds)) + "Z";
    EXPECT_EQ(review_from_revlog(row, "r", "c", "u").reviewed_at, expected) << id;
  }
  // A fixed text is checked as well, so the test does not rest on the general formatter alone;
  // 45296 seconds are 12 hours, 34 minutes and 56 seconds.
  AnkiRevlogEntry row{millis(2024, 2, 29) + 45296000, 1000, 3, 1, 0, 2500, 100, 1};
  EXPECT_EQ(review_from_revlog(row, "r", "c", "u").reviewed_at, "2024-02-29T12:34:56Z");
}

// New rows take ids that ascend in the order they are written, so the
// primary-key indexes grow at their end; each is still a fresh random id,
// and a second import of the same package never meets the first one's ids.
TEST_F(ReviewHistoryTest, NewRowsTakeFreshIdsInWritingOrder) {
  for (int round = 0; round < 2; ++round) {
    auto result = persist(with_history(0));
    ASSERT_TRUE(result.has_value()) << result.error().display();
    EXPECT_EQ(result->reviews_imported, 1000u);
  }
  for (const char* table : {"notes", "cards", "reviews"}) {
    // SQLite gives rising rowids to rows added to a table that only grows, so this order is the
    // order of writing.
    auto st = conn().prepare(std::string("SELECT id FROM ") + table + " ORDER BY rowid");
    auto ids = st->collect<std::string>([](store::Row& row) { return row.text(0); }).value();
    std::size_t half = ids.size() / 2;
    // Two imports of 100 notes and 1000 reviews leave 200 and 2000 rows, and the middle is where
    // the second import begins.
    ASSERT_EQ(half, std::string_view(table) == "reviews" ? 1000u : 100u) << table;
    std::vector<std::string> first(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(half));
    std::vector<std::string> second(ids.begin() + static_cast<std::ptrdiff_t>(half), ids.end());
    // Each import is checked for itself, since nothing here requires the second one's ids to sort
    // after the first one's.
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end())) << table;
    EXPECT_TRUE(std::is_sorted(second.begin(), second.end())) << table;
    std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size()) << table;
    // Position 14 of a UUID's text is its version digit, and 4 marks a random one.
    for (const auto& id : ids) ASSERT_EQ(id.substr(14, 1), "4") << table << " " << id;
  }
  // Rows of the log were written oldest first.
  auto st = conn().prepare("SELECT reviewed_at FROM reviews ORDER BY rowid");
  auto times = st->collect<std::string>([](store::Row& row) { return row.text(0); }).value();
  // The second import repeats the same times, so the order holds only within the first 1000 rows.
  EXPECT_TRUE(std::is_sorted(times.begin(), times.begin() + 1000));
}

}  // namespace
}  // namespace travik::packages
