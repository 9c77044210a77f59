// A screen's registration for one kind of deep link. Declared in a screen,
//   DeeplinkConsumer { intents: services.deeplinks; kind: "friendInvite"
//                      onReceived: (payload) => ... }
// it takes the queued intents of its kind while the screen exists (at once
// for those already waiting) and lets go when the screen goes; intents that
// arrive while no screen takes them stay queued.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/shell/links/deferred_deeplink_queue.h"

namespace travik::app {

// The queue as QML sees it; owned by the application beside the queue.
class DeeplinkIntents : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application owns the deep-link queue")

 public:
  // `queue` must outlive this object.
  explicit DeeplinkIntents(DeferredDeeplinkQueue& queue, QObject* parent = nullptr) : QObject(parent), queue_(queue) {}
  DeferredDeeplinkQueue& queue() { return queue_; }

 private:
  DeferredDeeplinkQueue& queue_;
};

class DeeplinkConsumer : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(DeeplinkIntents* intents READ intents WRITE set_intents NOTIFY intentsChanged)
  // "deckPreload" (payload: a deck's slug), "friendInvite" (a handle) or
  // "openDeck" (a deck's id).
  Q_PROPERTY(QString kind READ kind WRITE set_kind NOTIFY kindChanged)
  // Takes intents only while true (the default): a screen that needs more
  // than itself to act (its navigation) says when it has it, and intents
  // that arrived earlier (under the app lock, say) wait until then.
  Q_PROPERTY(bool active READ active WRITE set_active NOTIFY activeChanged)

 public:
  using QObject::QObject;
  ~DeeplinkConsumer() override;

  DeeplinkIntents* intents() const { return intents_; }
  void set_intents(DeeplinkIntents* intents);
  QString kind() const { return kind_; }
  void set_kind(const QString& kind);
  bool active() const { return active_; }
  void set_active(bool active);

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void intentsChanged();
  void kindChanged();
  void activeChanged();
  void received(const QString& payload);

 private:
  void register_again();
  void unregister();

  QPointer<DeeplinkIntents> intents_;
  QString kind_;
  bool complete_ = false;
  bool active_ = true;
  int registration_ = 0;
};

}  // namespace travik::app
