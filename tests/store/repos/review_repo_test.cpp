/*
 * Each test starts from the same decks and cards and exercises the repository's review writes and
 * reads against the fixture's database. Valid reviews go in through create() or create_many().
 * Rows the repository would not write itself go in through add_row(), which builds the SQL
 * directly. Results come back through the find and count methods or, where the stored form or the
 * row total matters, through count() on raw SQL. Refused writes are followed by a look at the
 * table, so a test sees what was left behind as well as the error.
 */
#include "core/store/repos/review_repo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;
using travik::testing::StoreTest;

class ReviewRepoTest : public StoreTest {
 protected:
  // The base fixture is set up first because exec() needs its database. The deck 'child' has 'd1'
  // as parent and holds k1, which lets a test tell "cards of this deck" apart from "cards of this
  // deck and the ones below it".
  void SetUp() override {
    StoreTest::SetUp();
    exec(
        "INSERT INTO decks (id, user_id, name, parent_id) VALUES"
        " ('d1', 'local', 'One', NULL), ('d2', 'local', 'Two', NULL), ('child', 'local', 'Child', 'd1');"
        "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES"
        " ('c1', 'd1', 'f', 'b'), ('c2', 'd1', 'f', 'b'), ('c3', 'd1', 'f', 'b'),"
        " ('k1', 'child', 'f', 'b'), ('x1', 'd2', 'f', 'b');");
  }

  // A new ReviewRepo is made on each call, so a value that a test reads back cannot come from
  // state held by the object that wrote it.
  ReviewRepo repo() const { return ReviewRepo(conn()); }

  // A review row written by SQL, for values the repository itself never writes.
  void add_row(const std::string& id, const std::string& card, const std::string& user, const std::string& reviewed_at,
               const std::string& extra_columns = "", const std::string& extra_values = "") const {
    // The extra fragments are appended as they are, so each must start with a comma and both must
    // name the same number of columns. Values in them need their own SQL quoting, which is how a
    // test can choose between NULL, a number and text. The other arguments are wrapped in single
    // quotes here and must not contain one.
    exec("INSERT INTO reviews (id, card_id, user_id, rating, reviewed_at" + extra_columns + ") VALUES ('" + id +
         "', '" + card + "', '" + user + "', 'good', '" + reviewed_at + "'" + extra_values + ")");
  }

  int64_t count(const std::string& sql) const {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value());
    auto value = st->scalar_int64();
    EXPECT_TRUE(value.has_value()) << value.error().display();
    // A failed read gives -1, which no COUNT(*) can return, so the caller's comparison fails as
    // well.
    return value.value_or(-1);
  }
};

// Keeps the order of the input, so ElementsAre on the result checks sorting as well as membership.
std::vector<std::string> ids(const std::vector<Review>& reviews) {
  std::vector<std::string> out;
  for (const auto& review : reviews) out.push_back(review.id);
  return out;
}

// Every before/after pair has two different values (2.5 and 2.35, 3 and 7), so columns swapped on
// the way in or out would show up in a comparison.
Review full_review() {
  return Review{.id = "r1",
                .card_id = "c1",
                .user_id = "u1",
                .rating = "hard",
                .ease_factor_before = 2.5,
                .ease_factor_after = 2.35,
                .interval_before = 3,
                .interval_after = 7,
                .duration_ms = 4200,
                .reviewed_at = "2026-08-18T04:20:00.123Z"};
}

TEST_F(ReviewRepoTest, CreateStoresEveryFieldAndFindReadsItBack) {
  ASSERT_TRUE(repo().create(full_review()));

  auto found = repo().find_by_card("c1");
  ASSERT_TRUE(found.has_value()) << found.error().display();
  EXPECT_THAT(*found, ElementsAre(full_review()));
}

TEST_F(ReviewRepoTest, AbsentOptionalsAreStoredAsNullNotAsColumnDefaults) {
  Review sparse{.id = "r1", .card_id = "c1", .user_id = "u1", .rating = "again"};
  ASSERT_TRUE(repo().create(sparse));

  // All conditions sit in one WHERE, so a single column stored differently drops the count to 0.
  // The duration is the exception among the unset fields: it is stored as 0, not NULL.
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews WHERE reviewed_at IS NULL AND ease_factor_before IS NULL"
                  " AND ease_factor_after IS NULL AND interval_before IS NULL AND interval_after IS NULL"
                  " AND duration_ms = 0"),
            1);
  auto found = repo().find_by_user("u1");
  ASSERT_TRUE(found.has_value()) << found.error().display();
  EXPECT_THAT(*found, ElementsAre(sparse));
}

