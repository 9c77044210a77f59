// Card generation from processed documents against a local gateway and an
// OpenAI-compatible stand-in: what is refused before any paid call, the
// direct path's cache, the gateway's planning and drafting, the batch, and
// a PDF drafted into the inbox and approved into the deck.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/ai/card_prompts.h"
#include "core/ai/store/generation_source.h"
#include "core/facade/generation_worker.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/test_instants.h"

namespace travik::facade {
namespace {

using nlohmann::json;
using travik::testing::gateway_reply;
using travik::testing::LlmTestServer;
using travik::testing::openai_reply;
using travik::testing::ScriptedReply;

// Builds the text a model would answer with, not the HTTP body: callers wrap it in openai_reply or
// gateway_reply before queueing it. Each pair becomes one card of type "basic".
std::string cards_json(const std::vector<std::pair<std::string, std::string>>& cards) {
  // An explicit array, so that an empty input still dumps as [] and not as null.
  json list = json::array();
  for (const auto& [front, back] : cards) list.push_back({{"front", front}, {"back", back}, {"card_type", "basic"}});
  return json{{"cards", list}}.dump();
}

std::string plan_json(const std::vector<json>& units) { return json{{"units", units}}.dump(); }

// One concept of a plan. Card type and guidance are the same for each unit; a test varies only the
// concept and needs_image, which decides whether an image request follows that concept's draft.
json unit(const std::string& concept_name, bool needs_image = false) {
  return {
      {"concept", concept_name}, {"card_type", "basic"}, {"needs_image", needs_image}, {"gen_guidance", "Test it."}};
}

// The gateway's answer to an image request: the picture travels as base64 inside JSON, and the
// mime type is what the stored file's extension is checked against.
std::string image_reply(const std::string& base64, const std::string& mime) {
  return json{{"image_base64", base64},
              {"mime", mime},
              {"est_usd_cents", 2},
              {"provider", "deepinfra"},
              {"model", "black-forest-labs/FLUX-2-klein-9b"}}
      .dump();
}

// Each test gets its own fixture object, so the database seed, the scripted replies and the
// request count start afresh. A test queues replies in the order it expects calls, runs one facade
// operation, then checks the returned value, the stored rows and the requests the server recorded.
// A reply too many or too few therefore shows up as a wrong request count or a failed generation.
class AiGenerationOperationsTest : public travik::testing::FacadeTest {
 protected:
  // The base SetUp runs first, since the seed below is executed on what it prepares.
  void SetUp() override {
    FacadeTest::SetUp();
    // The seed covers one document for each outcome. 'doc1' has two chunks, 'doc2' one, 'empty'
    // none, and 'other-doc' belongs to another user. SQLite's printf('%.100004c', 'x') repeats the
    // letter 100004 times, which at four characters per estimated token gives 25001, one above the
    // 25000 budget. The first deck's name holds a real line break, which the gateway test expects
    // to find flattened in the prompt.
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Cell\nBiology'), ('theirs', 'other', 'T');"
        "INSERT INTO ai_documents (id, user_id, filename, file_type, file_size, chunk_count) VALUES"
        " ('doc1', 'local', 'atp.md', 'md', 40, 2), ('doc2', 'local', 'b.md', 'md', 5, 1),"
        " ('empty', 'local', 'e.md', 'md', 0, 0), ('huge', 'local', 'h.md', 'md', 100004, 1),"
        " ('other-doc', 'other', 'o.md', 'md', 5, 1);"
        "INSERT INTO ai_chunks (id, document_id, chunk_index, content) VALUES"
        " ('k1', 'doc1', 0, 'ATP is the energy currency. [Visual: fig1.png]'), ('k2', 'doc1', 1, 'Made in "
        "mitochondria.'),"
        " ('k3', 'doc2', 0, 'Other'), ('k4', 'huge', 0, printf('%.100004c', 'x')), ('k5', 'other-doc', 0, 'Secret');");
  }
  // The key is a parameter so that a test can pass an empty one, which is how a user who is not
  // signed in looks to the facade. The model name stays empty, unlike in openai().
  FfiAiProviderConfig gateway(std::string key = "jwt") const { return {"gateway", server_.base_url(), key, ""}; }
  FfiAiProviderConfig openai() const { return {"openai", server_.base_url(), "sk-test", "gpt-test"}; }
  // Parses the body of the i-th request in order of arrival. at() throws when fewer requests came,
  // so a missing call fails the test instead of reading past the end.
  json request(std::size_t i) const { return json::parse(server_.requests().at(i).body); }
  // Counts the drafts of all users and decks, so a row stored under the wrong owner would be
  // noticed too.
  int64_t drafts() { return count("SELECT COUNT(*) FROM ai_pending_cards"); }

