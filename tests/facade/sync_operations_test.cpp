/*
 * Tests the facade's sync calls: listing local changes and deletions, marking them as pushed, and
 * applying rows and deletions that come from elsewhere, where the later stamp wins. It also covers
 * moving the rows of the user "local" to a cloud account and back, and the progress record of the
 * encryption migration. Most tests seed tables with SQL, make the calls and then check both the
 * returned reports and the stored rows. One test opens a second database to act as the peer.
 */
#include <gtest/gtest.h>

#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

class SyncOperationsTest : public testing::FacadeTest {};

TEST_F(SyncOperationsTest, DirtyDecksRoundTripWithEmptyTextsForAbsentValues) {
  // The description and the due date are NULL and the parent is not set, so the records below have
  // absent values to carry.
  exec(
      R"(INSERT INTO decks (id, user_id, name, description, updated_at) VALUES ('d1', 'u1', 'Deck', NULL, '2026-06-09T12:00:00.000Z');
          INSERT INTO cards (id, deck_id, front_content, back_content, due_date, updated_at)
            VALUES ('c1', 'd1', 'Q', 'A', NULL, '2026-06-09T12:00:00.000Z');)");
  auto decks = db_->sync_local_dirty_decks("u1");
  ASSERT_TRUE(decks.has_value()) << decks.error().display();
  ASSERT_EQ(decks->size(), 1u);
  // The two empty strings stand for the missing description and parent.
  EXPECT_EQ((*decks)[0], (FfiSyncDeck{"d1", "u1", "Deck", "", "", "2026-06-09T12:00:00.000Z"}));
  auto cards = db_->sync_local_dirty_cards("u1");
  ASSERT_TRUE(cards.has_value());
  ASSERT_EQ(cards->size(), 1u);
  EXPECT_EQ((*cards)[0].due_date, "");

  // The listed rows are handed back as they came. Once marked, they no longer show up as dirty.
  EXPECT_EQ(db_->sync_mark_decks_pushed(*decks).value(), 1u);
  EXPECT_EQ(db_->sync_mark_cards_pushed(*cards).value(), 1u);
  EXPECT_TRUE(db_->sync_local_dirty_decks("u1")->empty());
  EXPECT_TRUE(db_->sync_local_dirty_cards("u1")->empty());

  // Applying a newer copy back: the empty parent and due date are stored as none.
  FfiSyncDeck newer = (*decks)[0];
  newer.name = "Remote";
  newer.updated_at = "2026-06-10T00:00:00.000Z";
  // 10 June is later than the stored 9 June, so the remote copy replaces the local deck.
  EXPECT_EQ(db_->sync_apply_remote_decks({newer})->applied, 1u);
  // COALESCE turns NULL into 'none'. An empty string stored as the parent would show as "|Remote"
  // instead.
  EXPECT_EQ(text("SELECT COALESCE(parent_id, 'none') || '|' || name FROM decks WHERE id = 'd1'"), "none|Remote");
  FfiSyncCard card = (*cards)[0];
  // An hour older than the stored 12:00, so this copy is not applied; the one from the next day
  // is.
  card.updated_at = "2026-06-09T11:00:00.000Z";
  EXPECT_EQ(db_->sync_apply_remote_cards({card})->applied, 0u);
  card.updated_at = "2026-06-10T00:00:00.000Z";
  EXPECT_EQ(db_->sync_apply_remote_cards({card})->applied, 1u);
  EXPECT_EQ(text("SELECT COALESCE(due_date, 'none') FROM cards WHERE id = 'c1'"), "none");
  // A card taken from the remote side does not count as a local change, or it would be pushed
  // straight back.
  EXPECT_TRUE(db_->sync_local_dirty_cards("u1")->empty());
}

TEST_F(SyncOperationsTest, RemoteDeletionsAndTheirPushMarks) {
  // The two decks lie on either side of the deletion stamp of 10 June: d1 was last changed before
  // it and goes, d2 was changed after it and stays. Deleting c1 here leaves a local tombstone.
  exec(R"(INSERT INTO decks (id, user_id, name, updated_at) VALUES ('d1', 'u1', 'Deck', '2026-06-09T12:00:00.000Z'),
                                                                    ('d2', 'u1', 'Kept', '2026-06-11T00:00:00.000Z');
          INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd2', 'Q', 'A');
          DELETE FROM cards WHERE id = 'c1';)");
  EXPECT_EQ(db_->sync_apply_remote_tombstones(
                   {{"deck", "d1", "2026-06-10T00:00:00.000Z"}, {"deck", "d2", "2026-06-10T00:00:00.000Z"}})
                .value(),
            1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 1);
  auto pending = db_->sync_local_tombstones("u1");
  ASSERT_TRUE(pending.has_value());
  // Just the card deleted here is waiting. The deletion of d1 came from the remote side and is not
  // queued to go back.
  ASSERT_EQ(pending->size(), 1u);
  EXPECT_EQ((*pending)[0].entity_id, "c1");
  EXPECT_EQ(db_->sync_mark_tombstones_pushed("u1", *pending).value(), 1u);
  EXPECT_TRUE(db_->sync_local_tombstones("u1")->empty());
}

