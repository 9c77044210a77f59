// Sync bookkeeping kept by the schema's triggers: which edits stamp
// updated_at (and so make a row dirty), and the tombstones deletions leave.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <map>
#include <string>

#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

// Runs SQL against a small seeded store and reads back the sync columns or tombstones that result.
// A row is dirty when updated_at and last_pushed_at differ, so the edit tests first make the two
// equal, then edit and look at both. The deletion tests read sync_tombstones instead. Stamps are
// compared as text, which orders them by time because the canonical form has a fixed width and
// runs from year down to millisecond.
constexpr const char* kUploaded = "2026-01-01T00:00:00.000Z";

// FullMatch anchors both ends, so a stamp with a space for the T, an offset or no milliseconds
// fails. Only the shape is checked, not the range of the digits.
bool is_canonical_stamp(const std::string& stamp) {
  return RE2::FullMatch(stamp, R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
}

struct SyncColumns {
  std::optional<std::string> updated_at;
  std::optional<std::string> last_pushed_at;
  // Computed in SQL with IS NOT, so NULL compares like a value: a stamp against NULL is dirty,
  // NULL against NULL is clean.
  bool dirty;
};

// Filled by position from the SELECT in tombstones(), so the field order must follow its column
// order.
struct Tombstone {
  std::string user_id;
  std::string entity_type;
  std::string entity_id;
  std::string deleted_at;
  // 0 while the deletion still has to be uploaded, 1 once it has been.
  int64_t pushed;
};

class SyncTriggersTest : public travik::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Parents go in before the rows that refer to them. c3 sits in the sub-deck, so deleting d1
    // reaches it only through two levels of cascade. No insert sets last_pushed_at, which is why
    // new rows start dirty.
    exec(R"(
      INSERT INTO decks (id, user_id, name) VALUES ('d1', 'cloud-1', 'Deck one');
      INSERT INTO decks (id, user_id, name) VALUES ('d2', 'cloud-1', 'Deck two');
      INSERT INTO decks (id, user_id, name, parent_id) VALUES ('d1-sub', 'cloud-1', 'Sub', 'd1');
      INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd1', 'front', 'back');
      INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c2', 'd1', 'front 2', 'back 2');
      INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c3', 'd1-sub', 'front 3', 'back 3');
    )");
  }

  // Marks every deck and card as just uploaded at kUploaded.
  void mark_all_clean() {
    // Both columns change in one statement and end up equal, so the triggers leave kUploaded in
    // place. With no WHERE, rows dirtied by an earlier case are reset too.
    exec(std::string("UPDATE decks SET updated_at = '") + kUploaded + "', last_pushed_at = '" + kUploaded + "';" +
         "UPDATE cards SET updated_at = '" + kUploaded + "', last_pushed_at = '" + kUploaded + "';");
  }

  // The table name is spliced into the text because SQL parameters can stand only for values; the
  // id is bound.
  SyncColumns sync_columns(const std::string& table, const std::string& id) {
    auto st = conn().prepare("SELECT updated_at, last_pushed_at, updated_at IS NOT last_pushed_at FROM " + table +
                             " WHERE id = ?1");
    st->bind(1, id);
    auto row = st->first<SyncColumns>([](Row& r) {
      return SyncColumns{r.optional_text(0), r.optional_text(1), r.int64(2) == 1};
    });
    // The outer layer is empty on a database error, the inner one when no row has this id; either
    // fails the test.
    EXPECT_TRUE(row.has_value() && row->has_value()) << table << " " << id;
    // After such a failure the caller goes on with empty stamps and dirty false.
    return row.value_or(std::nullopt).value_or(SyncColumns{});
  }

  std::vector<Tombstone> tombstones() {
    // Descending type puts decks before cards, and ids sort within each type, so tests can compare
    // the whole list.
    auto st = conn().prepare(
        "SELECT user_id, entity_type, entity_id, deleted_at, pushed FROM sync_tombstones "
        "ORDER BY entity_type DESC, entity_id");
    auto rows = st->collect<Tombstone>([](Row& r) {
      return Tombstone{r.text(0), r.text(1), r.text(2), r.text(3), r.int64(4)};
    });
    EXPECT_TRUE(rows.has_value());
    return rows.value_or(std::vector<Tombstone>{});
  }
};

