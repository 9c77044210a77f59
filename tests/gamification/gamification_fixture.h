// A migrated store with helpers that write and read the game tables
// directly, so the tests check what the code stored rather than what it
// says it stored.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/gamification/item_repo.h"
#include "core/gamification/stats_repo.h"
#include "tests/support/store_fixture.h"

namespace travik::gamification {

// Each helper builds its repo or statement anew over conn(), so nothing is cached between a write
// and the read that checks it. Helpers that return a value report errors with EXPECT, because
// GoogleTest's ASSERT macros can only return from void functions.
class GamificationTest : public travik::testing::StoreTest {
 protected:
  // The user's row; fails the test on a read error.
  std::optional<UserStats> stats_of(const std::string& user_id) const {
    auto found = StatsRepo(conn()).find_by_user(user_id);
    EXPECT_TRUE(found.has_value()) << found.error().display();
    // An empty result means either no row or a failed read; the failure recorded above tells the
    // two apart.
    return found.value_or(std::nullopt);
  }

  void put_stats(const UserStats& stats) const {
    // ASSERT leaves only this helper. The calling test runs on with the failure recorded.
    auto written = StatsRepo(conn()).upsert(stats);
    ASSERT_TRUE(written.has_value()) << written.error().display();
  }

  std::optional<UserItem> item_of(const std::string& user_id, const std::string& item_name) const {
    auto found = ItemRepo(conn()).find_by_user_and_name(user_id, item_name);
    EXPECT_TRUE(found.has_value()) << found.error().display();
    return found.value_or(std::nullopt);
  }

  std::vector<UserItem> items_of(const std::string& user_id) const {
    auto found = ItemRepo(conn()).find_all_by_user(user_id);
    EXPECT_TRUE(found.has_value()) << found.error().display();
    return found.value_or(std::vector<UserItem>{});
  }

  void put_item(const std::string& id, const std::string& user_id, const std::string& item_name, int32_t quantity,
                int32_t equipped = 0) const {
    auto created = ItemRepo(conn()).create(UserItem{id, user_id, item_name, quantity, equipped});
    ASSERT_TRUE(created.has_value()) << created.error().display();
  }

  // One text column of the user's stats row, read by the test's own SQL.
  std::optional<std::string> stats_text(const std::string& column, const std::string& user_id) const {
    // SQL parameters can stand for values but not for column names, so the column is joined into
    // the text and only the user id is bound.
    auto st = conn().prepare("SELECT " + column + " FROM user_stats WHERE user_id = ?1");
    EXPECT_TRUE(st.has_value());
    st->bind(1, user_id);
    auto value = st->scalar_optional_text();
    EXPECT_TRUE(value.has_value()) << value.error().display();
    // The outer layer is a read error, the inner one a NULL in the column.
    return value.value_or(std::nullopt);
  }

  int64_t count(const std::string& sql) const {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value());
    auto value = st->scalar_int64();
    EXPECT_TRUE(value.has_value()) << value.error().display();
    // No row count is negative, so -1 cannot pass for a real result.
    return value.value_or(-1);
  }

  // The arguments are placed between single quotes as they are, so they must not contain one. The
  // same holds for add_card and add_review.
  void add_deck(const std::string& id, const std::string& name, const std::string& user_id = "local") const {
    exec("INSERT INTO decks (id, user_id, name) VALUES ('" + id + "', '" + user_id + "', '" + name + "')");
  }

  void add_card(const std::string& id, const std::string& deck_id,
                const std::optional<std::string>& last_review = std::nullopt) const {
    // The quotes are added here and not in the statement, so that an absent time becomes a real
    // NULL and not the text 'NULL'.
    const std::string last = last_review ? "'" + *last_review + "'" : "NULL";
    exec("INSERT INTO cards (id, deck_id, front_content, back_content, last_review) VALUES ('" + id + "', '" + deck_id +
         "', 'front', 'back', " + last + ")");
  }

  // The reviewer is given apart from the deck's owner, so a test can store another user's review
  // on a local card and check that it is left out.
  void add_review(const std::string& id, const std::string& card_id, const std::string& rating,
                  const std::string& reviewed_at, const std::string& user_id = "local") const {
    exec("INSERT INTO reviews (id, card_id, user_id, rating, reviewed_at) VALUES ('" + id + "', '" + card_id + "', '" +
         user_id + "', '" + rating + "', '" + reviewed_at + "')");
  }
};

}  // namespace travik::gamification
