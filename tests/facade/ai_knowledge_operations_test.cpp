// The knowledge-graph explanation and the knowledge index against a local
// gateway stand-in: which cards teach a failing card, the theme line, the
// picture it carries, the cache; labelling runs with retries and halts; the
// reads of the index.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/ai/kg_prompts.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/test_instants.h"

namespace travik::facade {
namespace {

using nlohmann::json;
using travik::testing::gateway_reply;
using travik::testing::kAiTestNow;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

// Two groups of tests share this seed: explanations, which send a card along with related cards,
// and the index, which labels cards in batches. Both talk to the scripted server, so the number of
// requests shows what was retried, cached or never asked.
class AiKnowledgeOperationsTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    // The values are chosen for the statistics: c2 sits exactly on the 7-day limit and c3 just
    // under it at 6.99, and c3 alone has lapses and the leech mark. c1 and c2 share the tag
    // 'Cell', c3 has a tag nobody shares, and c4 has no note and so no tags. 'solo' is alone in
    // its deck, and x1 belongs to another user.
    exec(R"(INSERT INTO note_types (id, name, fields, card_templates) VALUES ('nt', 'Basic', '[]', '[]');
            INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology'), ('alone', 'local', 'Solo'),
                                                        ('theirs', 'other', 'Theirs');
            INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES
              ('n1', 'nt', 'd1', '{}'), ('n2', 'nt', 'd1', '{}'), ('n3', 'nt', 'd1', '{}');
            INSERT INTO tags (id, user_id, name) VALUES ('t1', 'local', 'Cell'), ('t2', 'local', 'Energy'),
                                                      ('t3', 'local', 'Other'), ('t4', 'local', 'cell');
            INSERT INTO note_tags (note_id, tag_id) VALUES ('n1', 't1'), ('n2', 't1'), ('n2', 't2'), ('n3', 't3');
            INSERT INTO cards (id, deck_id, note_id, front_content, back_content, stability, lapses, is_leech) VALUES
              ('c1', 'd1', 'n1', 'What is ATP?', 'Energy currency', 3.0, 0, 0),
              ('c2', 'd1', 'n2', 'Where is ATP made?', 'Mitochondria', 7.0, 0, 0),
              ('c3', 'd1', 'n3', 'Odd one', 'Out', 6.99, 2, 1),
              ('c4', 'd1', NULL, 'No note', 'None', 10.0, 0, 0),
              ('solo', 'alone', NULL, 'Alone', 'Here', 0, 0, 0),
              ('x1', 'theirs', NULL, 'Not yours', 'No', 0, 0, 0);)");
  }
  FfiAiProviderConfig gateway() const { return {"gateway", server_.base_url(), "jwt", ""}; }
  json request(std::size_t i) const { return json::parse(server_.requests().at(i).body); }
  // The user's text is read from the last message, so it is found even when an instruction stands
  // between it and the system prompt.
  std::string user_text(std::size_t i) const { return request(i)["messages"].back()["content"]; }
  // Queues one reply per call, so it suits explanations that really reach the server. Tests of the
  // cache and of refusals call the facade directly. The fixed time keeps the figures in the prompt
  // the same on each run.
  FfiResult<FfiExplainResult> explain(const std::string& card, const std::string& user = "local") {
    server_.enqueue(ScriptedReply::json(200, gateway_reply("Teach.", "gpt-4o-mini")));
    return db_->explain_card_knowledge_graph(card, user, gateway(), kAiTestNow).await();
  }

  LlmTestServer server_;
};

