// The generate screen's cards on a typed topic, written by a model straight
// into the chosen deck: the route of the next AI call (ai_config.h) is asked,
// as every AI feature asks it. The topic stays in the field unless every
// card was added.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "generate_frame.h"

namespace travik::features::generate {

class TopicCardsViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The generate view model owns its topic cards")
  // The topic, whether a run is on, how many cards the last successful run
  // added.
  Q_PROPERTY(QString localAITopic READ local_ai_topic WRITE set_local_ai_topic NOTIFY topicCardsChanged)
  Q_PROPERTY(bool isLocalAIGenerating READ is_local_ai_generating NOTIFY topicCardsChanged)
  Q_PROPERTY(int localAICardsAdded READ local_ai_cards_added NOTIFY topicCardsChanged)

 public:
  // Works in `screen` (its core, deck, banner and log), which must outlive it.
  TopicCardsViewModel(GenerateFrame& screen, QObject* parent);

  QString local_ai_topic() const { return local_ai_topic_; }
  void set_local_ai_topic(const QString& topic);
  bool is_local_ai_generating() const { return topic_runs_ > 0; }
  int local_ai_cards_added() const { return local_ai_cards_added_; }

  // Cards on `localAITopic` into the chosen deck.
  Q_INVOKABLE void generateTopicCards();
  // A topic whose lookup found the machine offline: drafted when the route
  // of the next AI call answers without the internet and a deck is chosen.
  Q_INVOKABLE void offlineTopicFallback(const QString& topic);

 signals:
  void topicCardsChanged();

 private:
  struct TopicReply;
  void add_topic_cards(TopicReply& reply);
  void end_topic_run();
  // To the application's log at error, when the screen has one.
  void log_error(const QString& message, const QString& context) const;

  GenerateFrame& screen_;
  QString local_ai_topic_;
  int topic_runs_ = 0;
  int local_ai_cards_added_ = 0;
};

}  // namespace travik::features::generate