TEST_F(SyncTriggersTest, CardEditsStampOnlyWhenAWatchedColumnChanges) {
  struct Case {
    const char* set;
    bool stamps;
  };
  // Edited values persist from case to case, as only the stamps are reset, so a stamping case must
  // set something c1 does not already hold. The last case assigns a watched column its own value:
  // naming a column is not enough, its value has to change.
  const Case cases[] = {
      {"front_content = 'new front'", true},
      {"back_content = 'new back'", true},
      {"card_type = 'cloze'", true},
      {"deck_id = 'd2'", true},
      {"card_state = 'review'", true},
      {"due_date = '2030-01-01'", true},
      {"stability = 3.5", true},
      {"difficulty = 6.1", true},
      {"interval = 7", true},
      {"lapses = 2", true},
      {"suspended = 1", true},
      {"buried = 1", true},
      {"flag = 3", false},
      {"bookmarked = 1", false},
      {"is_leech = 1", false},
      {"card_css = '.card{}'", false},
      {"ease_factor = 2.1, repetitions = 4, learning_step = 1", false},
      {"due_timestamp = '2030-01-01T00:00:00Z', last_review = '2029-12-31T00:00:00Z'", false},
      {"template_index = 2", false},
      {"front_content = front_content", false},
  };
  for (const auto& c : cases) {
    mark_all_clean();
    exec(std::string("UPDATE cards SET ") + c.set + " WHERE id = 'c1'");
    SyncColumns after = sync_columns("cards", "c1");
    EXPECT_EQ(after.dirty, c.stamps) << c.set;
    // Only updated_at may move. If last_pushed_at moved with it, the edit would look already
    // uploaded.
    EXPECT_EQ(after.last_pushed_at, kUploaded) << c.set;
    if (c.stamps) {
      EXPECT_NE(after.updated_at, kUploaded) << c.set;
      // A NULL stamp becomes "" and so fails the pattern.
      EXPECT_TRUE(is_canonical_stamp(after.updated_at.value_or("")))
          << c.set << ": " << after.updated_at.value_or("NULL");
    } else {
      EXPECT_EQ(after.updated_at, kUploaded) << c.set;
    }
    // The other card is never touched.
    EXPECT_FALSE(sync_columns("cards", "c2").dirty) << c.set;
  }
}

TEST_F(SyncTriggersTest, DeckEditsStampOnlyForNameDescriptionAndParent) {
  struct Case {
    const char* set;
    bool stamps;
  };
  // The NULL case follows 'About', so it goes from a value to NULL, a change that a plain <> in
  // SQL would not report as true.
  const Case cases[] = {
      {"name = 'Renamed'", true},
      {"description = 'About'", true},
      {"description = NULL", true},
      {"parent_id = 'd1'", true},
      {"user_id = 'local'", false},
      {"share_code = 'ABC123'", false},
      {"target_date = '2030-01-01', target_retention = 0.9", false},
      {"name = name", false},
  };
  for (const auto& c : cases) {
    mark_all_clean();
    exec(std::string("UPDATE decks SET ") + c.set + " WHERE id = 'd2'");
    SyncColumns after = sync_columns("decks", "d2");
    EXPECT_EQ(after.dirty, c.stamps) << c.set;
    if (c.stamps)
      EXPECT_TRUE(is_canonical_stamp(after.updated_at.value_or(""))) << c.set;
    else
      EXPECT_EQ(after.updated_at, kUploaded) << c.set;
  }
}

TEST_F(SyncTriggersTest, AWriterThatSetsUpdatedAtItselfKeepsItsStamp) {
  mark_all_clean();
  // An upload-then-edit by a writer that stamps on its own: dirty, with its stamp.
  exec("UPDATE cards SET front_content = 'edited', updated_at = '2026-02-02T00:00:00.000Z' WHERE id = 'c1'");
  // The writer's stamp is later than kUploaded, the version it replaces, so it stands as written.
  SyncColumns edited = sync_columns("cards", "c1");
  EXPECT_EQ(edited.updated_at, "2026-02-02T00:00:00.000Z");
  EXPECT_TRUE(edited.dirty);

  // Applying a pulled row writes the remote stamp into both columns: clean.
  exec(
      "UPDATE cards SET front_content = 'remote', updated_at = '2026-03-03T00:00:00.000Z', "
      "last_pushed_at = '2026-03-03T00:00:00.000Z' WHERE id = 'c2'");
  exec(
      "UPDATE decks SET name = 'Remote', updated_at = '2026-03-03T00:00:00.000Z', "
      "last_pushed_at = '2026-03-03T00:00:00.000Z' WHERE id = 'd2'");
  // The name, a watched column, did change, yet the row must stay clean; a fresh stamp would mark
  // the pulled version as a local edit.
  EXPECT_FALSE(sync_columns("cards", "c2").dirty);
  EXPECT_EQ(sync_columns("cards", "c2").updated_at, "2026-03-03T00:00:00.000Z");
  EXPECT_FALSE(sync_columns("decks", "d2").dirty);
}

