// Cards on a typed topic, written by a model straight into the deck.
#include "app/features/generate/topic_cards_view_model.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "app/features/generate/facade_generation_core.h"
#include "app/shell/ai/ai_config.h"
#include "app/shell/app_notifications.h"
#include "app/shell/travik_logger.h"
#include "tests/app/features/generate/generate_fixture.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::features::generate {
namespace {

using namespace test;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

const facade::FfiAiProviderConfig kGateway{"gateway", "https://backend.example/functions/v1/ai-gateway", "token", ""};

class TopicCardsTest : public GenerateScreenTest {
 protected:
  void run(const QString& topic) {
    model_.topic_cards()->set_local_ai_topic(topic);
    model_.topic_cards()->generateTopicCards();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.topic_cards()->is_local_ai_generating(); }, 5000));
    ASSERT_TRUE(settle());
  }
};

TEST_F(TopicCardsTest, TheRouteOfTheNextCallWritesCardsStraightIntoTheDeck) {
  load();
  core_->route = kGateway;
  core_->route_reply = kThreeCards;
  model_.topic_cards()->set_local_ai_topic("  Cell biology\n");
  model_.topic_cards()->generateTopicCards();
  EXPECT_TRUE(model_.topic_cards()->is_local_ai_generating());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.topic_cards()->is_local_ai_generating(); }, 5000));
  ASSERT_TRUE(settle());
  ASSERT_EQ(core_->routed.size(), 1u);
  EXPECT_EQ(core_->routed[0].provider, "gateway");
  EXPECT_EQ(core_->routed[0].user, "local");
  EXPECT_NE(core_->routed[0].prompt.find("for the topic: Cell biology\n\n"), std::string::npos);
  EXPECT_TRUE(core_->offline_checks.empty());
  EXPECT_EQ(core_->drafted_cards, (std::vector<std::string>{
                                      "d1|local|What makes ATP?|Mitochondria|basic",
                                      "d1|local|The {{c1::nucleus}} holds DNA||cloze",
                                      "d1|local|Which is an organelle?\n(A) Ribosome\n(B) Atom|(A) Ribosome|mcq",
                                  }));
  EXPECT_EQ(model_.topic_cards()->local_ai_cards_added(), 3);
  EXPECT_EQ(model_.topic_cards()->local_ai_topic(), "");
  EXPECT_EQ(model_.error(), "");
  EXPECT_EQ(model_.success_message(), "Added 3 cards to Biology");
  EXPECT_TRUE(core_->inbox.empty());
  EXPECT_EQ(announced_, QStringList{app::notification_name::cardMutated});
}

// A failed model call as the facade reports it: the learner reads its
// cause, never a database error; a real database failure keeps its words.
// The route is asked once: no other one is tried behind it.
TEST_F(TopicCardsTest, AFailedModelCallSaysWhatWentWrong) {
  load();
  const struct {
    facade::FfiAiProviderConfig route;
    QString failure;
    QString shown;
  } cases[] = {
      {kGateway, "Database error: AI provider: Gateway error 500 Internal Server Error: boom",
       "The AI server answered with an error (500). Try again in a moment."},
      {kGateway,
       "Database error: AI provider: Gateway network error: The AI server stopped in the middle of its answer. Try "
       "again. (Connection reset)",
       "The AI server stopped in the middle of its answer. Try again."},
      {kGateway, "Database error: database is locked", "Card generation failed: Database error: database is locked"},
      {{"ollama", "http://127.0.0.1:1", "", "m"},
       "Gateway error 503 Service Unavailable: busy",
       "Card generation failed: Gateway error 503 Service Unavailable: busy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.toStdString());
    core_->route = c.route;
    core_->route_error = c.failure;
    const std::size_t asked = core_->routed.size();
    run("DNA");
    EXPECT_EQ(core_->routed.size(), asked + 1);
    EXPECT_EQ(model_.error().toStdString(), c.shown.toStdString());
    EXPECT_EQ(model_.topic_cards()->local_ai_topic(), "DNA");
  }
  EXPECT_TRUE(core_->drafted_cards.empty());
}

TEST_F(TopicCardsTest, AnAnswerWithoutCardsOrAFailedCardKeepsTheTopic) {
  load();
  core_->route_reply = "I'd rather talk about something else.";
  run("Photosynthesis");
  EXPECT_EQ(model_.error(), "No usable cards in the model's answer. Try again or rephrase the topic.");
  EXPECT_EQ(model_.topic_cards()->local_ai_topic(), "Photosynthesis");
  EXPECT_EQ(model_.topic_cards()->local_ai_cards_added(), 0);
  EXPECT_EQ(model_.success_message(), "");

  core_->route_reply = kThreeCards;
  core_->fail_drafted_at = 2;
  run("Photosynthesis");
  EXPECT_EQ(core_->drafted_cards.size(), 2u);  // the first two stay
  EXPECT_EQ(model_.error(), "Couldn't add cards: database is locked");
  EXPECT_EQ(model_.topic_cards()->local_ai_topic(), "Photosynthesis");
  EXPECT_EQ(model_.topic_cards()->local_ai_cards_added(), 0);
}

TEST_F(TopicCardsTest, NothingStartsWithoutATopicOrADeck) {
  struct Case {
    QString topic;
    bool deck;
    QString error;
  };
  for (const Case& c :
       {Case{" \n\t ", true, "Enter a topic to generate cards"}, Case{"Cells", false, "Select a deck first"}}) {
    load();
    if (!c.deck) model_.set_selected_deck_id("");
    model_.topic_cards()->set_local_ai_topic(c.topic);
    model_.topic_cards()->generateTopicCards();
    EXPECT_EQ(model_.error(), c.error);
    EXPECT_FALSE(model_.topic_cards()->is_local_ai_generating());
    ASSERT_TRUE(settle());
  }
  EXPECT_TRUE(core_->routed.empty());
}

// The screen as the application builds it: its services' facade, log and
// settings file, which points the signed-out learner's route at a local
// model server (a stand-in on 127.0.0.1).
class TopicCardsOverTheFacadeTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    app::test::ensure_qt_application();
    exec("INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology')");
    QSettings settings(settings_file_, QSettings::IniFormat);
    settings.setValue(app::kAiBaseUrlKey, QString::fromStdString(server_.base_url()));
    settings.setValue(app::kAiModelKey, "llama3");
    settings.sync();
    app::AppServices::Parts parts{.clock = app::AppClock::system()};
    parts.core = [db = db_] { return db; };
    parts.logger = &logger_;
    parts.settings_file = settings_file_;
    services_ = std::make_unique<app::AppServices>(std::move(parts));
    model_ = std::make_unique<GenerateViewModel>();
    model_->set_services(services_.get());
    model_->loadDecks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model_->busy() && !model_->available_decks().isEmpty(); }, 10'000));
    model_->set_selected_deck_id("d1");
  }
  void TearDown() override { model_.reset(); }
  void run(const QString& topic) {
    model_->topic_cards()->set_local_ai_topic(topic);
    model_->topic_cards()->generateTopicCards();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !model_->topic_cards()->is_local_ai_generating() && !model_->busy(); }, 30'000));
  }

  QString settings_file_ = QString::fromStdString(dir_.file("settings.ini"));
  LlmTestServer server_;
  app::TravikLogger logger_{app::AppClock::system()};
  std::unique_ptr<app::AppServices> services_;
  std::unique_ptr<GenerateViewModel> model_;
};

