/*
 * Ties a QML item's lifetime and properties to one receiver in the deep-link queue. Each setter
 * ends the old registration where needed, announces the change and tries to register again, and
 * register_again() holds the conditions for that. A non-zero registration_ means a receiver is
 * held.
 */
#include "app/shell/frame/deeplink_consumer.h"

#include <optional>

namespace travik::app {
namespace {

std::optional<DeeplinkIntent::Kind> kind_from_name(const QString& name) {
  if (name == "deckPreload") return DeeplinkIntent::Kind::deck_preload;
  if (name == "friendInvite") return DeeplinkIntent::Kind::friend_invite;
  if (name == "openDeck") return DeeplinkIntent::Kind::open_deck;
  return std::nullopt;
}

}  // namespace

DeeplinkConsumer::~DeeplinkConsumer() { unregister(); }

void DeeplinkConsumer::set_intents(DeeplinkIntents* intents) {
  if (intents_ == intents) return;
  // The id belongs to the old queue, so it has to be given back before intents_ changes.
  unregister();
  intents_ = intents;
  emit intentsChanged();
  register_again();
}

void DeeplinkConsumer::set_kind(const QString& kind) {
  if (kind_ == kind) return;
  unregister();
  kind_ = kind;
  emit kindChanged();
  register_again();
}

void DeeplinkConsumer::set_active(bool active) {
  if (active_ == active) return;
  active_ = active;
  emit activeChanged();
  if (active_) {
    register_again();
  } else {
    unregister();
  }
}

void DeeplinkConsumer::componentComplete() {
  complete_ = true;
  register_again();
}

// Registering delivers what is already waiting, so it happens only once all
// properties and signal handlers are in place.
void DeeplinkConsumer::register_again() {
  if (!complete_ || !active_ || !intents_ || registration_ != 0) return;
  const auto kind = kind_from_name(kind_);
  // An unknown or empty kind registers nothing; a later set_kind tries again.
  if (!kind) return;
  QPointer<DeeplinkConsumer> self(this);
  registration_ = intents_->queue().add_receiver(*kind, [self](const DeeplinkIntent& intent) {
    if (self) emit self->received(intent.payload);
  });
}

void DeeplinkConsumer::unregister() {
  // When the intents object is already gone there is no queue to reach, and the id is just
  // forgotten.
  if (registration_ != 0 && intents_) intents_->queue().remove_receiver(registration_);
  registration_ = 0;
}

}  // namespace travik::app