  LlmTestServer server_;
};

// No reply is queued here. Every refusal has to come from checks made on the database and the
// configuration alone, and the request count at the end covers all seven attempts together.
TEST_F(AiGenerationOperationsTest, NothingToGenerateFromOrNoWhereToPutItIsRefusedBeforeAnyModelCall) {
  struct Case {
    const char* document;
    const char* deck;
    // Chooses the provider, so that refusals are seen on the gateway path as well as on the direct
    // one.
    bool gateway;
    FfiError::Kind kind;
    const char* fragment;
  };
  // Another user's document gives the same NotFound as one that does not exist, so the kind of
  // error does not reveal it. 'huge' does have text, but its single chunk is over the budget, the
  // joined source is empty, and it is refused with the same message as a document without chunks.
  const Case cases[] = {
      {"no-such-doc", "d1", true, FfiError::Kind::NotFound, "no-such-doc"},
      {"other-doc", "d1", false, FfiError::Kind::NotFound, "other-doc"},
      {"empty", "d1", true, FfiError::Kind::InvalidInput, "no text"},
      {"huge", "d1", false, FfiError::Kind::InvalidInput, "no text"},
      {"doc1", "theirs", true, FfiError::Kind::NotFound, "theirs"},
      {"doc1", "no-such-deck", false, FfiError::Kind::NotFound, "no-such-deck"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.document) + " / " + c.deck);
    auto result = db_->generate_cards_from_document(c.document, c.deck, "local", c.gateway ? gateway() : openai(),
                                                    FfiAiEffort::Balanced)
                      .await();
    // Asserted rather than expected, because error() may only be read when there is no value.
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), c.kind) << result.error().message();
    EXPECT_NE(result.error().message().find(c.fragment), std::string::npos) << result.error().message();
  }
  // Document and deck are both valid in this call, so the empty key is the one thing left to
  // refuse.
  auto unsigned_in = db_->generate_cards_from_document("doc1", "d1", "local", gateway(""), FfiAiEffort::Fast).await();
  ASSERT_FALSE(unsigned_in.has_value());
  EXPECT_EQ(unsigned_in.error().message(), "Sign in to use cloud AI");
  EXPECT_EQ(server_.request_count(), 0u);
  EXPECT_EQ(drafts(), 0);
}

// Calls the joining function directly, since the exact cut is hard to see through a whole
// generation.
TEST_F(AiGenerationOperationsTest, TheSourceTextStopsAtTheChunkThatWouldPassTheBudget) {
  // Estimates 10000, 20000, then 30000 > 25000: the third and fourth chunk stay out.
  const std::string big(40000, 'a');
  // Joining stops at the first chunk that does not fit; it does not skip it and go on. "tail"
  // would fit after the second chunk (20000 + 1), yet it is left out, so the source is an unbroken
  // beginning of the document.
  const std::vector<ai::AiChunk> chunks{
      {"1", "d", 0, big, 0}, {"2", "d", 1, big, 0}, {"3", "d", 2, big, 0}, {"4", "d", 3, "tail", 0}};
  EXPECT_EQ(ai::join_source_chunks(chunks), big + "\n\n" + big);
  // The same rule at the start: 100004 / 4 = 25001 is over the budget, so the result is empty even
  // though "y" alone would fit. Callers have to treat an empty result as nothing to generate from.
  const std::vector<ai::AiChunk> first_too_big{{"1", "d", 0, std::string(100004, 'x'), 0}, {"2", "d", 1, "y", 0}};
  EXPECT_EQ(ai::join_source_chunks(first_too_big), "");
}

