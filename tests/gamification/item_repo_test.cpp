/*
 * Checks how item rows are created, updated and looked up by user or by name. Ordinary rows go in
 * through the fixture's helpers, and rows with values the helpers would not produce go in by SQL.
 * The results are then read back through the repo, and errors are compared by kind only.
 */
#include "core/gamification/item_repo.h"

#include <gtest/gtest.h>

#include "tests/gamification/gamification_fixture.h"

namespace travik::gamification {
namespace {

class ItemRepoTest : public GamificationTest {
 protected:
  ItemRepo repo() const { return ItemRepo(conn()); }
};

TEST_F(ItemRepoTest, CreatedRowsAreFoundByUserAndByName) {
  put_item("i1", "u1", "party_hat", 1, 1);
  put_item("i2", "u1", "streak_freeze", 3);
  put_item("i3", "u2", "party_hat", 1);

  EXPECT_EQ(items_of("u1"),
            (std::vector<UserItem>{{"i1", "u1", "party_hat", 1, 1}, {"i2", "u1", "streak_freeze", 3, 0}}));
  EXPECT_EQ(item_of("u2", "party_hat"), (UserItem{"i3", "u2", "party_hat", 1, 0}));
  EXPECT_EQ(item_of("u2", "streak_freeze"), std::nullopt);
  EXPECT_TRUE(items_of("nobody").empty());
}

TEST_F(ItemRepoTest, AnyNonZeroStoredFlagReadsAsEquipped) {
  // The stored 7 comes back as 1, so callers can compare the flag with 1 whatever the row holds.
  exec("INSERT INTO user_items (id, user_id, item_name, quantity, equipped) VALUES ('i1', 'u1', 'scarf', 1, 7)");
  EXPECT_EQ(item_of("u1", "scarf")->equipped, 1);
}

// The table accepts two rows for the same user and item, so the lookup by name has to settle on
// one. Their quantities are not added together.
TEST_F(ItemRepoTest, WithTwoRowsOfOneItemTheFirstStoredIsFound) {
  put_item("first", "u1", "double_gems", 2);
  put_item("second", "u1", "double_gems", 5);
  EXPECT_EQ(item_of("u1", "double_gems")->id, "first");
}

TEST_F(ItemRepoTest, UpdateRewritesNameQuantityAndFlagButNeverTheOwner) {
  put_item("i1", "u1", "party_hat", 1);
  // The row is found by its id alone, and the user in the passed item is ignored. Otherwise an
  // update could move an item to another user.
  ASSERT_TRUE(repo().update(UserItem{"i1", "intruder", "grad_cap", 4, 1}).has_value());
  EXPECT_EQ(items_of("u1"), (std::vector<UserItem>{{"i1", "u1", "grad_cap", 4, 1}}));
  EXPECT_TRUE(items_of("intruder").empty());
}

TEST_F(ItemRepoTest, UpdatingAnUnknownIdChangesNothingAndSucceeds) {
  put_item("i1", "u1", "party_hat", 1);
  // Success therefore does not prove that a row was changed; a caller who must know has to look
  // the item up.
  ASSERT_TRUE(repo().update(UserItem{"missing", "u1", "party_hat", 9, 1}).has_value());
  EXPECT_EQ(items_of("u1"), (std::vector<UserItem>{{"i1", "u1", "party_hat", 1, 0}}));
}

TEST_F(ItemRepoTest, ADuplicateIdIsADatabaseError) {
  put_item("i1", "u1", "party_hat", 1);
  auto created = repo().create(UserItem{"i1", "u1", "scarf", 1, 0});
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().kind(), TravikError::Kind::Database);
}

TEST_F(ItemRepoTest, AListWithOneUnreadableRowFailsWhole) {
  put_item("i1", "u1", "party_hat", 1);
  // SQLite keeps text that is no number even in a numeric column, so the insert succeeds and the
  // error only appears on reading. The readable row 'i1' is not returned on its own.
  exec("INSERT INTO user_items (id, user_id, item_name, quantity) VALUES ('i2', 'u1', 'scarf', 'one')");
  auto all = repo().find_all_by_user("u1");
  ASSERT_FALSE(all.has_value());
  EXPECT_EQ(all.error().kind(), TravikError::Kind::Database);
}

}  // namespace
}  // namespace travik::gamification
