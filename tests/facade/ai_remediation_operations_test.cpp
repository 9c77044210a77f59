// Remediation against a local gateway stand-in: which cards are
// candidates, a card that is not one is refused before any request, and a
// scripted proposal stored, applied (cleaned, due today) and counted.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/test_instants.h"

namespace travik::facade {
namespace {

using nlohmann::json;
using travik::testing::gateway_reply;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

// Takes cards through remediation: the seeded rows decide which are candidates, a scripted model
// answer becomes a stored proposal, and applying it changes the deck. Each test checks the
// facade's results against the database and, where it matters, against the requests the server
// recorded. The seeded cards differ in lapses, review count and form of last_review, so changing a
// row can change what several tests prove.
class AiRemediationOperationsTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the inserts below need its database.
    FacadeTest::SetUp();
    // 'decayed': stability 1 day, last seen 30 days ago, so its predicted
    // recall is far below 0.9.
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology'), ('theirs', 'other', 'T');
            INSERT INTO cards (id, deck_id, front_content, back_content, stability, lapses, last_review) VALUES
              ('leech', 'd1', 'What is ATP?', 'Energy', 20.0, 4, NULL),
              ('three', 'd1', 'Three lapses', 'B', 20.0, 3, NULL),
              ('decayed', 'd1', 'Decayed', 'B', 1.0, 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-30 days')),
              ('bare-date', 'd1', 'Bare date', 'B', 1.0, 0, date('now', '-30 days')),
              ('unreadable', 'd1', 'Odd time', 'B', 1.0, 0, 'a month ago'),
              ('few', 'd1', 'Two reviews', 'B', 1.0, 0, datetime('now', '-30 days')),
              ('x1', 'theirs', 'Not yours', 'B', 1.0, 9, NULL);
            INSERT INTO reviews (id, card_id, rating, interval_after) VALUES
              ('r1', 'leech', 'again', 1), ('r2', 'leech', 'good', 3),
              ('r3', 'decayed', 'good', 1), ('r4', 'decayed', 'good', 1), ('r5', 'decayed', 'again', NULL),
              ('r6', 'bare-date', 'good', 1), ('r7', 'bare-date', 'good', 1), ('r8', 'bare-date', 'good', 1),
              ('r9', 'unreadable', 'good', 1), ('r10', 'unreadable', 'good', 1), ('r11', 'unreadable', 'good', 1),
              ('r12', 'few', 'good', 1), ('r13', 'few', 'good', 1);)");
  }
  FfiAiProviderConfig gateway() const { return {"gateway", server_.base_url(), "jwt", ""}; }
  // Requests are numbered from 0 in the order they arrived; at() throws if that request was never
  // made.
  json request(std::size_t i) const { return json::parse(server_.requests().at(i).body); }

  LlmTestServer server_;
};

TEST_F(AiRemediationOperationsTest, CandidatesHaveManyLapsesOrARecallBelowTheTarget) {
  // 'leech' qualifies by its 4 lapses alone, while 'three' shows that 3 are not enough. The rest
  // depend on recall: 'decayed' and 'bare-date' have three reviews each, and a date without a time
  // is accepted. 'few' has the same stability and age but only two reviews, so it is left out.
  // 'unreadable' has three reviews but a time that cannot be parsed, which gives false and not an
  // error.
  const std::pair<const char*, bool> cases[] = {{"leech", true},     {"three", false},      {"decayed", true},
                                                {"bare-date", true}, {"unreadable", false}, {"few", false}};
  for (const auto& [card, expected] : cases) {
    auto candidate = db_->is_card_remediation_candidate(card, "local").await();
    ASSERT_TRUE(candidate.has_value()) << card << ": " << candidate.error().message();
    EXPECT_EQ(*candidate, expected) << card;
  }
  // A desired retention of 1 switches the recall test off.
  exec("INSERT INTO user_preferences (user_id, desired_retention) VALUES ('local', 1.0)");
  // This card was a candidate in the loop above; only the stored preference has changed since.
  EXPECT_FALSE(*db_->is_card_remediation_candidate("decayed", "local").await());
  // Its 9 lapses would qualify it, but its deck belongs to another user, so the answer is NotFound
  // and not true or false.
  auto theirs = db_->is_card_remediation_candidate("x1", "local").await();
  ASSERT_FALSE(theirs.has_value());
  EXPECT_EQ(theirs.error().kind(), FfiError::Kind::NotFound);
}