// Follows one answer through cleaning, storing and caching, then asks again. Only one reply is
// queued, so the second generation can succeed only without a call.
TEST_F(AiGenerationOperationsTest, TheDirectPathDraftsCleanCardsAndAnswersARepeatFromTheCache) {
  // The first card carries a script link and a script element. The second names the picture by the
  // bare file name used in the chunk's [Visual: ...] marker, which has to be rewritten to a media
  // path.
  const std::string answer =
      cards_json({{R"html(<a href="javascript:alert(1)">ATP</a>?)html", "Energy <script>x()</script>"},
                  {R"html(Which organelle? <img src="fig1.png">)html", "Mitochondria"}});
  // The answer names a more precise model than the one asked for: it is
  // cached under both, so the repeat below finds it.
  server_.enqueue(ScriptedReply::json(200, openai_reply(answer, "gpt-test-0613", "stop")));
  auto first = db_->generate_cards_from_document("doc1", "d1", "local", openai(), FfiAiEffort::Thinking).await();
  ASSERT_TRUE(first.has_value()) << first.error().message();
  ASSERT_EQ(first->size(), 2u);
  // The checks look for what must be gone and not for an exact result, so they do not depend on
  // how the cleaned markup is spelled.
  EXPECT_EQ((*first)[0].front_content.find("javascript"), std::string::npos) << (*first)[0].front_content;
  EXPECT_EQ((*first)[0].back_content.find("script"), std::string::npos) << (*first)[0].back_content;
  // The document's own picture is served from the media folder.
  EXPECT_NE((*first)[1].front_content.find("/media/fig1.png"), std::string::npos) << (*first)[1].front_content;
  EXPECT_TRUE((*first)[0].selected);

  // Message 0 is the system prompt and message 1 the user's. The user message must hold both
  // chunks in chunk_index order with a blank line between them, the picture marker included.
  const auto body = request(0);
  const std::string system = body["messages"][0]["content"];
  const std::string user = body["messages"][1]["content"];
  EXPECT_NE(system.find("Generate an appropriate number of cards based on the content."), std::string::npos);
  EXPECT_NE(user.find("ATP is the energy currency. [Visual: fig1.png]\n\nMade in mitochondria."), std::string::npos);

  // The returned cards are the stored drafts themselves: same ids, same cleaned text. A caller can
  // therefore edit or delete a draft by the id it got from the generation.
  auto inbox = db_->get_pending_cards("d1", "local").await();
  ASSERT_TRUE(inbox.has_value());
  ASSERT_EQ(inbox->size(), 2u);
  EXPECT_EQ((*inbox)[0].id, (*first)[0].id);
  EXPECT_EQ((*inbox)[0].front_content, (*first)[0].front_content);
  EXPECT_EQ((*inbox)[0].document_id, "doc1");

  // The effort differs from the first call (Fast after Thinking) and the cache still answers, so
  // on this path the effort does not separate entries.
  auto again = db_->generate_cards_from_document("doc1", "d1", "local", openai(), FfiAiEffort::Fast).await();
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(server_.request_count(), 1u);
  // Two rows for one answer: one under "gpt-test", one under "gpt-test-0613".
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 2);
  ASSERT_EQ(again->size(), 2u);
  // A cache hit spares the call, not the drafting. The repeat costs 0 cents but stores two new
  // drafts with ids of their own, which makes 2 + 2 = 4 in the inbox.
  EXPECT_NE((*again)[0].id, (*first)[0].id);
  EXPECT_EQ((*again)[0].est_usd_cents, 0);
  EXPECT_EQ(drafts(), 4);
}