TEST_F(AiKnowledgeOperationsTest, ACardIsTaughtOverTheCardsSharingItsTagsWithItsProfileAndTheme) {
  auto result = explain("c1");
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->text, "Teach.");
  // Only c2 shares a tag with c1. c3 and c4 are in the same deck but are left out as long as a
  // sharer exists.
  EXPECT_EQ(result->sibling_card_ids, std::vector<std::string>{"c2"});
  EXPECT_EQ(result->tutor_mode, "Neutral");
  const auto body = request(0);
  ASSERT_EQ(body["messages"].size(), 2u);  // no extra instruction in the neutral mode
  EXPECT_EQ(body["messages"][0]["content"], std::string(ai::kg_system_prompt()));
  EXPECT_EQ(body["max_tokens"], 4096);
  EXPECT_FLOAT_EQ(body["temperature"].get<float>(), 0.3f);
  const std::string user = user_text(0);
  // rfind with position 0 checks that the prompt starts with this sentence.
  EXPECT_EQ(user.rfind("Teach this weak point for retention, grounded in the learner's own cards:\n\n", 0), 0u);
  EXPECT_NE(user.find("Weak-point profile: Standard review (lapses 0, stability 3.0d, retrievability 1.00, last "
                      "rating none).\n\nFailing card —\nFront: What is ATP?\nBack: Energy currency\n"),
            std::string::npos)
      << user;
  EXPECT_NE(user.find("\nRetrieved cards from the same theme (the learner's knowledge graph):\n[Card #1]\nFront: "
                      "Where is ATP made?\nBack: Mitochondria\n\n"),
            std::string::npos)
      << user;
  // Stability exactly 7.0 is not short-retention.
  EXPECT_NE(user.find("\nTheme statistics:\nTheme: Cell. 1 related cards; avg stability 7.0 days; 0 with past "
                      "lapses; 0 short-retention (<7d); 0 leeches.\n"),
            std::string::npos)
      << user;
}

TEST_F(AiKnowledgeOperationsTest, WithoutTagsOrSharersTheWholeDeckTeachesAndAloneThereIsNoSiblingBlock) {
  struct Case {
    const char* card;
    std::vector<std::string> siblings;
    const char* theme_line;
  };
  // For c4 the others give (3.0 + 7.0 + 6.99) / 3 = 5.66, shown as 5.7, with c1 and c3 under seven
  // days. For c3 it is (3.0 + 7.0 + 10.0) / 3 = 6.67, shown as 6.7, with only c1 under. c3 keeps
  // its own tag as the theme although the cards come from the whole deck.
  const Case cases[] = {
      {"c4",
       {"c1", "c2", "c3"},
       "Theme: (untagged). 3 related cards; avg stability 5.7 days; 1 with past lapses; "
       "2 short-retention (<7d); 1 leeches."},
      {"c3",
       {"c1", "c2", "c4"},
       "Theme: Other. 3 related cards; avg stability 6.7 days; 0 with past lapses; "
       "1 short-retention (<7d); 0 leeches."},
      {"solo", {}, "Theme: (untagged). No related cards in this theme yet."},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.card);
    auto result = explain(c.card);
    ASSERT_TRUE(result.has_value()) << result.error().message();
    EXPECT_EQ(result->sibling_card_ids, c.siblings);
    EXPECT_EQ(result->sibling_count, static_cast<std::int32_t>(c.siblings.size()));
    // Each case sends exactly one request, so the case's index is also the request's.
    const std::string user = user_text(i);
    EXPECT_NE(user.find(c.theme_line), std::string::npos) << user;
    // Compares two truths: the block is missing exactly when there are no siblings. An empty
    // heading would otherwise invite the model to refer to cards that are not there.
    EXPECT_EQ(user.find("Retrieved cards") == std::string::npos, c.siblings.empty());
  }
}

TEST_F(AiKnowledgeOperationsTest, ARepeatIsAnsweredFromTheCacheUnderEitherModelName) {
  // The answer names a dated model, while the request goes by the shorter name. Storing it under
  // both gives the two cache rows checked below and lets the repeat find it.
  server_.enqueue(ScriptedReply::json(200, gateway_reply("Cached lesson.", "gpt-4o-mini-2024-07-18")));
  auto first = db_->explain_card_knowledge_graph("c2", "local", gateway(), kAiTestNow).await();
  ASSERT_TRUE(first.has_value()) << first.error().message();
  EXPECT_EQ(first->est_usd_cents, 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 2);
  auto again = db_->explain_card_knowledge_graph("c2", "local", gateway(), kAiTestNow).await();
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(again->text, "Cached lesson.");
  // A cached lesson costs nothing, but the sibling ids still come with it, the same as the first
  // time.
  EXPECT_EQ(again->est_usd_cents, 0);
  EXPECT_EQ(again->sibling_card_ids, first->sibling_card_ids);
  EXPECT_EQ(server_.request_count(), 1u);
}