TEST_F(AiRemediationOperationsTest, ACardThatIsNotACandidateIsRefusedBeforeAnyRequest) {
  // The kinds differ on purpose: the user's own card that does not qualify is InvalidInput, while
  // another user's card is reported as not found.
  const std::pair<const char*, FfiError::Kind> cases[] = {{"three", FfiError::Kind::InvalidInput},
                                                          {"x1", FfiError::Kind::NotFound}};
  for (const auto& [card, kind] : cases) {
    auto proposal = db_->generate_remediation_proposal(card, "local", gateway()).await();
    ASSERT_FALSE(proposal.has_value()) << card;
    EXPECT_EQ(proposal.error().kind(), kind) << card << ": " << proposal.error().message();
  }
  EXPECT_EQ(server_.request_count(), 0u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM remediation_proposals"), 0);
}

TEST_F(AiRemediationOperationsTest, AnUnusableAnswerStoresNothing) {
  // The answer is valid JSON, but its diagnosis is "laziness" and its card gives neither card_type
  // nor kind.
  server_.enqueue(ScriptedReply::json(
      200, gateway_reply(R"({"diagnosis":"laziness","rationale":"x","cards":[{"front":"F","back":"B"}]})", "m")));
  auto proposal = db_->generate_remediation_proposal("decayed", "local", gateway()).await();
  // The result has two layers: the outer one says the call itself succeeded, the inner optional is
  // empty because no proposal could be made from the answer.
  ASSERT_TRUE(proposal.has_value()) << proposal.error().message();
  EXPECT_FALSE(proposal->has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM remediation_proposals"), 0);
}

TEST_F(AiRemediationOperationsTest, AScriptedProposalIsStoredAppliedCleanedAndCounted) {
  // Each part tests one step: a diagnosis with spaces and a capital letter, a rewrite with a
  // script link, a new card with an event handler, a cloze card with an empty back, and a card
  // whose front is blank.
  const json answer = {
      {"diagnosis", " Interference "},
      {"rationale", "ATP and ADP are confused."},
      {"cards",
       {{{"front", R"html(What does <a href="javascript:alert(1)">ATP</a> store?)html"},
         {"back", "Energy"},
         {"card_type", "basic"},
         {"kind", "rewrite_of"}},
        {{"front", "ATP vs ADP?"},
         {"back", R"html(<img src=x onerror="alert(1)">One phosphate)html"},
         {"card_type", "basic"},
         {"kind", "new"}},
        {{"front", "ADP has {{c1::two}} phosphates"}, {"back", ""}, {"card_type", "cloze"}, {"kind", "new"}},
        {{"front", "   "}, {"back", "dropped"}, {"card_type", "basic"}, {"kind", "new"}}}}};
  // The JSON arrives inside a Markdown code fence, so the parser has to find it within the
  // surrounding text.
  server_.enqueue(ScriptedReply::json(200, gateway_reply("```json\n" + answer.dump() + "\n```", "claude-sonnet-4-6")));
  auto generated = db_->generate_remediation_proposal("leech", "local", gateway()).await();
  ASSERT_TRUE(generated.has_value()) << generated.error().message();
  ASSERT_TRUE(generated->has_value());
  // Refers into generated, which must stay alive and unchanged for the rest of the test.
  const FfiRemediationProposal& proposal = **generated;
  EXPECT_EQ(proposal.card_id, "leech");
  EXPECT_EQ(proposal.deck_id, "d1");
  EXPECT_EQ(proposal.diagnosis, FfiRemediationDiagnosis::Interference);
  EXPECT_EQ(proposal.trigger_reason, "lapse_threshold");
  EXPECT_EQ(proposal.origin, "lapse_remediation");
  // The stored model is checked against the one the request asked for, not against the name in the
  // scripted reply.
  EXPECT_EQ(proposal.source_model, request(0)["model"]);
  // Four cards were sent and three remain: the blank front is dropped, while the cloze card keeps
  // its place despite its empty back.
  ASSERT_EQ(proposal.cards.size(), 3u);

  const auto body = request(0);
  EXPECT_EQ(body["intent"], "remediate");
  EXPECT_EQ(body["json_mode"], true);
  EXPECT_DOUBLE_EQ(body["temperature"].get<double>(), 0.4);
  const std::string user = body["messages"][1]["content"];
  EXPECT_EQ(user.rfind("Diagnose why this card keeps being forgotten and propose a fix:\n\n", 0), 0u);
  // The lapse count is the card's own column (4), not the number of 'again' reviews, of which
  // there is one. Each grade is followed by its interval_after, so 'again' with 1 becomes
  // again(1d) and 'good' with 3 becomes good(3d).
  EXPECT_NE(user.find("FAILING CARD\nFront: What is ATP?\nBack: Energy\n\nREVIEW HISTORY\nLapse count: 4\n"
                      "Total reviews: 2\nRecent grades (oldest\u2192newest): again(1d), good(3d)\n"),
            std::string::npos)
      << user;

  // The proposal read back from storage must equal the returned one in full.
  auto pending = db_->fetch_pending_remediations("leech", "local").await();
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(*pending, std::vector<FfiRemediationProposal>{proposal});
  EXPECT_TRUE(db_->fetch_pending_remediations_for_user("other").await()->empty());

  // Another user can neither apply nor reject it.
  auto theirs = db_->apply_remediation(proposal.id, "other", std::nullopt).await();
  ASSERT_FALSE(theirs.has_value());
  EXPECT_EQ(theirs.error().kind(), FfiError::Kind::NotFound);
  // Rejecting as the wrong user reports success but changes nothing; the proof is that the owner
  // can still apply the proposal next.
  ASSERT_TRUE(db_->reject_remediation(proposal.id, "other").await().has_value());

  auto added = db_->apply_remediation(proposal.id, "local", std::nullopt).await();
  ASSERT_TRUE(added.has_value()) << added.error().message();
  // Only two of the three cards count as added, because the rewrite replaces the front of 'leech'
  // in place.
  EXPECT_EQ(*added, 2);
  const std::string rewritten = text("SELECT front_content FROM cards WHERE id = 'leech'");
  EXPECT_EQ(rewritten.find("javascript"), std::string::npos) << rewritten;
  // Cleaning removes the script target but keeps the link's closing tag and the text around it.
  EXPECT_NE(rewritten.find("ATP</a> store?"), std::string::npos) << rewritten;
  // The rewrite changes the card's text without resetting its lapse count.
  EXPECT_EQ(count("SELECT lapses FROM cards WHERE id = 'leech'"), 4);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE back_content LIKE '%onerror%'"), 0);
  // Matches only cards that are new, due on today's UTC date, and stamped with one identical time
  // in both columns. In LIKE an underscore stands for exactly one character, so the pattern
  // demands milliseconds and a final Z. The expected 2 equals the number of cards added.
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM cards WHERE deck_id = 'd1' AND card_state = 'new' AND due_date = '" +
            testing::utc_date_today() + "' AND created_at = updated_at AND created_at LIKE '____-__-__T__:__:__.___Z'"),
      2);

  // A proposal can be resolved once; a second apply is refused, so the new cards are not inserted
  // twice.
  auto again = db_->apply_remediation(proposal.id, "local", std::nullopt).await();
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().message(), "Proposal " + proposal.id + " already resolved");
  EXPECT_TRUE(db_->fetch_pending_remediations_for_user("local").await()->empty());
  auto stats = db_->remediation_outcome_stats("local").await();
  ASSERT_TRUE(stats.has_value());
  // One accepted entry is expected: neither the other user's attempts nor the repeated apply leave
  // a trace in the counts.
  EXPECT_EQ(*stats, (std::vector<FfiRemediationOutcomeStat>{{"interference", "accepted", 1}}));
  EXPECT_TRUE(db_->remediation_outcome_stats("other").await()->empty());
}

}  // namespace
}  // namespace travik::facade