// An empty card list is a readable answer, so the generation succeeds with no cards, unlike the
// unreadable answers in the next test. Leaving it out of the cache lets a later attempt ask the
// model again.
TEST_F(AiGenerationOperationsTest, AnAnswerWithoutCardsDraftsNothingAndIsNotCached) {
  server_.enqueue(ScriptedReply::json(200, openai_reply(R"({"cards":[]})", "gpt-test", "stop")));
  auto cards = db_->generate_cards_from_document("doc1", "d1", "local", openai(), FfiAiEffort::Balanced).await();
  ASSERT_TRUE(cards.has_value()) << cards.error().message();
  EXPECT_TRUE(cards->empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 0);
  EXPECT_EQ(drafts(), 0);
}

// An answer that cannot be read as cards (prose, broken JSON, or longer
// than the answer's bound, which is not read to its end) fails as such, and
// leaves neither drafts nor a cache entry.
TEST_F(AiGenerationOperationsTest, AnUnreadableAnswerFailsAndLeavesNothing) {
  // Cut off in the middle of the second card. The first card is complete, but it is not rescued:
  // the answer counts as a whole or not at all.
  const std::string broken = R"({"cards":[{"front":"Q","back":"A","card_type":"basic"},{"front":"Q2","ba)";
  // The front alone is as long as the limit, so the JSON around it takes the answer over. It has
  // its own message, which tells an overlong answer from a malformed one.
  const std::string oversized = cards_json({{std::string(ai::kCardAnswerByteLimit, 'q'), "A"}});
  const std::pair<std::string, const char*> cases[] = {
      {"Sorry, no cards.", kUnreadableCardAnswer}, {broken, kUnreadableCardAnswer}, {oversized, kOverlongCardAnswer}};
  for (const auto& [content, expected] : cases) {
    SCOPED_TRACE(content.substr(0, 40));
    // All three cases use the same document, deck and model. Each one reaches the server only
    // because the failure before it left nothing in the cache.
    server_.enqueue(ScriptedReply::json(200, openai_reply(content, "gpt-test", "stop")));
    auto cards = db_->generate_cards_from_document("doc1", "d1", "local", openai(), FfiAiEffort::Balanced).await();
    ASSERT_FALSE(cards.has_value());
    EXPECT_NE(cards.error().message().find(expected), std::string::npos) << cards.error().message();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 0);
    EXPECT_EQ(drafts(), 0);
  }
}