TEST_F(SyncOperationsTest, LinkReportCountsTheAiTablesInTheTotal) {
  // Both users start with a preferences row, so linking has to settle the two into one.
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck');
          INSERT INTO user_preferences (user_id) VALUES ('local'), ('cloud');
          INSERT INTO ai_chats (id, user_id) VALUES ('chat', 'local');
          INSERT INTO ai_documents (id, user_id, filename, file_type, file_size) VALUES ('doc', 'local', 'f', 'pdf', 1);)");
  auto report = db_->link_local_user("cloud");
  ASSERT_TRUE(report.has_value()) << report.error().display();
  // The last field is the total. The fields before it add up to 2, and the chat and the document
  // make up the rest of the 4.
  EXPECT_EQ(*report, (FfiLinkReport{1, 0, 0, 0, 0, 0, 1, 4}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM user_preferences"), 1);
  // Unlinking hands the same four rows back to "local".
  EXPECT_EQ(db_->unlink_local_user("cloud")->total, 4u);
  EXPECT_EQ(text("SELECT user_id FROM decks"), "local");
  EXPECT_EQ(db_->link_local_user("").error(), FfiError::invalid_input("cloud_uid cannot be empty"));
}

TEST_F(SyncOperationsTest, LinkFailureMovesNothing) {
  // The trigger fires on updates, so the chat can still be inserted, but giving it a new owner
  // aborts with the message 'no'.
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck');
          CREATE TRIGGER refuse BEFORE UPDATE ON ai_chats BEGIN SELECT RAISE(ABORT, 'no'); END;
          INSERT INTO ai_chats (id, user_id) VALUES ('chat', 'local');)");
  auto report = db_->link_local_user("cloud");
  ASSERT_FALSE(report.has_value());
  EXPECT_EQ(report.error(), FfiError::database("no"));
  // The deck still belongs to "local" although nothing blocked its own update, so the move is made
  // as a whole or not at all.
  EXPECT_EQ(text("SELECT user_id FROM decks"), "local");
}

TEST_F(SyncOperationsTest, EncryptionMigrationStateThroughTheFacade) {
  // A user without a row gets a default state. Loading does not create the row, as the refused
  // step right after shows.
  auto fresh = db_->load_encryption_migration_state("u1");
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(*fresh, (FfiEncryptionMigrationState{"u1", "not_started", 0, 0, 0, 0, 0, 0, ""}));

  EXPECT_EQ(db_->mark_encryption_migration_step("u1", "encrypted").error(),
            FfiError::invalid_input("no encryption_migration_state row for user_id 'u1'"));
  // Setting a status creates the missing row, so the next refusal is about the step's name and no
  // longer about the row.
  ASSERT_TRUE(db_->update_encryption_migration_status("u1", "encrypting").has_value());
  EXPECT_EQ(db_->mark_encryption_migration_step("u1", "x").error(),
            FfiError::invalid_input("unknown migration step 'x'"));
  // Steps need not come in order: "uploaded" is accepted while "encrypted" has no time yet, and
  // encrypted_at stays 0.
  ASSERT_TRUE(db_->mark_encryption_migration_step("u1", "uploaded").has_value());
  ASSERT_TRUE(db_->record_encryption_migration_error("u1", "lost connection").has_value());
  auto state = db_->load_encryption_migration_state("u1").value();
  // Recording an error stores its text and leaves the status as it was.
  EXPECT_EQ(state.status, "encrypting");
  EXPECT_GT(state.started_at, 0);
  EXPECT_GT(state.uploaded_at, 0);
  EXPECT_EQ(state.encrypted_at, 0);
  EXPECT_EQ(state.error_message, "lost connection");
}

