/*
 * Checks the repository for draft cards, chats and documents against a real database, with most
 * results read back by SQL. Drafts move from the pending table into cards on approval, messages
 * hang on a chat, and chunks hang on a document. Two rules run through the tests: a user reaches
 * only their own rows, and a write of several rows is stored completely or not at all. Refused
 * access often looks like success with no effect, so the tests check the tables as well as the
 * returned result.
 */
#include "core/ai/store/ai_repo.h"

#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "tests/ai/store/ai_store_fixture.h"

namespace travik::ai {
namespace {

using travik::testing::AiStoreTest;

class AiRepoTest : public AiStoreTest {
 protected:
  // "d1" belongs to "local" and "d2" to "u2"; the ownership tests rely on this split.
  void SetUp() override {
    AiStoreTest::SetUp();
    add_deck("d1");
    add_deck("d2", "u2");
  }

  AiRepo repo() const { return AiRepo(conn()); }

  // The flag becomes part of the front text, so selected drafts read "Front 1" and the others
  // "Front 0".
  static PendingCard draft(std::string id, bool selected, std::string user = "local", std::string deck = "d1") {
    return PendingCard{
        std::move(id), std::move(user), std::move(deck), std::nullopt, "Front " + std::to_string(selected),
        "Back",        "basic",         selected};
  }

  void save(const std::vector<PendingCard>& cards) {
    auto done = repo().save_pending_cards(cards);
    ASSERT_TRUE(done.has_value()) << done.error().display();
  }

  // Chunk ids are built from the document id, so several documents can be stored without a clash.
  void save_document(const std::string& id, const std::string& user = "local") {
    AiDocument document{id, user, id + ".pdf", "pdf", 1234, 2, "", 0};
    std::vector<AiChunk> chunks{{id + "-c0", id, 0, "zero", 1}, {id + "-c1", id, 1, "one", 0}};
    ASSERT_TRUE(repo().save_document_with_chunks(document, chunks).has_value());
  }
};

TEST_F(AiRepoTest, ApprovingTurnsSelectedDraftsIntoNewCardsAndEmptiesTheUsersInbox) {
  save({draft("s1", true), draft("s2", true), draft("s3", true), draft("n1", false), draft("n2", false)});
  exec("INSERT INTO decks (id, user_id, name) VALUES ('d3', 'u2', 'Shared')");
  // Another user's draft in the same deck stays.
  exec("INSERT INTO ai_pending_cards (id, user_id, deck_id, front_content) VALUES ('x', 'u2', 'd1', 'theirs')");

  auto created = repo().approve_pending_cards("d1", "local", system_clock()->utc_now());
  ASSERT_TRUE(created.has_value()) << created.error().display();
  EXPECT_EQ(*created, 3);
  // Matching 'Front 1' also shows that no unselected draft became a card.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE deck_id = 'd1' AND card_state = 'new' AND ease_factor = 2.5 "
                  "AND front_content = 'Front 1' AND due_timestamp = '0'"),
            3);
  // Joining the three columns gives one distinct value only if all cards of the batch share the
  // same times.
  EXPECT_EQ(count("SELECT COUNT(DISTINCT created_at || updated_at || due_date) FROM cards"), 1);
  // Due on the day of approval; created and updated at one canonical time.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE created_at = updated_at AND due_date = substr(created_at, 1, 10) "
                  "AND created_at GLOB "
                  "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9].[0-9][0-9][0-9]Z'"
                  " AND length(due_date) = 10"),
            3);
  // Cards get ids of their own and do not take over those of the drafts.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id IN ('s1', 's2', 's3')"), 0);
  // Only "x" is left: approval also deletes the user's unselected drafts "n1" and "n2".
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards"), 1);
}

TEST_F(AiRepoTest, ApprovingWithNothingSelectedStillClearsTheInbox) {
  save({draft("n1", false)});
  // Creating no card is a success with 0, not an error, so the clearing still takes effect.
  EXPECT_EQ(repo().approve_pending_cards("d1", "local", system_clock()->utc_now()).value(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards"), 0);
}

TEST_F(AiRepoTest, DraftsAreRefusedForAnotherUsersDeckAndTheBatchIsAllOrNothing) {
  // Draft "a" is valid by itself, but the one for "d2" makes the whole batch fail, and the error
  // names that deck.
  auto foreign = repo().save_pending_cards({draft("a", true), draft("b", true, "local", "d2")});
  ASSERT_FALSE(foreign.has_value());
  EXPECT_EQ(foreign.error(), TravikError::not_found("Deck", "d2"));
  // Here both decks are allowed and the repeated id is what fails, on the second row.
  auto duplicate = repo().save_pending_cards({draft("a", true), draft("a", false)});
  ASSERT_FALSE(duplicate.has_value());
  EXPECT_EQ(duplicate.error().kind(), TravikError::Kind::Database);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards"), 0);

  // Nor are another user's drafts listed, edited, deleted or approved.
  exec("INSERT INTO ai_pending_cards (id, user_id, deck_id, front_content) VALUES ('t', 'u2', 'd2', 'theirs')");
  EXPECT_TRUE(repo().get_pending_cards("d2", "local")->empty());
  // Editing or deleting another user's draft reports success and changes nothing, so has_value()
  // does not tell a caller that a row was found.
  ASSERT_TRUE(repo().update_pending_card("t", "local", "mine", "", false).has_value());
  ASSERT_TRUE(repo().delete_pending_card("t", "local").has_value());
  ASSERT_TRUE(repo().delete_all_pending_cards("d2", "local").has_value());
  // With the draft now owned by "local", only the check on the deck's owner can stop the approval.
  // The refused approval must also leave the draft in place, as the text read below shows.
  exec("UPDATE ai_pending_cards SET user_id = 'local' WHERE id = 't'");
  EXPECT_EQ(repo().approve_pending_cards("d2", "local", system_clock()->utc_now()).value(), 0);  // d2 is u2's deck
  EXPECT_EQ(text("SELECT front_content FROM ai_pending_cards WHERE id = 't'"), "theirs");
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 0);
}

TEST_F(AiRepoTest, APendingCardReadsBackAsSaved) {
  PendingCard card = draft("p", false);
  card.card_type = "cloze";
  save({card});
  save_document("doc");
  PendingCard linked = draft("q", true);
  linked.document_id = "doc";
  save({linked});
  auto listed = repo().get_pending_cards("d1", "local");
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 2u);
  // Comparing whole cards covers the type, the flag and both the absent and the present document
  // link.
  EXPECT_EQ(*listed, (std::vector<PendingCard>{card, linked}));
  ASSERT_TRUE(repo().update_pending_card("q", "local", "F2", "B2", false).has_value());
  // Front "F2", back "B2" and the flag stored as 0 join to "F2B20".
  EXPECT_EQ(text("SELECT front_content || back_content || selected FROM ai_pending_cards WHERE id = 'q'"), "F2B20");
}