// 10,000 cards in one answer: the first ones are kept, each field cut at its
// bound, and the returned cards say how many the answer held.
TEST_F(AiGenerationOperationsTest, OneAnswerKeepsItsFirstCardsWithBoundedFields) {
  std::vector<std::pair<std::string, std::string>> flood;
  for (int i = 0; i < 10'000; ++i) flood.emplace_back("Q" + std::to_string(i), "A");
  // One very long field in the first card, which is among those kept, so that the cut of a field
  // is exercised together with the cut of the list.
  flood[0].second = std::string(1'000'000, 'b');
  server_.enqueue(ScriptedReply::json(200, openai_reply(cards_json(flood), "gpt-test", "stop")));
  auto cards = db_->generate_cards_from_document("doc1", "d1", "local", openai(), FfiAiEffort::Balanced).await();
  ASSERT_TRUE(cards.has_value()) << cards.error().message();
  ASSERT_EQ(cards->size(), ai::kCardsKeptPerAnswer);
  // The count is taken from the whole answer, not from the cards kept, so a caller can tell that
  // some were dropped.
  EXPECT_EQ(cards->front().drafted_in_answer, 10'000u);
  // Fronts are numbered from Q0, so the last kept card must be the limit minus one. That shows the
  // list was cut at its end, with order preserved.
  EXPECT_EQ(cards->back().front_content, "Q" + std::to_string(ai::kCardsKeptPerAnswer - 1));
  EXPECT_EQ(drafts(), static_cast<int64_t>(ai::kCardsKeptPerAnswer));
  // CAST AS BLOB makes SQLite's length() count bytes; on text it would count characters. The check
  // grants three bytes beyond the field limit.
  EXPECT_LE(count("SELECT MAX(length(CAST(back_content AS BLOB))) FROM ai_pending_cards"),
            static_cast<int64_t>(ai::kCardFieldByteLimit + 3));
  // Nor is the answer kept whole in the cache: a repeat asks again.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 0);
}

TEST_F(AiGenerationOperationsTest, TheGatewayPlansThenDraftsEachConceptAndDrawsWantedDiagrams) {
  // Replies are used up in order, so this queue is also the expected order of calls: the plan, the
  // first draft, its diagram, the second draft, the third draft. A diagram is asked for right
  // after its own card, before the next concept.
  server_.enqueue(ScriptedReply::json(
      200, gateway_reply(plan_json({unit("Definition of ATP", true), unit("Broken"), unit("ATP site")}),
                         "claude-sonnet-4-6")));
  server_.enqueue(ScriptedReply::json(200, gateway_reply(cards_json({{"What is ATP?", "Energy"}}), "m")));
  server_.enqueue(ScriptedReply::json(200, image_reply("UklGRg==", "image/webp")));  // "RIFF"
  // The draft for "Broken" is refused with 400. That concept is dropped without a second try and
  // the others go on, so three concepts give two cards in five requests.
  server_.enqueue(ScriptedReply::json(400, R"({"error":"bad"})"));
  server_.enqueue(ScriptedReply::json(200, gateway_reply(cards_json({{"Where is ATP made?", "Mitochondria"}}), "m")));
  auto cards = db_->generate_cards_from_document("doc1", "d1", "local", gateway(), FfiAiEffort::Fast).await();
  ASSERT_TRUE(cards.has_value()) << cards.error().message();
  ASSERT_EQ(cards->size(), 2u);
  EXPECT_EQ((*cards)[0].est_usd_cents, 0);
  EXPECT_EQ((*cards)[1].front_content, "Where is ATP made?");

  // The diagram is a .webp file in the media folder, named from the card.
  const std::string back = (*cards)[0].back_content;
  const auto at = back.find("/media/");
  ASSERT_NE(at, std::string::npos) << back;
  // Skips the 7 characters of "/media/" and takes a name of 32 characters plus the 5 of ".webp".
  const std::string file = back.substr(at + 7, 32 + 5);
  EXPECT_EQ(file.substr(32), ".webp") << back;
  std::ifstream in(std::filesystem::path(db_->media_dir()) / file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "RIFF");

  // Asserted before the bodies are read by index. Index 0 is the plan, 1 the first draft and 2 its
  // image.
  ASSERT_EQ(server_.request_count(), 5u);
  EXPECT_EQ(request(0)["intent"], "card_orchestration");
  EXPECT_EQ(request(0)["temperature"], 0.3);
  EXPECT_EQ(request(1)["intent"], "cardgen");
  EXPECT_EQ(request(2)["kind"], "image");
  const std::string concept_text = request(1)["messages"][1]["content"];
  // The deck's name was stored as "Cell\nBiology". It has to arrive on one line, or the rest of
  // the name would stand in the prompt as a line of its own.
  EXPECT_NE(concept_text.find("Deck context: Cell Biology\n"), std::string::npos) << concept_text;
  EXPECT_EQ(drafts(), 2);
}

// Without a plan there is nothing to draft from, so the whole generation fails, whereas a single
// failed concept is only skipped. rfind with position 0 tests that the message begins with the
// prefix; the planner's own reason may follow it.
TEST_F(AiGenerationOperationsTest, AFailedPlanFailsTheGenerationAndStoresNothing) {
  server_.enqueue(ScriptedReply::json(200, gateway_reply("no plan today", "claude-sonnet-4-6")));
  auto result = db_->generate_cards_from_document("doc1", "d1", "local", gateway(), FfiAiEffort::Fast).await();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message().rfind("AI generation: planner produced no usable plan: ", 0), 0u)
      << result.error().message();
  EXPECT_EQ(drafts(), 0);
}

TEST_F(AiGenerationOperationsTest, ABatchChecksItsArgumentsFirstThenStopsAtTheFirstFailingSource) {
  struct Case {
    const char* deck;
    std::vector<std::string> sources;
    const char* message;
  };
  // The first case breaks both rules and reports the deck, which fixes the order of the checks.
  // The third has a valid source before the empty one and is still refused whole, before doc1 is
  // drafted.
  const Case cases[] = {{"", {}, "deck_id cannot be empty"},
                        {"d1", {}, "sources cannot be empty or contain empty values"},
                        {"d1", {"doc1", ""}, "sources cannot be empty or contain empty values"}};
  for (const auto& c : cases) {
    auto result = db_->generate_cards_batch("local", c.sources, c.deck, openai(), FfiAiEffort::Fast).await();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message(), c.message);
  }
  EXPECT_EQ(server_.request_count(), 0u);

  // One reply is enough: doc1 uses it, the second source fails on lookup, and doc2 is never
  // reached.
  server_.enqueue(ScriptedReply::json(200, openai_reply(cards_json({{"Q1", "A1"}, {"Q2", "A2"}}), "gpt-test", "stop")));
  auto failed =
      db_->generate_cards_batch("local", {"doc1", "no-such-doc", "doc2"}, "d1", openai(), FfiAiEffort::Fast).await();
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind(), FfiError::Kind::NotFound);
  // What was drafted before the failure stays. A batch is not one transaction, so a caller that
  // gets an error may still find new drafts in the inbox.
  EXPECT_EQ(drafts(), 2);
  EXPECT_EQ(server_.request_count(), 1u);

  // doc1 again comes from the cache; the same source twice is drafted twice.
  server_.enqueue(ScriptedReply::json(200, openai_reply(cards_json({{"Other", "B"}}), "gpt-test", "stop")));
  auto batch = db_->generate_cards_batch("local", {"doc1", "doc2", "doc1"}, "d1", openai(), FfiAiEffort::Fast).await();
  ASSERT_TRUE(batch.has_value()) << batch.error().message();
  // Outcomes are listed per position, not merged per document: 2 + 1 + 2 = 5. With the two drafts
  // left by the failed batch, the inbox holds 7.
  const std::vector<FfiSourceGenOutcome> expected{{"doc1", 2}, {"doc2", 1}, {"doc1", 2}};
  EXPECT_EQ(batch->per_source, expected);
  EXPECT_EQ(batch->total, 5u);
  EXPECT_EQ(drafts(), 7);
}

