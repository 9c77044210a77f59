// Card generation from a stored source through the facade to a local model
// server (a stand-in on 127.0.0.1) that answers too much, too big or
// broken: what the staging list then holds, what the screen says, and what
// a fresh start finds in the inbox.
#include <gtest/gtest.h>

#include <QTest>
#include <QThreadPool>
#include <nlohmann/json.hpp>

#include "app/features/generate/facade_generation_core.h"
#include "app/features/generate/generate_view_model.h"
#include "app/features/generate/logic/generation_texts.h"
#include "app/shell/ai/ai_config.h"
#include "core/ai/ai_failure.h"
#include "core/ai/card_prompts.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::features::generate {
namespace {

using travik::testing::LlmTestServer;
using travik::testing::ollama_reply;
using travik::testing::ScriptedReply;
using travik::testing::stopped_server_url;

std::string cards_answer(std::size_t count, const std::string& side) {
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back({{"front", "Q" + std::to_string(i) + side}, {"back", "A" + side}, {"card_type", "basic"}});
  }
  return nlohmann::json{{"cards", list}}.dump();
}

class GenerationAnswersTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    app::test::ensure_qt_application();
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology');"
        "INSERT INTO ai_documents (id, user_id, filename, file_type, file_size, chunk_count) VALUES"
        " ('doc1', 'local', 'cells.txt', 'txt', 30, 1);"
        "INSERT INTO ai_chunks (id, document_id, chunk_index, content) VALUES"
        " ('k1', 'doc1', 0, 'Cells make ATP in mitochondria.');");
    const QString settings_file = QString::fromStdString(dir_.file("settings.ini"));
    auto core = std::make_shared<FacadeGenerationCore>(
        [this] { return db_; },
        [this, settings_file] {
          return app::ai_config::local_config(settings_file, QString::fromStdString(server_url_), "llama3");
        });
    model_ = std::make_unique<GenerateViewModel>(
        core, &pool_, [] {}, [](const QString&) {});
    model_->loadDocuments();
    model_->loadDecks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model_->busy() && model_->sources()->document_count() == 1; }, 10'000));
  }
  void TearDown() override {
    model_.reset();
    pool_.waitForDone();
  }

  // One job with the server's next answer; true when it ended.
  bool generate(const std::string& content) {
    server_.enqueue(ScriptedReply::json(200, ollama_reply(content, "llama3", "stop")));
    model_->jobs()->generateCards();
    return QTest::qWaitFor([&] { return !model_->jobs()->is_generating() && !model_->busy(); }, 60'000);
  }
  // The drafts a fresh start of the application finds.
  std::size_t drafts_after_restart() {
    auto reopened = facade::TravikDatabase::open(dir_.file("travik.db"), dir_.file("media"));
    EXPECT_TRUE(reopened.has_value());
    if (!reopened) return SIZE_MAX;
    auto inbox = (*reopened)->get_pending_cards("d1", "local").await();
    EXPECT_TRUE(inbox.has_value());
    return inbox ? inbox->size() : SIZE_MAX;
  }

  LlmTestServer server_;
  std::string server_url_ = server_.base_url();
  QThreadPool pool_;
  std::unique_ptr<GenerateViewModel> model_;
};

