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
#include "core/ai/card_prompts.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::features::generate {
namespace {

using travik::testing::LlmTestServer;
using travik::testing::ollama_reply;
using travik::testing::ScriptedReply;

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
          return app::ai_config::local_config(settings_file, QString::fromStdString(server_.base_url()), "llama3");
        },
        settings_file);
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

}  // namespace
}  // namespace travik::features::generate