// The whole route in one test: the file is processed into a document, the gateway plans and drafts
// from it, one draft is deselected, and approval turns the rest into cards.
TEST_F(AiGenerationOperationsTest, APdfBecomesDraftsInTheInboxAndThenCardsOfTheDeck) {
  std::ifstream in(travik::testing::fixtures_dir() / "docs" / "simple1.pdf", std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), {});
  // A stream on a missing file yields an empty string without any error, so this stops the test
  // before it blames the document processing.
  ASSERT_FALSE(pdf.empty());
  auto document = db_->process_document("local", "simple1.pdf", "pdf", pdf).await();
  ASSERT_TRUE(document.has_value()) << document.error().message();

  server_.enqueue(ScriptedReply::json(200, gateway_reply(plan_json({unit("First idea"), unit("Second idea")}), "p")));
  server_.enqueue(ScriptedReply::json(200, gateway_reply(cards_json({{"Q one", "A one"}}), "m")));
  server_.enqueue(ScriptedReply::json(200, gateway_reply(cards_json({{"Q two", "A two"}}), "m")));
  auto drafted =
      db_->generate_cards_from_document(document->id, "d1", "local", gateway(), FfiAiEffort::Balanced).await();
  ASSERT_TRUE(drafted.has_value()) << drafted.error().message();
  ASSERT_EQ(drafted->size(), 2u);
  // The planner read the PDF's text.
  const std::string planned = request(0)["messages"][1]["content"];
  EXPECT_NE(planned.find("Document to plan flashcards from"), std::string::npos);

  // Deselects the second draft and leaves its text alone. Approval then creates one card, but it
  // empties the inbox of both: a deselected draft is dropped, not kept for later.
  ASSERT_TRUE(db_->update_pending_card((*drafted)[1].id, "local", "Q two", "A two", false).await().has_value());
  auto approved = db_->approve_pending_cards("d1", "local").await();
  ASSERT_TRUE(approved.has_value()) << approved.error().message();
  EXPECT_EQ(*approved, 1);
  EXPECT_EQ(text("SELECT front_content || '|' || due_date FROM cards WHERE deck_id = 'd1'"),
            "Q one|" + testing::utc_date_today());
  // Each underscore in LIKE matches exactly one character, so this checks the shape of the
  // timestamp: UTC with milliseconds and a closing Z.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE created_at LIKE '____-__-__T__:__:__.___Z'"), 1);
  EXPECT_EQ(drafts(), 0);
}

}  // namespace
}  // namespace travik::facade

