/*
 * Takes proposals for repairing a card through their life in the store: inserted as generated,
 * listed as pending, then applied, applied with edits, or rejected. Applying writes to the card
 * table as well, so those tests check both the cards and the stored status and outcome. A resolved
 * proposal cannot be applied again, and other users can neither see nor change it. Some rows are
 * altered by SQL between calls to set a date, an owner or a stored card list that the repository
 * calls here would not produce.
 */
#include "core/ai/store/remediation_repo.h"

#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "tests/ai/store/ai_store_fixture.h"

namespace travik::ai {
namespace {

using testing::AiStoreTest;

class RemediationRepoTest : public AiStoreTest {
 protected:
  void SetUp() override {
    AiStoreTest::SetUp();
    add_deck("d1");
    add_card("c1", "d1", "Old front", "Old back");
    // Gives the card a schedule that a fresh card would not have, so a rewrite that reset it would
    // be noticed. 12.5 and 6.25 are exact in binary, so SQL can compare them with "=".
    exec(
        "UPDATE cards SET stability = 12.5, difficulty = 6.25, due_date = '2026-07-01', card_state = 'review' "
        "WHERE id = 'c1'");
  }

  // Built anew for each call, so the tests see what is in the store and not what an earlier object
  // remembers.
  RemediationRepo repo() const { return RemediationRepo(conn()); }

  // Stages a proposal for card c1 in deck d1. The id, the cards and the user vary; the remaining
  // fields are the same throughout.
  void insert(const std::string& id, std::vector<ProposedCard> cards, const std::string& user = "local") {
    NewProposal p{id,
                  user,
                  "c1",
                  "d1",
                  RemediationDiagnosis::Ambiguity,
                  "lapse_threshold",
                  "Too vague",
                  std::move(cards),
                  "model-x",
                  "lapse_remediation"};
    auto done = repo().insert(p);
    ASSERT_TRUE(done.has_value()) << done.error().display();
  }
};

// Applying this one changes c1 itself, while kAddition below creates another card.
const ProposedCard kRewrite{"New front", "New back", "basic", ProposedCardKind::RewriteOf};
const ProposedCard kAddition{"Extra front", "Extra back", "cloze", ProposedCardKind::New};

TEST_F(RemediationRepoTest, StoredProposalsReadBackPendingNewestFirst) {
  insert("p1", {kRewrite, kAddition});
  insert("p2", {kAddition});
  // Two inserts in quick succession could share a timestamp, so p1 is moved back to make the order
  // certain.
  exec("UPDATE remediation_proposals SET created_at = '2026-01-01 00:00:00' WHERE id = 'p1'");
  // Pins the stored JSON with its field names and kinds, since older rows must remain readable.
  EXPECT_EQ(text("SELECT proposed_cards FROM remediation_proposals WHERE id = 'p1'"),
            R"([{"front":"New front","back":"New back","card_type":"basic","kind":"rewrite_of"},)"
            R"({"front":"Extra front","back":"Extra back","card_type":"cloze","kind":"new"}])");

  auto pending = repo().find_pending_for_card("c1", "local");
  ASSERT_TRUE(pending.has_value()) << pending.error().display();
  ASSERT_EQ(pending->size(), 2u);
  EXPECT_EQ((*pending)[0].id, "p2");
  EXPECT_EQ((*pending)[1].cards, (std::vector<ProposedCard>{kRewrite, kAddition}));
  EXPECT_EQ((*pending)[1].diagnosis, RemediationDiagnosis::Ambiguity);
  EXPECT_EQ((*pending)[1].status, ProposalStatus::Generated);
  EXPECT_TRUE(repo().find_pending_for_user("someone-else")->empty());
  EXPECT_TRUE(repo().find_pending_for_card("c1", "someone-else")->empty());
}

TEST_F(RemediationRepoTest, ApplyingRewritesInPlaceAddsFreshCardsAndResolvesOnce) {
  // The last front holds just blanks, among them the wide U+3000, which a check for ASCII blanks
  // would miss. That card is to be skipped.
  insert("p1", {kRewrite, kAddition, {" \u3000 ", "skipped", "basic", ProposedCardKind::New}});
  auto added = repo().apply("p1", "local", std::nullopt, system_clock()->utc_now());
  ASSERT_TRUE(added.has_value()) << added.error().display();
  // Counts new cards alone: neither the rewrite nor the skipped card is included.
  EXPECT_EQ(*added, 1u);

  // The rewrite keeps the schedule; the addition is a fresh card.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id = 'c1' AND front_content = 'New front' AND "
                  "stability = 12.5 AND difficulty = 6.25 AND due_date = '2026-07-01' AND card_state = 'review' AND "
                  "updated_at LIKE '____-__-__T__:__:__.___Z'"),
            1);
  // A new card is due on the day it was made, the first ten characters of created_at. In LIKE each
  // underscore stands for one character, so the pattern demands milliseconds and a closing Z.
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM cards WHERE front_content = 'Extra front' AND card_type = 'cloze' AND "
            "deck_id = 'd1' AND card_state = 'new' AND ease_factor = 2.5 AND due_date = substr(created_at, 1, 10) AND "
            "created_at = updated_at AND length(due_date) = 10 AND created_at LIKE '____-__-__T__:__:__.___Z'"),
      1);
  // c1 and the one addition.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 2);
  EXPECT_EQ(text("SELECT status || '/' || outcome FROM remediation_proposals"), "ACCEPTED/accepted");

  auto twice = repo().apply("p1", "local", std::nullopt, system_clock()->utc_now());
  ASSERT_FALSE(twice.has_value());
  EXPECT_EQ(twice.error(), TravikError::invalid_input("Proposal p1 already resolved"));
  // Rejecting a resolved proposal succeeds but changes nothing, unlike a second apply, which is an
  // error.
  ASSERT_TRUE(repo().reject("p1", "local", system_clock()->utc_now()).has_value());
  EXPECT_EQ(text("SELECT status FROM remediation_proposals"), "ACCEPTED");
  EXPECT_TRUE(repo().find_pending_for_user("local")->empty());
}