TEST_F(GenerationAnswersTest, TenThousandCardsKeepTheFirstOnesAndSaySo) {
  ASSERT_TRUE(generate(cards_answer(10'000, "")));
  ASSERT_EQ(model_->jobs()->generation_state(), "complete") << model_->jobs()->generation_failure().toStdString();
  EXPECT_EQ(model_->staging()->pending_count(), static_cast<int>(ai::kCardsKeptPerAnswer));
  // The rows reach the list a slice at a time.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return model_->staging()->staged_cards()->rowCount() == static_cast<int>(ai::kCardsKeptPerAnswer); },
      10'000));
  EXPECT_EQ(model_->jobs()->draft_note(), "Kept the first 100 of 10000 drafted cards.");
  EXPECT_EQ(drafts_after_restart(), ai::kCardsKeptPerAnswer);

  // An answer within the bound says nothing was left out.
  ASSERT_TRUE(generate(cards_answer(2, "")));
  EXPECT_EQ(model_->jobs()->draft_note(), "");
}

TEST_F(GenerationAnswersTest, MegabyteCardsAreCutBeforeTheyAreStoredOrListed) {
  // Three cards of 1.2 MB, within the answer's bound.
  ASSERT_TRUE(generate(cards_answer(3, std::string(600'000, 'x'))));
  ASSERT_EQ(model_->jobs()->generation_state(), "complete") << model_->jobs()->generation_failure().toStdString();
  ASSERT_EQ(model_->staging()->pending_count(), 3);
  for (const auto& card : model_->staging()->pending_records()) {
    EXPECT_LE(card.front_content.size(), ai::kCardFieldByteLimit + 3);
    EXPECT_LE(card.back_content.size(), ai::kCardFieldByteLimit + 3);
  }
  const auto* list = model_->staging()->staged_cards();
  const auto roles = list->roleNames();
  for (const char* line : {"frontLine", "backLine"}) {
    const QString text = list->data(list->index(0), roles.key(line)).toString();
    EXPECT_GT(text.size(), 100) << line;
    EXPECT_LE(static_cast<std::size_t>(text.size()), kStagedLineCodePoints) << line;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards WHERE length(CAST(front_content AS BLOB)) > " +
                  std::to_string(ai::kCardFieldByteLimit + 3)),
            0);
}

TEST_F(GenerationAnswersTest, AMalformedAnswerSaysItCouldNotBeReadAndTryAgainRuns) {
  ASSERT_TRUE(generate(R"({"cards":[{"front":"What makes ATP?","back":"Mito)"));
  EXPECT_EQ(model_->jobs()->generation_state(), "error");
  EXPECT_EQ(model_->jobs()->generation_failure(), ::travik::generate::kUnreadableAnswerText);
  EXPECT_EQ(model_->staging()->pending_count(), 0);
  EXPECT_EQ(drafts_after_restart(), 0u);

  // "Try Again" starts the same job afresh.
  ASSERT_TRUE(generate(cards_answer(1, "")));
  EXPECT_EQ(model_->jobs()->generation_state(), "complete");
  EXPECT_EQ(model_->staging()->pending_count(), 1);
  EXPECT_EQ(server_.request_count(), 2u);
}

// One unreadable card among good ones: the good ones are drafted and the
// note says how many were left out; a cut field has its note too.
TEST_F(GenerationAnswersTest, ReadableCardsStayAndTheNoteCountsTheRest) {
  nlohmann::json cards = nlohmann::json::parse(cards_answer(3, ""));
  cards["cards"].insert(cards["cards"].begin() + 1, nlohmann::json{{"front", 7}, {"back", "broken"}});
  ASSERT_TRUE(generate(cards.dump()));
  ASSERT_EQ(model_->jobs()->generation_state(), "complete") << model_->jobs()->generation_failure().toStdString();
  EXPECT_EQ(model_->staging()->pending_count(), 3);
  EXPECT_EQ(model_->jobs()->draft_note(), "1 card could not be read and was left out.");
  EXPECT_EQ(drafts_after_restart(), 3u);

  ASSERT_TRUE(generate(cards_answer(1, std::string(ai::kCardFieldByteLimit + 10, 'x'))));
  EXPECT_EQ(model_->jobs()->draft_note(), "Some card text was too long and was cut short.");

  // An answer past its bound says so, rather than that it could not be read.
  ASSERT_TRUE(generate(cards_answer(1, std::string(ai::kCardAnswerByteLimit, 'x'))));
  EXPECT_EQ(model_->jobs()->generation_failure(), ::travik::generate::kOverlongAnswerText);
}

// Cancel ends the model call at once: the server sees its client go within
// a short time of the click (generous for loaded machines), nothing is
// kept, and the next job runs alone.
TEST_F(GenerationAnswersTest, CancelClosesTheModelCallAtOnce) {
  ScriptedReply stalled = ScriptedReply::json(200, R"({"message":)");
  stalled.ending = ScriptedReply::Ending::Stall;
  server_.enqueue(stalled);
  model_->jobs()->generateCards();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.request_count() == 1; }, 10'000));
  const auto cancelled_at = std::chrono::steady_clock::now();
  model_->jobs()->cancelGeneration();
  const auto closed_at = server_.wait_for_client_close(std::chrono::seconds(5));
  ASSERT_TRUE(closed_at.has_value());
  EXPECT_LT(*closed_at - cancelled_at, std::chrono::milliseconds(200));
  EXPECT_EQ(model_->jobs()->generation_state(), "idle");

  ASSERT_TRUE(generate(cards_answer(2, "")));
  EXPECT_EQ(model_->jobs()->generation_state(), "complete");
  EXPECT_EQ(model_->staging()->pending_count(), 2);
  EXPECT_EQ(server_.request_count(), 2u);
  EXPECT_EQ(drafts_after_restart(), 2u);
}

// A failed job names its cause, not a connection that works.
TEST_F(GenerationAnswersTest, AFailedJobNamesItsCause) {
  const std::string answer = ollama_reply(cards_answer(3, ""), "llama3", "stop");
  ScriptedReply killed = ScriptedReply::json(200, "");
  killed.chunks = {answer.substr(0, answer.size() / 2)};
  killed.ending = ScriptedReply::Ending::Abort;
  ScriptedReply page = ScriptedReply::text(200, "<!doctype html><html><body>Router login</body></html>");
  page.content_type = "text/html";
  struct Case {
    const char* name;
    std::optional<ScriptedReply> reply;  // none: the server is not running
    ai::AiFailure cause;
  };
  const Case cases[] = {
      {"server not running", std::nullopt, ai::AiFailure::LocalServerNotRunning},
      {"killed mid-reply", killed, ai::AiFailure::CutOff},
      {"web page", page, ai::AiFailure::WebPage},
      {"model refused", ScriptedReply::json(404, R"({"error":"model \"llama3\" not found, try pulling it first"})"),
       ai::AiFailure::ModelRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_url_ = c.reply ? server_.base_url() : stopped_server_url();
    if (c.reply) server_.enqueue(*c.reply);
    model_->jobs()->generateCards();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model_->jobs()->is_generating() && !model_->busy(); }, 30'000));
    EXPECT_EQ(model_->jobs()->generation_state(), "error");
    EXPECT_EQ(model_->jobs()->generation_failure().toStdString(), ai::ai_failure_words(c.cause));
  }
  EXPECT_EQ(drafts_after_restart(), 0u);
}

}  // namespace
}  // namespace travik::features::generate
