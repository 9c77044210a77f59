/*
 * Checks how core errors become FFI errors, how a database object opens its file, what a throwing
 * callback leaves behind, and how stored rows turn into FFI records. The open and lock tests reach
 * the store, the hook registry and the stream map only through callbacks that TravikDatabase runs
 * for them, each test on files in its own TempDir. The two conversion tests need no database at
 * all.
 */
#include "core/facade/travik_database.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/facade/types.h"
#include "tests/support/temp_dir.h"

namespace travik::facade {
namespace {

// Database, NotFound and InvalidInput keep their kind. The other five core kinds fold into
// Database, where the prefix in the message is all that still tells them apart.
TEST(FfiErrorConversion, FollowsTheTable) {
  struct Case {
    TravikError core;
    FfiError::Kind kind;
    const char* message;
  };
  const Case cases[] = {
      {TravikError::database("disk I/O error"), FfiError::Kind::Database, "disk I/O error"},
      {TravikError::not_found("Deck", "d1"), FfiError::Kind::NotFound, "Deck with id 'd1'"},
      {TravikError::invalid_input("bad"), FfiError::Kind::InvalidInput, "bad"},
      {TravikError::serialization("x"), FfiError::Kind::Database, "Serialization: x"},
      {TravikError::internal("x"), FfiError::Kind::Database, "Internal: x"},
      {TravikError::ai_provider("x"), FfiError::Kind::Database, "AI provider: x"},
      {TravikError::document_processing("x"), FfiError::Kind::Database, "Document processing: x"},
      {TravikError::ai_generation("x"), FfiError::Kind::Database, "AI generation: x"},
  };
  for (const auto& c : cases) {
    FfiError converted = FfiError::from(c.core);
    EXPECT_EQ(converted.kind(), c.kind) << c.core.display();
    EXPECT_EQ(converted.message(), c.message);
  }
  // message() holds the detail alone, while display() puts the kind's text before it.
  EXPECT_EQ(FfiError::from(TravikError::not_found("Card", "abc")).display(), "Not found: Card with id 'abc'");
  EXPECT_EQ(FfiError::crypto("k").display(), "Crypto error: k");
}

TEST(TravikDatabaseOpen, MissingDirectoryFailsWithTheSqliteText) {
  testing::TempDir dir;
  // SQLite creates a missing file but not a missing directory, so the open fails and its own text
  // comes through unchanged.
  auto opened = TravikDatabase::open(dir.file("no/such/dir/travik.db"), dir.file("media"));
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().kind(), FfiError::Kind::Database);
  EXPECT_EQ(opened.error().message(), "unable to open database file");
}

TEST(TravikDatabaseOpen, TwoObjectsOnOneFileAreIndependent) {
  testing::TempDir dir;
  auto first = TravikDatabase::open(dir.file("travik.db"), dir.file("media"));
  auto second = TravikDatabase::open(dir.file("travik.db"), dir.file("media"));
  // Both objects are open before the first one writes, so the count below shows that the second
  // sees rows committed after it was opened.
  ASSERT_TRUE(first.has_value() && second.has_value());
  auto write = (*first)->with_store(
      [](store::Connection conn) { return conn.execute_batch("CREATE TABLE probe(x); INSERT INTO probe VALUES (1)"); });
  ASSERT_TRUE(write.has_value());
  auto read = (*second)->with_store([](store::Connection conn) {
    auto st = conn.prepare("SELECT COUNT(*) FROM probe");
    return st->scalar_int64();
  });
  ASSERT_TRUE(read.has_value());
  // The first dereference unwraps the result of with_store, the second the result of the query
  // inside it.
  EXPECT_EQ(**read, 1);
  EXPECT_EQ((*first)->media_dir(), dir.file("media"));
}

TEST(TravikDatabaseLocks, AnExceptionPoisonsOnlyItsOwnLockForGood) {
  testing::TempDir dir;
  auto db = *TravikDatabase::open(dir.file("travik.db"), dir.file("media"));
  // The exception passes through to the caller and also marks the store's lock as poisoned.
  EXPECT_THROW(db->with_store([](store::Connection) -> int { throw std::runtime_error("crash"); }), std::runtime_error);

  // Two rounds, because a refused call must not clear the mark: the second attempt fails like the
  // first.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto after = db->with_store([](store::Connection) { return 1; });
    ASSERT_FALSE(after.has_value());
    EXPECT_EQ(after.error().display(), "Database error: Lock error: poisoned lock: another task failed inside");
  }
  // The registry has a lock of its own and stays readable after the store's is poisoned. The count
  // is 0 because no hook was registered.
  auto registry =
      db->read_registry([](const plugins::HookRegistry& r) { return r.count_for(plugins::HookType::OnBeforeReview); });
  ASSERT_TRUE(registry.has_value());
  EXPECT_EQ(*registry, 0u);

  // Readers share the lock with the writer, so a throw while writing also shuts out the later
  // read.
  EXPECT_THROW(db->write_registry([](plugins::HookRegistry&) -> int { throw std::logic_error("x"); }),
               std::logic_error);
  auto poisoned = db->read_registry([](const plugins::HookRegistry&) { return 0; });
  ASSERT_FALSE(poisoned.has_value());
  EXPECT_EQ(poisoned.error().message(), "Plugin registry lock error: poisoned lock: another task failed inside");

  // A poisoned lock returns an error without running the callback, so this throw also proves that
  // the two earlier failures left the streams lock usable.
  EXPECT_THROW(db->with_streams([](auto&) -> int { throw std::runtime_error("x"); }), std::runtime_error);
  auto streams = db->with_streams([](auto& map) { return map.size(); });
  ASSERT_FALSE(streams.has_value());
  EXPECT_EQ(streams.error().message(), "active_streams lock error: poisoned lock: another task failed inside");
}

TEST(FfiRecords, ConvertStoredTextsAndAbsentValues) {
  // Matching is by exact text: "Cloze" with a capital falls back to Basic, and "suspended" is no
  // card state, so it becomes New. Suspension travels in its own field, where 2 reads as true like
  // any other non-zero number.
  Card card;
  card.card_type = "Cloze";
  card.card_state = "suspended";
  card.suspended = 2;
  EXPECT_EQ(to_ffi(card).card_type, FfiCardType::Basic);
  EXPECT_EQ(to_ffi(card).card_state, FfiCardState::New);
  EXPECT_TRUE(to_ffi(card).suspended);
  EXPECT_EQ(to_ffi(card).due_date, "");

  const std::pair<const char*, FfiCardState> states[] = {{"learning", FfiCardState::Learning},
                                                         {"review", FfiCardState::Review},
                                                         {"relearning", FfiCardState::Relearning},
                                                         {"Review", FfiCardState::New},
                                                         {"", FfiCardState::New}};
  for (const auto& [text, state] : states) EXPECT_EQ(card_state_from_text(text), state) << text;
  EXPECT_EQ(card_type_from_text("image_occlusion"), FfiCardType::ImageOcclusion);
  EXPECT_EQ(card_type_from_text("cloze"), FfiCardType::Cloze);

  // Only the rating is set. Absent numbers become 0 and absent times become "", so a reader of the
  // FFI record cannot tell an absent value from a stored zero.
  Review review;
  review.rating = "good";
  FfiReview converted = to_ffi(review);
  EXPECT_EQ(converted.ease_before, 0.0);
  EXPECT_EQ(converted.interval_after, 0);
  EXPECT_EQ(converted.reviewed_at, "");

  UserStats stats;
  EXPECT_EQ(to_ffi(stats).last_review_date, "");
}

}  // namespace
}  // namespace travik::facade