// A version pulled from a device whose clock runs ahead carries a stamp
// later than this device's clock. A local write that replaces it is stamped
// just after it, so it still wins over it everywhere; a write that leaves
// the row clean is the sync's own and keeps its stamp.
TEST_F(SyncTriggersTest, ALocalWriteIsStampedNoEarlierThanJustAfterTheVersionItReplaces) {
  constexpr const char* kAhead = "2099-01-01T00:00:00.000Z";
  // One millisecond is the smallest step the canonical form can express.
  constexpr const char* kJustAfter = "2099-01-01T00:00:00.001Z";
  // `stored` goes into both sync columns first, `set` is the write under test, and `stamp` is the
  // updated_at expected after it.
  struct Case {
    const char* table;
    const char* stored;
    const char* set;
    const char* stamp;
  };
  // Stored stamps are compared as times, not as text: 01:00 at +01:00 is midnight UTC, so the
  // result is again kJustAfter in canonical form. A writer's stamp already later than the stored
  // one, as with 'x4', is kept.
  const Case cases[] = {
      {"cards", kAhead, "front_content = 'x', updated_at = '2026-12-17T10:00:00.000Z'", kJustAfter},
      {"cards", kAhead, "front_content = 'x2', updated_at = '2099-01-01T00:00:00.000Z'", kJustAfter},
      {"cards", kAhead, "front_content = 'x3'", kJustAfter},
      {"cards", kAhead, "interval = 9, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')", kJustAfter},
      {"cards", "2099-01-01 00:00:00", "lapses = 3, updated_at = '2026-12-17T10:00:00.000Z'", kJustAfter},
      {"cards", "2099-01-01T01:00:00+01:00", "back_content = 'y'", kJustAfter},
      {"cards", kAhead, "front_content = 'x4', updated_at = '2099-01-02T00:00:00.000Z'", "2099-01-02T00:00:00.000Z"},
      {"cards", kAhead,
       "front_content = 'x5', updated_at = '2026-12-17T10:00:00.000Z', last_pushed_at = '2026-12-17T10:00:00.000Z'",
       "2026-12-17T10:00:00.000Z"},
      {"cards", kAhead, "updated_at = '2099-01-01T00:00:00.000Z'", kAhead},
      {"decks", kAhead, "name = 'x', updated_at = '2026-12-17T10:00:00.000Z'", kJustAfter},
      {"decks", kAhead, "parent_id = 'd2'", kJustAfter},
  };
  for (const auto& c : cases) {
    const std::string id = std::string(c.table) == "cards" ? "c1" : "d1";
    // Equal values leave the row clean, so even an earlier stamp is accepted: after the 'x4' case
    // updated_at goes back from 2099-01-02 to 2099-01-01.
    exec(std::string("UPDATE ") + c.table + " SET updated_at = '" + c.stored + "', last_pushed_at = '" + c.stored +
         "' WHERE id = '" + id + "'");
    exec(std::string("UPDATE ") + c.table + " SET " + c.set + " WHERE id = '" + id + "'");
    EXPECT_EQ(sync_columns(c.table, id).updated_at, c.stamp) << c.table << " " << c.stored << " " << c.set;
  }
}

TEST_F(SyncTriggersTest, ADeletionIsDatedNoEarlierThanJustAfterTheVersionItRemoves) {
  exec("UPDATE cards SET updated_at = '2099-01-01T00:00:00.000Z', last_pushed_at = updated_at WHERE id = 'c1'");
  // A stamp with a space and no fraction is read as midnight UTC, and the tombstone still gets the
  // canonical form.
  exec("UPDATE cards SET updated_at = '2099-02-01 00:00:00', last_pushed_at = updated_at WHERE id = 'c3'");
  exec("UPDATE decks SET updated_at = '2099-03-01T00:00:00.000Z', last_pushed_at = updated_at WHERE id = 'd1-sub'");
  exec("DELETE FROM cards WHERE id = 'c1'");
  // c1 went alone while its deck existed; this one statement removes d1 and, by cascade, d1-sub,
  // c2 and c3.
  exec("DELETE FROM decks WHERE id = 'd1'");
  std::map<std::string, std::string> deleted_at;
  // Deck and card ids do not overlap in the seed data, so the id alone serves as key.
  for (const auto& row : tombstones()) deleted_at[row.entity_id] = row.deleted_at;
  EXPECT_EQ(deleted_at["c1"], "2099-01-01T00:00:00.001Z");
  EXPECT_EQ(deleted_at["c3"], "2099-02-01T00:00:00.001Z");
  EXPECT_EQ(deleted_at["d1-sub"], "2099-03-01T00:00:00.001Z");
  // Rows stamped before this device's clock are deleted at its time.
  EXPECT_LT(deleted_at["c2"], "2099");
  // Also catches a missing tombstone: operator[] would give "", which passes the upper bound but
  // not this one.
  EXPECT_GT(deleted_at["c2"], "2026");
  EXPECT_TRUE(is_canonical_stamp(deleted_at["d1"])) << deleted_at["d1"];
}

