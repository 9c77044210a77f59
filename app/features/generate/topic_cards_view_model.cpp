/*
 * Drafts cards on a typed topic with the model and stores them straight in the selected deck,
 * without a staging step. A run goes from generateTopicCards() through the model call to
 * add_topic_cards(), then through the inserts to end_topic_run(). offlineTopicFallback() leads
 * into the same run once it knows that the model answers offline and a deck is selected. Runs are
 * counted in topic_runs_, so each path after the increment has to end its run once.
 */
#include "topic_cards_view_model.h"

#include <QPointer>

#include "app/shell/ai/ai_failure_text.h"
#include "app/shell/app_notifications.h"
#include "app/shell/travik_logger.h"
#include "generate/logic/generation_texts.h"
#include "generate/logic/topic_cards_request.h"
#include "part_common.h"
#include "app/shell/websources/logic/web_text.h"

namespace travik::features::generate {
namespace {

namespace rules = ::travik::generate;

// A topic looked up while offline, with no model that answers offline to
// draft from instead, or no deck to draft into.
constexpr char kOfflineText[] = "You're offline. Connect to the internet to pull from the web.";
// Holds a non-ASCII dash, so it is turned into a QString with fromUtf8.
constexpr char kOfflineNoDeckText[] = "You're offline \u2014 select a deck to generate on-device.";
constexpr char kNoUsableTopicCards[] = "No usable cards in the model's answer. Try again or rephrase the topic.";

// A failed model call in the learner's words; any other failure as it came.
QString failure_text(const QString& error) {
  return app::ai_call_failure_text(error).value_or("Card generation failed: " + error);
}

}  // namespace

// Stays with cards in one reply so that the handler can tell two failures apart: model_failure is
// empty when the model did answer but its reply gave an error. Only a failed call is logged.
struct TopicCardsViewModel::TopicReply {
  CoreResult<std::vector<app::TopicCard>> cards;
  QString model_failure;  // the failed model call's own text, for the log
};

TopicCardsViewModel::TopicCardsViewModel(GenerateFrame& screen, QObject* parent) : QObject(parent), screen_(screen) {}

void TopicCardsViewModel::set_local_ai_topic(const QString& topic) {
  if (local_ai_topic_ == topic) return;
  local_ai_topic_ = topic;
  emit topicCardsChanged();
}

void TopicCardsViewModel::offlineTopicFallback(const QString& topic) {
  const auto& core = screen_.core();
  if (!core) return screen_.show_error(q(kOfflineText));
  // The answer may come after this object is gone; the pointer then reads null and the handler
  // stops before touching a member.
  QPointer<TopicCardsViewModel> self(this);
  screen_.run<bool>([core]() -> app::Outcome<bool> { return core->answers_offline(core->current_config()); },
                    [self, topic](bool& available) {
                      if (!self) return;
                      auto& screen = self->screen_;
                      if (!available) return screen.show_error(q(kOfflineText));
                      // Checked once the answer is in, so a deck selected during the wait counts.
                      if (screen.selected_deck_id().isEmpty()) {
                        return screen.show_error(QString::fromUtf8(kOfflineNoDeckText));
                      }
                      // The topic must be set first, because generateTopicCards() takes no
                      // argument and reads it from local_ai_topic_.
                      self->set_local_ai_topic(topic);
                      self->generateTopicCards();
                    });
}

void TopicCardsViewModel::generateTopicCards() {
  const std::string topic = app::trim_text(local_ai_topic_.toStdString());
  if (topic.empty()) return screen_.show_error(QStringLiteral("Enter a topic to generate cards"));
  if (!screen_.require_chosen_deck()) return;
  // Counted only after the topic and deck checks, so their early returns have no run to end. With
  // two runs overlapping the count is 2, and the first to finish leaves it at 1.
  ++topic_runs_;
  local_ai_cards_added_ = 0;
  screen_.show_error({});
  emit topicCardsChanged();
  const auto& core = screen_.core();
  if (!core || !core->available()) {
    screen_.show_error(kNotAvailable);
    return end_topic_run();
  }
  screen_.run<TopicReply>(
      [core, user = screen_.user_id(), prompt = rules::topic_prompt(topic)]() -> app::Outcome<TopicReply> {
        TopicReply reply;
        const auto answer = core->ask_model(user, prompt, core->current_config());
        if (!answer) {
          reply.model_failure = answer.error();
          reply.cards = std::unexpected(failure_text(answer.error()));
          return reply;
        }
        // The reply is parsed inside the work too, so the handler gets finished cards or an error.
        reply.cards = rules::cards_from_topic_reply(*answer);
        return reply;
      },
      [this](TopicReply& reply) { add_topic_cards(reply); }, [this](const QString&) { end_topic_run(); });
}

void TopicCardsViewModel::log_error(const QString& message, const QString& context) const {
  if (auto* log = screen_.logger()) log->error(message, context);
}

void TopicCardsViewModel::add_topic_cards(TopicReply& reply) {
  if (!reply.model_failure.isEmpty()) {
    log_error("Cards on a topic: the model call failed: " + reply.model_failure,
              QStringLiteral("TopicCardsViewModel::generateTopicCards"));
  }
  if (!reply.cards) {
    screen_.show_error(reply.cards.error());
    return end_topic_run();
  }
  if (reply.cards->empty()) {
    screen_.show_error(q(kNoUsableTopicCards));
    return end_topic_run();
  }
  // The deck is read again after the model's answer. Cards go into the deck selected now, which
  // may differ from the one at the start, and the core may have become unavailable in between.
  const QString deck_id = screen_.selected_deck_id();
  const auto& core = screen_.core();
  if (deck_id.isEmpty() || !core || !core->available()) {
    screen_.show_error(deck_id.isEmpty() ? QStringLiteral("Select a deck first") : kNotAvailable);
    return end_topic_run();
  }
  struct Added {
    std::size_t count = 0;
    QString failure;
  };
  screen_.run<Added>(
      [core, user = screen_.user_id(), deck = deck_id.toStdString(),
       cards = std::move(*reply.cards)]() -> app::Outcome<Added> {
        Added added;
        // Stops at the first card the store refuses and keeps those already stored. With 5 cards
        // and the third refused, count is 2 and failure is set.
        for (const auto& card : cards) {
          auto created = core->create_drafted_card(deck, user, card.front, card.back, card.card_type);
          if (!created) {
            added.failure = "Couldn't add cards: " + created.error();
            break;
          }
          ++added.count;
        }
        return added;
      },
      [this, deck_id](Added& added) {
        // Comes before the failure check because even a run that broke off may have changed the
        // deck.
        if (added.count > 0) screen_.announce(app::notification_name::cardMutated);
        if (!added.failure.isEmpty()) {
          log_error(added.failure, QStringLiteral("TopicCardsViewModel::add_topic_cards"));
          screen_.show_error(added.failure);
          return end_topic_run();
        }
        // Neither assignment emits by itself; the topicCardsChanged in end_topic_run() tells the
        // view of both. After a failure this is not reached, so the topic stays in place for
        // another try.
        local_ai_cards_added_ = static_cast<int>(added.count);
        local_ai_topic_.clear();
        screen_.show_success(q(
            rules::approved_message(static_cast<std::int32_t>(added.count), screen_.deck_name(deck_id).toStdString())));
        end_topic_run();
      },
      [this](const QString&) { end_topic_run(); });
}

void TopicCardsViewModel::end_topic_run() {
  // The guard keeps the count from going below zero; the signal goes out either way.
  if (topic_runs_ > 0) --topic_runs_;
  emit topicCardsChanged();
}

}  // namespace travik::features::generate