// Nothing is queued: ownership is checked before the cache or the model could matter, and the
// error is the one for a card that does not exist.
TEST_F(AiKnowledgeOperationsTest, AnotherUsersCardIsNotFoundAndNothingIsAsked) {
  auto result = db_->explain_card_knowledge_graph("x1", "local", gateway(), kAiTestNow).await();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind(), FfiError::Kind::NotFound);
  EXPECT_EQ(server_.request_count(), 0u);
}

TEST_F(AiKnowledgeOperationsTest, TheFirstPictureThatLoadsGoesAlongAndLocalWebAddressesNeverLoad) {
  std::filesystem::create_directories(db_->media_dir());
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // explanation reads it. The blank in the name has to be matched by the %20 in the card's
  // address.
  std::ofstream(std::filesystem::path(db_->media_dir()) / "cell diagram.png", std::ios::binary) << "PNG";
  // The web picture points at the gateway stand-in on this machine: refused
  // without a request, so the media file is the first that loads.
  exec("UPDATE cards SET front_content = 'Name it <img src=\"https://127.0.0.1:" + std::to_string(server_.port()) +
       "/steal.png\">', back_content = '![d](/media/cell%20diagram.png)' WHERE id = 'c1'");
  auto result = explain("c1");
  ASSERT_TRUE(result.has_value()) << result.error().message();
  ASSERT_EQ(server_.request_count(), 1u);
  // "UE5H" is base64 for the three bytes "PNG". The single request counted above is the model call
  // itself, so the web address was not fetched.
  EXPECT_EQ(request(0)["messages"].back()["images"], json::array({"data:image/png;base64,UE5H"}));
  // Reading a missing key with [] on this json yields null, so both a missing and an empty list
  // are accepted for the system message.
  EXPECT_TRUE(request(0)["messages"][0]["images"].is_null() || request(0)["messages"][0]["images"].empty());
}

// ---- the knowledge index ----

std::string labels_for(const std::vector<std::string>& ids) {
  // Starts as an object, so an empty list of ids gives {} and not null. All cards get the same
  // topic and question type.
  json labels = json::object();
  for (const auto& id : ids) labels[id] = {{"topic", "Biology::Energy"}, {"question_type", "recall"}};
  return json{{"labels", labels}}.dump();
}

// A failure that may pass: a step tries again after it, up to three attempts in all, unlike the
// 402 of a used-up budget.
ScriptedReply unavailable() { return ScriptedReply::json(503, R"({"error":"busy"})"); }