TEST_F(SyncTriggersTest, NewRowsAreDirtyUntilUploaded) {
  EXPECT_TRUE(sync_columns("cards", "c1").dirty);
  EXPECT_TRUE(sync_columns("decks", "d1").dirty);
  // Recording an upload must not itself stamp the row, or it would turn dirty again at once.
  exec("UPDATE cards SET last_pushed_at = updated_at WHERE id = 'c1'");
  EXPECT_FALSE(sync_columns("cards", "c1").dirty);
}

TEST_F(SyncTriggersTest, DeletingACardRecordsATombstoneUnderItsDecksUser) {
  exec("DELETE FROM cards WHERE id = 'c1'");
  auto rows = tombstones();
  ASSERT_EQ(rows.size(), 1u);
  // Cards have no user of their own in the seed; this one comes from deck d1, which is still there
  // when the card goes.
  EXPECT_EQ(rows[0].user_id, "cloud-1");
  EXPECT_EQ(rows[0].entity_type, "card");
  EXPECT_EQ(rows[0].entity_id, "c1");
  EXPECT_TRUE(is_canonical_stamp(rows[0].deleted_at)) << rows[0].deleted_at;
  EXPECT_EQ(rows[0].pushed, 0);
}

TEST_F(SyncTriggersTest, DeletingADeckRecordsItsDecksUnderTheUserAndCascadedCardsUnderLocal) {
  exec("DELETE FROM decks WHERE id = 'd1'");
  auto rows = tombstones();
  // The card tombstones of the cascade find no deck row any more.
  std::vector<std::tuple<std::string, std::string, std::string>> keys;
  // deleted_at is left out of the keys because it depends on the clock.
  for (const auto& row : rows) {
    keys.emplace_back(row.user_id, row.entity_type, row.entity_id);
    EXPECT_EQ(row.pushed, 0);
  }
  // One DELETE leaves five tombstones, listed in the order tombstones() sorts them.
  const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
      {"cloud-1", "deck", "d1"}, {"cloud-1", "deck", "d1-sub"}, {"local", "card", "c1"},
      {"local", "card", "c2"},   {"local", "card", "c3"},
  };
  EXPECT_EQ(keys, expected);
}

TEST_F(SyncTriggersTest, DeleteRecreateDeleteArmsTheSameTombstoneAgain) {
  exec("DELETE FROM decks WHERE id = 'd2'");
  // The tombstone was uploaded some time ago.
  exec("UPDATE sync_tombstones SET pushed = 1, deleted_at = '2020-01-01T00:00:00.000Z'");
  exec("INSERT INTO decks (id, user_id, name) VALUES ('d2', 'cloud-1', 'Deck two again')");
  exec("DELETE FROM decks WHERE id = 'd2'");
  auto rows = tombstones();
  // The second deletion reuses the existing row instead of adding another or failing on it.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].entity_id, "d2");
  // Back to 0, so that the new deletion is uploaded as well.
  EXPECT_EQ(rows[0].pushed, 0);
  EXPECT_GT(rows[0].deleted_at, "2020-01-01T00:00:00.000Z");
  EXPECT_TRUE(is_canonical_stamp(rows[0].deleted_at));
}

TEST_F(SyncTriggersTest, TombstonesAcceptOnlyDecksAndCards) {
  // Runs on the connection directly because the test needs the failed status.
  auto status = conn().execute_batch(
      "INSERT INTO sync_tombstones (user_id, entity_type, entity_id) VALUES ('local', 'note', 'n1')");
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error().kind(), TravikError::Kind::Database);
  // rfind from position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of SQLite's message open.
  EXPECT_EQ(status.error().message().rfind("CHECK constraint failed", 0), 0u) << status.error().message();
}

}  // namespace
}  // namespace travik::store
