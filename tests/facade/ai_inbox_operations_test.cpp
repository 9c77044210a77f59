// The generation inbox: listing, editing, dropping and approving drafted
// cards, each only for the user who owns them.
#include <gtest/gtest.h>

#include "tests/support/facade_fixture.h"
#include "tests/support/test_instants.h"

namespace travik::facade {
namespace {

// Drafts are seeded straight into the table, so these tests need no model server. They run one
// inbox operation as one of two users and compare the rows of both.
class AiInboxOperationsTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    // Five drafts belong to 'local', three selected and two not, and one to 'cloud-user' in the
    // same deck, so that filtering by deck alone would be caught. Document and creation time are
    // left out of the insert, which the listing test relies on.
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology');"
        "INSERT INTO ai_pending_cards (id, user_id, deck_id, front_content, back_content, card_type, selected)"
        " VALUES ('s1', 'local', 'd1', 'F1', 'B1', 'basic', 1), ('s2', 'local', 'd1', 'F2', 'B2', 'cloze', 1),"
        " ('s3', 'local', 'd1', 'F3', 'B3', 'basic', 1), ('n1', 'local', 'd1', 'N1', 'B', 'basic', 0),"
        " ('n2', 'local', 'd1', 'N2', 'B', 'basic', 0), ('theirs', 'cloud-user', 'd1', 'T', 'B', 'basic', 1);");
  }
  // A failed listing is recorded as a test failure and yields an empty list, so the caller can go
  // on without reading a missing value.
  std::vector<FfiPendingCard> list(const std::string& user = "local") {
    auto cards = db_->get_pending_cards("d1", user).await();
    EXPECT_TRUE(cards.has_value());
    return cards.value_or(std::vector<FfiPendingCard>{});
  }
};

// Approval uses the selected drafts and removes the others with them: three cards are created from
// five drafts, and none of the five is left. The other user's selected draft in the same deck is
// neither approved nor removed.
TEST_F(AiInboxOperationsTest, ApprovalMakesNewCardsDueTodayAndEmptiesOnlyTheUsersInbox) {
  auto created = db_->approve_pending_cards("d1", "local").await();
  ASSERT_TRUE(created.has_value()) << created.error().message();
  EXPECT_EQ(*created, 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE deck_id = 'd1' AND card_state = 'new'"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE front_content = 'F2' AND card_type = 'cloze'"), 1);
  // One distinct value over three cards: the whole approval shares a single timestamp, which is
  // also used for updated_at.
  EXPECT_EQ(count("SELECT COUNT(DISTINCT created_at) FROM cards"), 1);
  EXPECT_EQ(text("SELECT DISTINCT due_date FROM cards"), testing::utc_date_today());
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM cards WHERE created_at = updated_at AND created_at LIKE '____-__-__T__:__:__.___Z'"),
      3);
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(list("cloud-user").size(), 1u);
}

// An edit goes through the same kind of cleaning as a generated card, so a script link cannot come
// in through the editor either.
TEST_F(AiInboxOperationsTest, EditsAreCleanedAndListedWithoutDocumentOrTime) {
  ASSERT_TRUE(db_->update_pending_card("s1", "local", R"html(<a href="javascript:alert(1)">x</a>)html", "Back", false)
                  .await()
                  .has_value());
  auto cards = list();
  // Still five: deselecting a draft does not hide it from the list.
  ASSERT_EQ(cards.size(), 5u);
  const auto edited = std::find_if(cards.begin(), cards.end(), [](const auto& c) { return c.id == "s1"; });
  ASSERT_NE(edited, cards.end());
  EXPECT_EQ(edited->front_content.find("javascript"), std::string::npos) << edited->front_content;
  // The link loses its script target, but the element and its text remain.
  EXPECT_NE(edited->front_content.find(">x</a>"), std::string::npos) << edited->front_content;
  EXPECT_FALSE(edited->selected);
  // Columns without a value are listed as empty strings, so a caller tests for "" to see that
  // there is no document or time.
  EXPECT_EQ(edited->document_id, "");
  EXPECT_EQ(edited->created_at, "");
}