// The rows go in as mid, late, early, which matches neither sort order. SQLite sorts NULL below
// every other value, so the untimed row comes first ascending and last descending. Reads by card
// take in all users, hence "other-user" in both card lists, while the read by user spans cards,
// hence "other-card" in the third.
TEST_F(ReviewRepoTest, ListsAreOrderedByTimeWithUntimedRowsAtTheOldEnd) {
  add_row("mid", "c1", "u1", "2026-08-18T10:00:00.000Z");
  add_row("late", "c1", "u1", "2026-08-19T09:00:00.000Z");
  add_row("early", "c1", "u1", "2026-08-17T23:59:59.999Z");
  // This row goes through create() because add_row() always writes a quoted time and cannot leave
  // it NULL.
  ASSERT_TRUE(repo().create(Review{.id = "untimed", .card_id = "c1", .user_id = "u1", .rating = "good"}));
  add_row("other-user", "c1", "u2", "2026-08-18T11:00:00.000Z");
  add_row("other-card", "c2", "u1", "2026-08-18T12:00:00.000Z");

  auto newest_first = repo().find_by_card("c1");
  auto oldest_first = repo().find_by_card_chronological("c1");
  auto of_user = repo().find_by_user("u1");
  ASSERT_TRUE(newest_first && oldest_first && of_user);

  EXPECT_THAT(ids(*newest_first), ElementsAre("late", "other-user", "mid", "early", "untimed"));
  EXPECT_THAT(ids(*oldest_first), ElementsAre("untimed", "early", "mid", "other-user", "late"));
  EXPECT_THAT(ids(*of_user), ElementsAre("untimed", "early", "mid", "other-card", "late"));
}

TEST_F(ReviewRepoTest, CreateRefusesAnUnknownCardAndADuplicateIdWritingNothing) {
  Review orphan = full_review();
  orphan.card_id = "no-such-card";
  auto refused = repo().create(orphan);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), TravikError::Kind::Database);
  EXPECT_EQ(refused.error().message(), "FOREIGN KEY constraint failed");
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews"), 0);

  ASSERT_TRUE(repo().create(full_review()));
  Review again = full_review();
  // The rating differs from the stored "hard", so a duplicate that replaced the row instead of
  // being refused would be caught by the final comparison.
  again.rating = "easy";
  auto duplicate = repo().create(again);
  ASSERT_FALSE(duplicate.has_value());
  EXPECT_EQ(duplicate.error().kind(), TravikError::Kind::Database);
  EXPECT_THAT(duplicate.error().message(), StartsWith("UNIQUE constraint failed: reviews.id"));
  auto stored = repo().find_by_card("c1");
  ASSERT_TRUE(stored.has_value());
  EXPECT_THAT(*stored, ElementsAre(full_review()));
}

// A batch writes each review as create() would; one review the store
// refuses (an unknown card, a taken id) leaves the whole batch unwritten.
TEST_F(ReviewRepoTest, CreateManyWritesTheWholeBatchOrNothing) {
  // The sparse review sits between two full ones, so one batch mixes absent and present optionals.
  Review sparse{.id = "r2", .card_id = "c2", .user_id = "u1", .rating = "again"};
  Review third = full_review();
  third.id = "r3";
  third.card_id = "k1";
  ASSERT_TRUE(repo().create_many(std::vector<Review>{full_review(), sparse, third}));
  auto of_user = repo().find_by_user("u1");
  ASSERT_TRUE(of_user.has_value()) << of_user.error().display();
  // Order is left open because the first and third reviews share the same reviewed_at, which
  // leaves nothing here to fix their order.
  EXPECT_THAT(*of_user, UnorderedElementsAre(full_review(), sparse, third));

  for (const std::string& bad_card : {"no-such-card", "c1"}) {
    Review fresh = full_review();
    fresh.id = "fresh";
    Review bad = full_review();
    bad.id = bad_card == "c1" ? "r1" : "other";  // a taken id, or an unknown card
    bad.card_id = bad_card;
    // The good review comes first in the batch, so a write that stopped at the bad one without
    // undoing the first would leave 4 rows, not 3.
    EXPECT_FALSE(repo().create_many(std::vector<Review>{fresh, bad})) << bad_card;
    EXPECT_EQ(count("SELECT COUNT(*) FROM reviews"), 3) << bad_card;
  }
}

TEST_F(ReviewRepoTest, CreateManyRefusesMoreReviewsThanOneStatementTakes) {
  std::vector<Review> batch;
  // The bound is inclusive, so the batch holds kMaxReviewsPerInsert + 1 reviews, one too many.
  // After pop_back() it holds exactly the limit and must pass. The same ids can be used again only
  // because the refused call wrote nothing.
  for (std::size_t i = 0; i <= ReviewRepo::kMaxReviewsPerInsert; ++i) {
    Review review = full_review();
    review.id = "r" + std::to_string(i);
    batch.push_back(review);
  }
  auto written = repo().create_many(batch);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().kind(), TravikError::Kind::InvalidInput);
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews"), 0);
  batch.pop_back();
  EXPECT_TRUE(repo().create_many(batch));
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews"), static_cast<int64_t>(ReviewRepo::kMaxReviewsPerInsert));
}