TEST_F(TopicCardsOverTheFacadeTest, TheSettingsModelServerIsAskedOnceAndAFailureIsLogged) {
  server_.enqueue(ScriptedReply::json(
      200, travik::testing::ollama_reply("TYPE: basic\nQ: What makes ATP?\nA: Mitochondria", "llama3", "stop")));
  run("Cells");
  EXPECT_EQ(model_->error(), "");
  ASSERT_EQ(server_.request_count(), 1u);
  EXPECT_EQ(server_.last_request().target, "/api/chat");
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE deck_id = 'd1' AND front_content = 'What makes ATP?'"), 1);
  EXPECT_TRUE(logger_.entries().empty());

  server_.enqueue(ScriptedReply::text(500, "model crashed"));
  run("Cells");
  EXPECT_EQ(server_.request_count(), 2u);
  EXPECT_FALSE(model_->error().isEmpty());
  EXPECT_EQ(model_->topic_cards()->local_ai_topic(), "Cells");
  ASSERT_EQ(logger_.entries().size(), 1u);
  const app::LogEntry& entry = logger_.entries().front();
  EXPECT_EQ(entry.level, app::LogLevel::error);
  EXPECT_EQ(entry.context, "TopicCardsViewModel::generateTopicCards");
  EXPECT_TRUE(entry.message.startsWith("Cards on a topic: the model call failed: ")) << entry.message.toStdString();
  EXPECT_TRUE(entry.message.contains("500")) << entry.message.toStdString();
}

// The model answered, but the deck refused its cards: the learner reads
// why, and the log holds it under the function that stores them.
TEST_F(TopicCardsOverTheFacadeTest, CardsTheDeckRefusesAreShownAndLogged) {
  exec("CREATE TRIGGER refuse_cards BEFORE INSERT ON cards BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  server_.enqueue(ScriptedReply::json(
      200, travik::testing::ollama_reply("TYPE: basic\nQ: What makes ATP?\nA: Mitochondria", "llama3", "stop")));
  run("Cells");
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 0);
  EXPECT_EQ(model_->error(), "Couldn't add cards: Database error: disk is full");
  EXPECT_EQ(model_->topic_cards()->local_ai_topic(), "Cells");
  ASSERT_EQ(logger_.entries().size(), 1u);
  const app::LogEntry& entry = logger_.entries().front();
  EXPECT_EQ(entry.level, app::LogLevel::error);
  EXPECT_EQ(entry.context, "TopicCardsViewModel::add_topic_cards");
  EXPECT_EQ(entry.message, "Couldn't add cards: Database error: disk is full");
}

// Drafting offline needs a route that answers without the internet and a
// model to draft with; the gateway is never asked.
TEST_F(TopicCardsOverTheFacadeTest, OnlyARunningLocalServerWithAModelAnswersOffline) {
  const std::string two_models = R"({"models":[{"name":"llama3:latest"},{"name":"phi3"}]})";
  const std::string no_models = R"({"models":[]})";
  struct Case {
    const char* name;
    facade::FfiAiProviderConfig route;
    std::vector<std::string> tags;  // the server's answers to the health check and the listing
    bool answers;
  } cases[] = {
      {"the gateway", {"gateway", server_.base_url(), "token", ""}, {}, false},
      {"a local server with models", {"ollama", server_.base_url(), "", "llama3"}, {two_models, two_models}, true},
      {"a local server without models", {"ollama", server_.base_url(), "", "llama3"}, {no_models, no_models}, false},
      {"no local server running", {"ollama", travik::testing::stopped_server_url(), "", "llama3"}, {}, false},
  };
  FacadeGenerationCore core([db = db_] { return db; }, [] { return facade::FfiAiProviderConfig{}; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = server_.request_count();
    for (const auto& tags : c.tags) server_.enqueue(ScriptedReply::json(200, tags));
    EXPECT_EQ(core.answers_offline(c.route), c.answers);
    EXPECT_EQ(server_.request_count(), before + c.tags.size());
  }
}

}  // namespace
}  // namespace travik::features::generate