// A change to somebody else's draft matches no row and reports success, so the results alone prove
// nothing; the counts afterwards do.
TEST_F(AiInboxOperationsTest, AnotherUserCanNeitherSeeNorChangeTheDrafts) {
  EXPECT_EQ(list("cloud-user").size(), 1u);
  ASSERT_TRUE(db_->update_pending_card("s1", "cloud-user", "hijacked", "", false).await().has_value());
  ASSERT_TRUE(db_->delete_pending_card("s2", "cloud-user").await().has_value());
  // Discards by deck and user. It empties this user's own inbox for the deck, which is why the
  // listing above comes first, and leaves the five 'local' drafts in the shared deck.
  ASSERT_TRUE(db_->discard_all_pending_cards("d1", "cloud-user").await().has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards WHERE user_id = 'local'"), 5);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards WHERE front_content = 'hijacked'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards WHERE user_id = 'cloud-user'"), 0);

  // Deleting a draft that does not exist succeeds as well, so a repeated delete is harmless.
  ASSERT_TRUE(db_->delete_pending_card("no-such-draft", "local").await().has_value());
  ASSERT_TRUE(db_->discard_all_pending_cards("d1", "local").await().has_value());
  EXPECT_TRUE(list().empty());
}

// A card a model wrote for a topic goes straight into the deck, cleaned of
// script hooks and hostile links, and only into the user's own deck.
TEST_F(AiInboxOperationsTest, DraftedCardsAreCleanedAndGoOnlyIntoTheUsersDeck) {
  exec("INSERT INTO decks (id, user_id, name) VALUES ('theirs-deck', 'cloud-user', 'Theirs');");
  // Covers an event handler on an image, a plain script link, and one with a leading blank and
  // mixed case, which a simple comparison with "javascript:" would let through. The harmless
  // markup and the link texts must survive.
  auto created = db_->create_drafted_card(
      "d1", "local", R"html(Cells<img src=x onerror="alert(1)"> and <b>ATP</b>)html",
      R"html(<a href="javascript:alert(1)">(B) ATP</a> -- <a href=" JaVaScRiPt:x">y</a>)html", "mcq");
  ASSERT_TRUE(created.has_value()) << created.error().message();
  const std::string id = *created;
  const std::string front = text("SELECT front_content FROM cards WHERE id = '" + id + "'");
  const std::string back = text("SELECT back_content FROM cards WHERE id = '" + id + "'");
  EXPECT_EQ(front.find("onerror"), std::string::npos) << front;
  EXPECT_NE(front.find("<b>ATP</b>"), std::string::npos) << front;
  EXPECT_EQ(back.find("javascript"), std::string::npos) << back;
  EXPECT_EQ(back.find("JaVaScRiPt"), std::string::npos) << back;
  EXPECT_NE(back.find("(B) ATP"), std::string::npos) << back;
  // The type is stored as given, and the card starts as new and due today, just like an approved
  // draft.
  EXPECT_EQ(text("SELECT card_type || ' ' || card_state || ' ' || due_date FROM cards WHERE id = '" + id + "'"),
            "mcq new " + testing::utc_date_today());
  // Cloze markers are the card's text and stay.
  ASSERT_TRUE(db_->create_drafted_card("d1", "local", "The {{c1::mitochondria}} makes ATP", "", "cloze").has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE front_content = 'The {{c1::mitochondria}} makes ATP'"), 1);

  // A deck of another user, an unknown one and an empty id are all refused. The count below stays
  // at 2, the mcq card and the cloze card, so no refused call left a row behind.
  for (const std::string deck : {"theirs-deck", "no-such-deck", ""}) {
    EXPECT_FALSE(db_->create_drafted_card(deck, "local", "F", "B", "basic").has_value()) << deck;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 2);
  // The inbox is not involved.
  EXPECT_EQ(list().size(), 5u);
}

}  // namespace
}  // namespace travik::facade