TEST_F(AiKnowledgeOperationsTest, AStepLabelsItsBatchAfterPassingFailuresAndHaltsWhenTheyPersist) {
  const std::optional<std::string> scope = "d1";
  // Three failures use up all the attempts of one step.
  for (int i = 0; i < 3; ++i) server_.enqueue(unavailable());
  const auto started = std::chrono::steady_clock::now();
  auto halted = db_->kb_index_run_step("local", scope, gateway()).await();
  ASSERT_TRUE(halted.has_value()) << halted.error().message();
  // A lower bound only: the step has to pause between its attempts, and a slow machine can only
  // make it longer.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(750));
  // A halt is a normal result, not an error: 0 cards labelled, 4 still to do in the deck, and the
  // reason. Nothing is lost, and the next step starts on the same cards.
  EXPECT_EQ(*halted, (FfiKbIndexStepResult{0, 4, "transient"}));

  // Two failures and then an answer, so the third and last attempt succeeds. The attempts are
  // counted afresh for each step.
  server_.enqueue(unavailable());
  server_.enqueue(unavailable());
  // Labels for cards outside the batch are ignored.
  server_.enqueue(ScriptedReply::json(200, gateway_reply(labels_for({"c1", "c2", "x1", "solo"}), "claude-haiku-4-5")));
  auto step = db_->kb_index_run_step("local", scope, gateway()).await();
  ASSERT_TRUE(step.has_value()) << step.error().message();
  // The answer has four labels, but x1 and 'solo' are outside deck d1, so 2 cards are labelled and
  // 2 of the 4 remain. No reason is given, since the step did not halt.
  EXPECT_EQ(*step, (FfiKbIndexStepResult{2, 2, std::nullopt}));
  EXPECT_EQ(server_.request_count(), 6u);
  // Index 5 is the sixth request, after three in each step: the one that was answered.
  const auto body = request(5);
  EXPECT_EQ(body["intent"], "kb_index");
  EXPECT_EQ(body["model"], "claude-haiku-4-5");
  EXPECT_EQ(body["json_mode"], true);
  EXPECT_EQ(count("SELECT COUNT(*) FROM card_index WHERE topic IS NOT NULL"), 2);
}