TEST_F(AiRepoTest, ChatHistoryIsTheNewestMessagesOldestFirstEvenWithinOneSecond) {
  ASSERT_TRUE(repo().save_chat("chat", "local", "New Chat", std::nullopt, std::nullopt).has_value());
  for (int i = 1; i <= 25; ++i) {
    ASSERT_TRUE(repo()
                    .save_message("m" + std::to_string(i), "chat", "user", std::to_string(i), system_clock()->utc_now())
                    .has_value());
  }
  // With equal times the order must come from something else. Sorting by id would not do either,
  // since "m10" comes before "m2" as text.
  exec("UPDATE ai_messages SET created_at = '2026-03-01 10:00:00'");

  auto history = repo().get_chat_messages("chat", "local", 20);
  ASSERT_TRUE(history.has_value());
  ASSERT_EQ(history->size(), 20u);
  // The limit of 20 out of 25 drops messages 1 to 5, and what remains is returned oldest first.
  EXPECT_EQ(history->front().content, "6");
  EXPECT_EQ(history->back().content, "25");
  // Another user's chat gives an empty list, not an error.
  EXPECT_TRUE(repo().get_chat_messages("chat", "u2", 20)->empty());
}

TEST_F(AiRepoTest, AMessageNeedsItsChatAndMovesTheChatForward) {
  EXPECT_EQ(repo().save_message("m", "missing", "user", "hi", system_clock()->utc_now()).error().kind(),
            TravikError::Kind::Database);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages"), 0);
  ASSERT_TRUE(repo().save_chat("chat", "local", "T", std::string("deck"), std::string("d1")).has_value());
  // Backdated because a save within the same second might otherwise not show a later time.
  exec("UPDATE ai_chats SET updated_at = '2000-01-01 00:00:00'");
  ASSERT_TRUE(repo().save_message("m", "chat", "user", "hi", system_clock()->utc_now()).has_value());
  // Comparing as text follows time here, since the format starts with the year and the years
  // differ.
  EXPECT_GT(text("SELECT updated_at FROM ai_chats"), "2000-01-01 00:00:00");
}

TEST_F(AiRepoTest, DocumentsCountTheirDraftsAndDeletingOneKeepsTheDrafts) {
  save_document("doc");
  PendingCard a = draft("a", true);
  PendingCard b = draft("b", false);
  a.document_id = b.document_id = "doc";
  save({a, b});
  // Both drafts count, whether selected or not, and the number follows deletions, as the next
  // check shows.
  EXPECT_EQ(repo().get_document("doc", "local").value()->pending_card_count, 2);
  ASSERT_TRUE(repo().delete_pending_card("b", "local").has_value());
  EXPECT_EQ(repo().get_documents_by_user("local").value().at(0).pending_card_count, 1);
  EXPECT_EQ(repo().get_chunks_by_document("doc", "local").value().size(), 2u);

  auto deleted = repo().delete_document("doc", "local");
  ASSERT_TRUE(deleted.has_value()) << deleted.error().display();
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_chunks"), 0);
  // The draft outlives its document with the link set to NULL; its chunks do not.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards WHERE id = 'a' AND document_id IS NULL"), 1);
}

TEST_F(AiRepoTest, AnotherUsersDocumentIsNeitherReadNorDeleted) {
  save_document("doc", "u2");
  EXPECT_FALSE(repo().get_document("doc", "local").value().has_value());
  EXPECT_TRUE(repo().get_chunks_by_document("doc", "local").value().empty());
  // The delete reports success, but both chunks are still there afterwards.
  ASSERT_TRUE(repo().delete_document("doc", "local").has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_chunks"), 2);
}

TEST_F(AiRepoTest, ADuplicateChunkStoresNeitherTheDocumentNorAnyChunk) {
  AiDocument document{"doc", "local", "a.txt", "txt", 3, 2, "", 0};
  // The two chunks have different positions and share only the id, so the second insert fails and
  // must take the document and the first chunk with it.
  auto stored = repo().save_document_with_chunks(document, {{"c", "doc", 0, "x", 0}, {"c", "doc", 1, "y", 0}});
  ASSERT_FALSE(stored.has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_chunks"), 0);
}

}  // namespace
}  // namespace travik::ai