namespace travik::facade {
namespace {

// Cancel closes the model call under way at once: the server sees its
// client go within a short time of the cancel (generous for loaded
// machines), nothing is stored, and a generation started next runs alone.
TEST_F(AiGenerationOperationsTest, CancelClosesTheModelCallAtOnceAndStoresNothing) {
  // The server sends the start of a JSON body and then holds the connection open, so without a
  // cancel the client would stay waiting in the middle of an answer.
  ScriptedReply stalled = ScriptedReply::json(200, R"({"choices":)");
  stalled.ending = ScriptedReply::Ending::Stall;
  server_.enqueue(stalled);
  FfiResult<std::vector<FfiGeneratedCard>> outcome = std::vector<FfiGeneratedCard>{};
  // await() blocks until the generation ends, so it runs on a second thread while this one
  // cancels. The outcome is written there and read here only after join().
  std::thread running([&] {
    outcome =
        db_->generate_cards_from_document("doc1", "d1", "local", openai(), FfiAiEffort::Balanced, "job-1").await();
  });
  while (server_.request_count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Taken after the request has reached the server, so the cancel meets a call in flight, and
  // before the cancel itself, so the time it takes counts too.
  const auto cancelled_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(db_->cancel_generation("job-1").await().has_value());
  // Waits far longer than the 200 ms allowed below, so a slow close is reported as slow and not as
  // missing.
  const auto closed_at = server_.wait_for_client_close(std::chrono::seconds(5));
  // Joined before the outcome is examined: join() makes the other thread's write visible here, and
  // a std::thread destroyed while still joinable ends the process.
  running.join();
  ASSERT_TRUE(closed_at.has_value());
  EXPECT_LT(*closed_at - cancelled_at, std::chrono::milliseconds(200));
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message(), kGenerationCancelled);
  EXPECT_EQ(drafts(), 0);

  server_.enqueue(ScriptedReply::json(200, openai_reply(cards_json({{"Q", "A"}}), "gpt-test", "stop")));
  auto next =
      db_->generate_cards_from_document("doc2", "d1", "local", openai(), FfiAiEffort::Balanced, "job-2").await();
  ASSERT_TRUE(next.has_value()) << next.error().message();
  EXPECT_EQ(next->size(), 1u);
  EXPECT_EQ(server_.request_count(), 2u);

  // A cancel that comes first stops the generation before any call.
  ASSERT_TRUE(db_->cancel_generation("job-3").await().has_value());
  auto early =
      db_->generate_cards_batch("local", {"doc1", "doc2"}, "d1", openai(), FfiAiEffort::Balanced, "job-3").await();
  ASSERT_FALSE(early.has_value());
  EXPECT_EQ(server_.request_count(), 2u);
}

}  // namespace
}  // namespace travik::facade