TEST_F(AiKnowledgeOperationsTest, TheBudgetRefusalHaltsAtOnceWithoutRetryingOrLabelling) {
  server_.enqueue(ScriptedReply::json(402, R"({"error":"daily budget used"})"));
  // Were the refusal retried, this answer would label cards.
  server_.enqueue(ScriptedReply::json(200, gateway_reply(labels_for({"c1", "c2"}), "m")));
  auto halted = db_->kb_index_run_step("local", std::optional<std::string>("d1"), gateway()).await();
  ASSERT_TRUE(halted.has_value()) << halted.error().message();
  // The reason is "budget" and not "transient", so a caller can tell waiting a moment from waiting
  // for a new allowance.
  EXPECT_EQ(*halted, (FfiKbIndexStepResult{0, 4, "budget"}));
  EXPECT_EQ(server_.request_count(), 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM card_index WHERE topic IS NOT NULL"), 0);
}

TEST_F(AiKnowledgeOperationsTest, ARunStopsAtAnUnreadableAnswerOrAHaltAndAnEditIsLabelledAgain) {
  // Without a deck the run covers all five cards of the user. The first step labels two, and the
  // second gets prose and ends the run. The run itself still succeeds, so progress has to be read
  // from the status.
  server_.enqueue(ScriptedReply::json(200, gateway_reply(labels_for({"c1", "c2"}), "m")));
  server_.enqueue(ScriptedReply::json(200, gateway_reply("I would rather chat.", "m")));
  ASSERT_TRUE(db_->kb_index_run("local", std::nullopt, gateway()).await().has_value());
  EXPECT_EQ(server_.request_count(), 2u);
  // Two of five cards are labelled. The last field is true here and again after the edit, and
  // false once all five are done.
  EXPECT_EQ(*db_->kb_index_status("local"), (FfiKbIndexStatus{2, 5, true}));

  // The run picks up where the last one stopped and sends only what is still unlabelled.
  server_.enqueue(ScriptedReply::json(200, gateway_reply(labels_for({"c3", "c4", "solo"}), "m")));
  ASSERT_TRUE(db_->kb_index_run("local", std::nullopt, gateway()).await().has_value());
  // The second step found nothing left and asked nothing.
  EXPECT_EQ(server_.request_count(), 3u);
  EXPECT_EQ(*db_->kb_index_status("local"), (FfiKbIndexStatus{5, 5, false}));

  // A changed back makes the stored label of c2 stale, so it no longer counts: 5 becomes 4 until
  // the card is labelled again.
  exec("UPDATE cards SET back_content = 'Chloroplasts too' WHERE id = 'c2'");
  // The run uses up the three attempts of its first step and stops there, which brings the count
  // from 3 to 6 requests.
  for (int i = 0; i < 3; ++i) server_.enqueue(unavailable());
  ASSERT_TRUE(db_->kb_index_run("local", std::nullopt, gateway()).await().has_value());
  EXPECT_EQ(server_.request_count(), 6u);
  EXPECT_EQ(*db_->kb_index_status("local"), (FfiKbIndexStatus{4, 5, true}));
}

// A learner without an account labels through the local model server.
TEST_F(AiKnowledgeOperationsTest, ALocalModelServerLabelsTheIndex) {
  // The key is empty and the step still runs: the refusal for a missing key belongs to the cloud
  // gateway, not to this provider.
  const FfiAiProviderConfig local{"ollama", server_.base_url(), "", "llama3"};
  server_.enqueue(ScriptedReply::json(200, travik::testing::ollama_reply(labels_for({"c1", "c2"}), "llama3", "stop")));
  auto step = db_->kb_index_run_step("local", std::optional<std::string>("d1"), local).await();
  ASSERT_TRUE(step.has_value()) << step.error().message();
  EXPECT_EQ(*step, (FfiKbIndexStepResult{2, 2, std::nullopt}));
  ASSERT_EQ(server_.request_count(), 1u);
  EXPECT_EQ(server_.last_request().target, "/api/chat");
  const auto body = request(0);
  EXPECT_EQ(body["model"], "llama3");
  // This server is asked for JSON through "format", where the gateway gets "json_mode". The labels
  // are read and stored in the same way.
  EXPECT_EQ(body["format"], "json");
  EXPECT_EQ(count("SELECT COUNT(*) FROM card_index WHERE topic = 'Biology::Energy'"), 2);
}

// c1 to c3 get labels and c4 is left out of the answer, so the reads below also show that an
// unlabelled card adds no topic.
TEST_F(AiKnowledgeOperationsTest, TheIndexIsReadByTopicTypeFilterAndFormula) {
  server_.enqueue(
      ScriptedReply::json(200, gateway_reply(json{{"labels",
                                                   {{"c1", {{"topic", "Energy"}, {"question_type", "recall"}}},
                                                    {"c2", {{"topic", "Energy"}, {"question_type", "definition"}}},
                                                    {"c3", {{"topic", "Misc"}, {"question_type", "recall"}}}}}}
                                                 .dump(),
                                             "m")));
  ASSERT_TRUE(db_->kb_index_run_step("local", "d1", gateway()).await().has_value());
  auto topics = db_->get_topic_insights("local", "d1");
  ASSERT_TRUE(topics.has_value());
  ASSERT_EQ(topics->size(), 2u);
  EXPECT_EQ((*topics)[0].topic, "Energy");
  EXPECT_EQ((*topics)[0].card_count, 2);
  EXPECT_EQ((*topics)[1].weak_count, 1);  // c3 is a leech
  // Without a deck the reading covers all decks of the user. "recall" counts c1 and c3, across two
  // topics.
  auto types = db_->get_question_type_insights("local", std::nullopt);
  ASSERT_TRUE(types.has_value());
  EXPECT_EQ((*types)[0].question_type, "recall");
  EXPECT_EQ((*types)[0].card_count, 2);

  auto energy = db_->search_card_ids_by_index("local", std::nullopt, "Energy", std::nullopt, std::nullopt, false);
  ASSERT_TRUE(energy.has_value());
  // Sorted first, so the test does not depend on the order of the search result.
  std::sort(energy->begin(), energy->end());
  EXPECT_EQ(*energy, (std::vector<std::string>{"c1", "c2"}));
  // The last argument narrows the search: with true, the same topic yields neither of its two
  // cards.
  EXPECT_TRUE(
      db_->search_card_ids_by_index("local", std::nullopt, "Energy", std::nullopt, std::nullopt, true)->empty());
  // The user 'other' has a card, but it was never labelled, and the labels of 'local' must not
  // show up here.
  EXPECT_TRUE(
      db_->search_card_ids_by_index("other", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false)->empty());
  EXPECT_TRUE(db_->get_hard_formula_cards("local", std::nullopt, 0)->empty());
}

}  // namespace
}  // namespace travik::facade