// Rows that only other writers can leave behind: how each stored kind reads.
TEST_F(ReviewRepoTest, StoredValuesReadByTheirStorageClass) {
  // The columns and values are fragments for add_row(), so they carry their own leading comma.
  struct Case {
    const char* what;
    const char* columns;
    const char* values;
    bool readable;
  };
  // The two range cases lie one step outside a signed 32-bit integer, whose limits are 2147483647
  // and -2147483648. An integer is accepted where a real is expected, but 2.5 is not accepted as
  // an interval.
  const Case cases[] = {
      {"integer ease factor", ", ease_factor_after", ", 3", true},
      {"text ease factor", ", ease_factor_after", ", 'high'", false},
      {"real interval", ", interval_after", ", 2.5", false},
      {"interval beyond 32 bits", ", interval_before", ", 2147483648", false},
      {"NULL duration", ", duration_ms", ", NULL", false},
      {"duration beyond 32 bits", ", duration_ms", ", -2147483649", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("DELETE FROM reviews");
    // A readable row stands beside the odd one, so the test shows that one bad value fails the
    // whole read; the bad row is not skipped.
    add_row("fine", "c1", "u1", "2026-08-18T04:00:00Z");
    add_row("odd", "c1", "u1", "2026-08-18T05:00:00Z", c.columns, c.values);

    auto by_user = repo().find_by_user("u1");
    auto by_deck = repo().find_by_deck_chronological("d1");
    EXPECT_EQ(by_user.has_value(), c.readable);
    EXPECT_EQ(by_deck.has_value(), c.readable);
    if (!c.readable) {
      EXPECT_EQ(by_user.error().kind(), TravikError::Kind::Database);
    }
  }

  exec("DELETE FROM reviews");
  add_row("int-ease", "c1", "u1", "2026-08-18T04:00:00Z", ", ease_factor_after", ", 3");
  auto read = repo().find_by_card("c1");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->at(0).ease_factor_after, 3.0);

  // The table holds only the int-ease row, so no WHERE is needed. The x'' literal stores a blob
  // where text is expected, and the read reports that as a Database error.
  exec("UPDATE reviews SET reviewed_at = x'32303236'");
  auto blob_time = repo().find_by_card("c1");
  ASSERT_FALSE(blob_time.has_value());
  EXPECT_EQ(blob_time.error().kind(), TravikError::Kind::Database);
}

TEST_F(ReviewRepoTest, DeckReadsFollowTheCardsThatAreInTheDeckNow) {
  add_row("a", "c1", "u1", "2026-08-18T03:00:00Z");
  add_row("b", "c2", "someone-else", "2026-08-18T01:00:00Z");
  add_row("c", "c1", "u1", "2026-08-18T02:00:00Z");
  add_row("child", "k1", "u1", "2026-08-18T00:30:00Z");
  add_row("moved", "x1", "u1", "2026-08-18T00:00:00Z");

  auto before = repo().find_by_deck_chronological("d1");
  ASSERT_TRUE(before.has_value()) << before.error().display();
  // "child" is missing although its deck lies under d1: this read does not descend into subdecks.
  // "b" belongs to another user and is still listed, so there is no filter by user either.
  EXPECT_THAT(ids(*before), ElementsAre("b", "c", "a"));

  // x1 moves from d2 into d1 and brings its history along; c2 leaves.
  exec("UPDATE cards SET deck_id = 'd1' WHERE id = 'x1'; UPDATE cards SET deck_id = 'd2' WHERE id = 'c2'");
  auto after = repo().find_by_deck_chronological("d1");
  auto counts = repo().count_by_card_for_deck("d1");
  ASSERT_TRUE(after && counts);
  EXPECT_THAT(ids(*after), ElementsAre("moved", "c", "a"));
  // c2 has left the deck, so its review drops out of the counts, and x1 is counted although its
  // review was written while it was in d2.
  EXPECT_THAT(*counts, UnorderedElementsAre(Pair("c1", 2), Pair("x1", 1)));
}

TEST_F(ReviewRepoTest, CountByCardLeavesCardsWithoutReviewsOut) {
  // d1 has three cards but no reviews. The result is a success with an empty map, not zero entries
  // for c1, c2 and c3, so callers must treat a missing key as zero.
  auto counts = repo().count_by_card_for_deck("d1");
  ASSERT_TRUE(counts.has_value());
  EXPECT_THAT(*counts, IsEmpty());
}

}  // namespace
}  // namespace travik::store