// The peer schedules the next answer from the state the first device left:
// the due moment, last review, step, repetitions, ease and the suspension
// and burial travel with the card. A row from a peer that sends no schedule
// leaves those columns as they are here.
TEST_F(SyncOperationsTest, CardsCarryTheirScheduleAndRowsWithoutOneKeepTheLocalValues) {
  exec(R"(INSERT INTO decks (id, user_id, name, updated_at) VALUES ('d1', 'u1', 'Deck', '2026-06-09T12:00:00.000Z');
          INSERT INTO cards (id, deck_id, front_content, back_content, card_state, stability, interval,
                             learning_step, repetitions, last_review, due_timestamp, ease_factor, suspended, buried,
                             due_date, updated_at)
            VALUES ('c1', 'd1', 'Q', 'A', 'relearning', 30.5, 0, 2, 7, '2026-06-09T12:00:00',
                    '2026-06-09T12:10:00', 2.2, 1, 1, '2026-06-09', '2026-06-09T12:00:00.000Z');)");
  auto listed = db_->sync_local_dirty_cards("u1");
  ASSERT_TRUE(listed.has_value()) << listed.error().display();
  ASSERT_EQ(listed->size(), 1u);
  const FfiSyncSchedule sent{"2026-06-09T12:10:00", "2026-06-09T12:00:00", 2, 7, 2.2, true, true};
  EXPECT_EQ((*listed)[0].schedule, sent);

  auto peer = TravikDatabase::open(dir_.file("peer.db"), dir_.file("peer-media")).value();
  // The columns are joined into one string so that a single comparison covers them. In SQL,
  // joining with NULL gives NULL, so the two columns that may be empty go through COALESCE.
  constexpr const char* kSchedule =
      "SELECT card_state || '|' || COALESCE(due_timestamp, '-') || '|' || COALESCE(last_review, '-') || '|' ||"
      " learning_step || '|' || repetitions || '|' || ease_factor || '|' || suspended || '|' || buried"
      " FROM cards WHERE id = 'c1'";
  auto peer_text = [&](const std::string& sql) {
    return peer->with_store([&](store::Connection conn) { return lift(conn.prepare(sql)->scalar_optional_text()); })
        .value()
        .value_or("<null>");
  };
  // The peer's card is older than the incoming one, so it will be overwritten. Its step of 5 and
  // its last review differ from the sender's values, which shows whose were kept.
  ASSERT_TRUE(peer->with_store([](store::Connection conn) {
                    return lift(conn.execute_batch(
                        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'u1', 'Deck');"
                        "INSERT INTO cards (id, deck_id, front_content, back_content, learning_step, last_review,"
                        " updated_at) VALUES ('c1', 'd1', 'Q', 'A', 5, '2026-05-01T00:00:00', '2026-06-01');"));
                  })
                  .has_value());

  FfiSyncCard without_schedule = (*listed)[0];
  without_schedule.schedule.reset();
  ASSERT_EQ(peer->sync_apply_remote_cards({without_schedule})->applied, 1u);
  // The local row had no due moment: a relearning card comes due at the
  // start of its due day.
  EXPECT_EQ(peer_text(kSchedule), "relearning|2026-06-09T00:00:00|2026-05-01T00:00:00|5|0|2.5|0|0");

  FfiSyncCard with_schedule = (*listed)[0];
  // One second later than the version just applied, because a copy with an equal stamp would not
  // be applied.
  with_schedule.updated_at = "2026-06-09T12:00:01.000Z";
  ASSERT_EQ(peer->sync_apply_remote_cards({with_schedule})->applied, 1u);
  EXPECT_EQ(peer_text(kSchedule), "relearning|2026-06-09T12:10:00|2026-06-09T12:00:00|2|7|2.2|1|1");
}

// A card whose deck has not arrived is reported and stored nowhere; once
// the deck is there, applying it again stores it. A card pulled into a deck
// deleted here is deleted here and that deletion waits to be pushed.
TEST_F(SyncOperationsTest, ApplyReportsCardsWaitingForTheirDeckAndCardsOfADeckDeletedHere) {
  // The deck's own tombstone is marked as pushed, so whatever is pending later comes from the
  // apply call.
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('gone', 'u1', 'Gone');
          DELETE FROM decks WHERE id = 'gone';
          UPDATE sync_tombstones SET pushed = 1;)");
  const FfiSyncCard waiting{"c1", "later", "Q", "A", "basic", "new", 0, 0, 0, 0, "", "2026-06-09T12:00:00.000Z", {}};
  const FfiSyncCard orphan{"c2", "gone", "Q", "A", "basic", "new", 0, 0, 0, 0, "", "2026-06-09T12:00:00.000Z", {}};
  auto report = db_->sync_apply_remote_cards({waiting, orphan});
  ASSERT_TRUE(report.has_value()) << report.error().display();
  // Nothing was applied: c1 waits for its deck, and c2 was deleted because its deck is gone.
  EXPECT_EQ(*report, (FfiSyncApplyReport{0, {"c1"}, {"c2"}}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 0);
  auto pending = db_->sync_local_tombstones("u1").value();
  ASSERT_EQ(pending.size(), 1u);
  // The deletion is stamped one millisecond after the card's 12:00:00.000, which makes it newer
  // than the version it removes.
  EXPECT_EQ(pending[0], (FfiSyncTombstone{"card", "c2", "2026-06-09T12:00:00.001Z"}));

  ASSERT_EQ(db_->sync_apply_remote_decks({{"later", "u1", "Later", "", "", "2026-06-09T11:00:00.000Z"}})->applied, 1u);
  EXPECT_EQ(*db_->sync_apply_remote_cards({waiting}), (FfiSyncApplyReport{1, {}, {}}));

  // The same card again, and an older version of it: the older one lost.
  FfiSyncCard older = waiting;
  older.front_content = "older";
  older.updated_at = "2026-06-09T11:59:59.999Z";
  // The repeated card has the stamp already stored, so it is neither applied nor reported as lost.
  // The copy one millisecond older is named in the fourth field.
  EXPECT_EQ(*db_->sync_apply_remote_cards({waiting, older}), (FfiSyncApplyReport{0, {}, {}, {"c1"}}));
}

}  // namespace
}  // namespace travik::facade