TEST_F(RemediationRepoTest, AnEmptyEditedListResolvesAsEditedWithoutWriting) {
  insert("p1", {kAddition});
  // An empty list is not the same as nullopt: nullopt takes the cards as stored, while a list
  // replaces them, here with none.
  auto added = repo().apply("p1", "local", std::vector<ProposedCard>{}, system_clock()->utc_now());
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(*added, 0u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 1);
  EXPECT_EQ(text("SELECT status || '/' || outcome FROM remediation_proposals"), "EDITED/edited");
}

TEST_F(RemediationRepoTest, AnotherUsersProposalIsNotFound) {
  insert("p1", {kAddition});
  auto applied = repo().apply("p1", "intruder", std::nullopt, system_clock()->utc_now());
  ASSERT_FALSE(applied.has_value());
  // The answer is the same kind as for a missing proposal, not a refusal that would confirm the id
  // exists.
  EXPECT_EQ(applied.error(), TravikError::not_found("RemediationProposal", "p1"));
  // A reject by the wrong user reports success too, so the status has to be read to see that
  // nothing changed.
  ASSERT_TRUE(repo().reject("p1", "intruder", system_clock()->utc_now()).has_value());
  EXPECT_EQ(text("SELECT status FROM remediation_proposals"), "GENERATED");
  // Nor can a proposal be staged on another user's deck.
  NewProposal foreign{
      "p2", "intruder",         "c1", "d1", RemediationDiagnosis::Encoding, "lapse_threshold", "", {kAddition},
      "",   "lapse_remediation"};
  // d1 belongs to "local", so for this user the deck counts as not found.
  EXPECT_EQ(repo().insert(foreign).error(), TravikError::not_found("Deck", "d1"));
}

TEST_F(RemediationRepoTest, StoredCardsTakeDefaultsButAMissingFrontFailsTheList) {
  insert("p1", {});
  // Writes a list with a front alone, to see which values fill the other fields.
  exec(R"(UPDATE remediation_proposals SET proposed_cards = '[{"front":"F"}]')");
  auto pending = repo().find_pending_for_user("local");
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ((*pending)[0].cards, (std::vector<ProposedCard>{{"F", "", "basic", ProposedCardKind::New}}));

  exec(R"(UPDATE remediation_proposals SET proposed_cards = '[{"back":"B"}]')");
  auto broken = repo().find_pending_for_user("local");
  // One entry without a front fails the whole read instead of being left out, and it is reported
  // as a database error, because the fault lies in stored data.
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().kind(), TravikError::Kind::Database);
  EXPECT_NE(broken.error().message().find("remediation cards deserialize"), std::string::npos);
}

TEST_F(RemediationRepoTest, OutcomeStatsCountResolvedProposalsPerDiagnosisAndOutcome) {
  insert("p1", {kAddition});
  insert("p2", {kAddition});
  insert("p3", {kAddition});
  insert("p4", {kAddition});
  ASSERT_TRUE(repo().apply("p1", "local", std::nullopt, system_clock()->utc_now()).has_value());
  ASSERT_TRUE(repo().reject("p2", "local", system_clock()->utc_now()).has_value());
  ASSERT_TRUE(repo().reject("p3", "local", system_clock()->utc_now()).has_value());
  // Done after the reject, which had to run as the owner "local".
  exec("UPDATE remediation_proposals SET user_id = 'u2' WHERE id = 'p3'");

  auto all = repo().outcome_stats(std::nullopt);
  ASSERT_TRUE(all.has_value());
  // p1 is the accepted one, p2 and p3 the rejected ones; p4 is still open and counts nowhere.
  EXPECT_EQ(*all, (std::vector<OutcomeCount>{{"ambiguity", "accepted", 1}, {"ambiguity", "rejected", 2}}));
  auto mine = repo().outcome_stats(std::string("local"));
  // p3 now belongs to "u2", which leaves one rejection.
  EXPECT_EQ(*mine, (std::vector<OutcomeCount>{{"ambiguity", "accepted", 1}, {"ambiguity", "rejected", 1}}));
}

TEST_F(RemediationRepoTest, DeletingTheCardRemovesItsProposals) {
  insert("p1", {kAddition});
  // Deletes by plain SQL, with no repository call, so the store itself has to remove the proposal.
  exec("DELETE FROM cards WHERE id = 'c1'");
  EXPECT_EQ(count("SELECT COUNT(*) FROM remediation_proposals"), 0);
}

TEST(ProposalStatusTest, ReadsOnlyTheFourUpperCaseNames) {
  EXPECT_EQ(ProposalStatus::from_str("EDITED").value(), ProposalStatus::Edited);
  // Case matters: the lower-case spelling is an error that repeats the text it was given.
  EXPECT_EQ(ProposalStatus::from_str("edited").error(),
            TravikError::invalid_input("Unknown remediation status: edited"));
}

}  // namespace
}  // namespace travik::ai
