// Cards on a typed topic, written by a model straight into the deck.
#include "app/features/generate/topic_cards_view_model.h"

#include <gtest/gtest.h>

#include "app/shell/app_notifications.h"
#include "tests/app/features/generate/generate_fixture.h"

namespace travik::features::generate {
namespace {

using namespace test;

class TopicCardsTest : public GenerateScreenTest {
 protected:
  void run(const QString& topic) {
    model_.topic_cards()->set_local_ai_topic(topic);
    model_.topic_cards()->generateTopicCards();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.topic_cards()->is_local_ai_generating(); }, 5000));
    ASSERT_TRUE(settle());
  }
};

TEST_F(TopicCardsTest, ThisMachinesModelWritesCardsStraightIntoTheDeck) {
  load();
  core_->local_reply = kThreeCards;
  model_.topic_cards()->set_local_ai_topic("  Cell biology\n");
  model_.topic_cards()->generateTopicCards();
  EXPECT_TRUE(model_.topic_cards()->is_local_ai_generating());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.topic_cards()->is_local_ai_generating(); }, 5000));
  ASSERT_TRUE(settle());
  ASSERT_EQ(core_->local_prompts.size(), 1u);
  EXPECT_NE(core_->local_prompts[0].find("for the topic: Cell biology\n\n"), std::string::npos);
  EXPECT_TRUE(core_->routed.empty());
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

TEST_F(TopicCardsTest, TheRouteOfTheNextCallAnswersOnlyWhenItIsAnotherOne) {
  load();
  core_->local_answers = false;
  core_->route_reply = "Q: What is DNA?\nA: Genetic material";
  core_->route = {"gateway", "https://backend.example/functions/v1/ai-gateway", "token", ""};
  run("DNA");
  ASSERT_EQ(core_->routed.size(), 1u);
  EXPECT_EQ(core_->routed[0].provider, "gateway");
  EXPECT_EQ(core_->routed[0].prompt, core_->local_prompts[0]);
  EXPECT_EQ(core_->drafted_cards, std::vector<std::string>{"d1|local|What is DNA?|Genetic material|basic"});

  // Signed out, the route is this machine's model again: asked once only.
  core_->route = core_->local_config();
  core_->drafted_cards.clear();
  run("DNA");
  EXPECT_EQ(core_->routed.size(), 1u);
  EXPECT_EQ(model_.error(), "Card generation failed: Foundation Models unavailable: no model installed");
  EXPECT_EQ(model_.topic_cards()->local_ai_topic(), "DNA");

  core_->route = {"gateway", "https://backend.example/functions/v1/ai-gateway", "token", ""};
  core_->route_error = "Gateway error 503 Service Unavailable: busy";
  run("DNA");
  EXPECT_EQ(model_.error(), "Card generation failed: Gateway error 503 Service Unavailable: busy");
  EXPECT_TRUE(core_->drafted_cards.empty());
}

// A failed model call as the facade reports it: the learner reads its
// cause, never a database error; a real database failure keeps its words.
TEST_F(TopicCardsTest, AFailedModelCallSaysWhatWentWrong) {
  load();
  core_->local_answers = false;
  core_->route = {"gateway", "https://backend.example/functions/v1/ai-gateway", "token", ""};
  const struct {
    QString failure;
    QString shown;
  } cases[] = {
      {"Database error: AI provider: Gateway error 500 Internal Server Error: boom",
       "The AI server answered with an error (500). Try again in a moment."},
      {"Database error: AI provider: Gateway network error: The AI server stopped in the middle of its answer. Try "
       "again. (Connection reset)",
       "The AI server stopped in the middle of its answer. Try again."},
      {"Database error: database is locked", "Card generation failed: Database error: database is locked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.toStdString());
    core_->route_error = c.failure;
    run("DNA");
    EXPECT_EQ(model_.error().toStdString(), c.shown.toStdString());
    EXPECT_EQ(model_.topic_cards()->local_ai_topic(), "DNA");
  }
}

TEST_F(TopicCardsTest, AnAnswerWithoutCardsOrAFailedCardKeepsTheTopic) {
  load();
  core_->local_reply = "I'd rather talk about something else.";
  run("Photosynthesis");
  EXPECT_EQ(model_.error(), "No usable cards in the model's answer. Try again or rephrase the topic.");
  EXPECT_EQ(model_.topic_cards()->local_ai_topic(), "Photosynthesis");
  EXPECT_EQ(model_.topic_cards()->local_ai_cards_added(), 0);
  EXPECT_EQ(model_.success_message(), "");

  core_->local_reply = kThreeCards;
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
  EXPECT_TRUE(core_->local_prompts.empty());
}

}  // namespace
}  // namespace travik::features::generate
