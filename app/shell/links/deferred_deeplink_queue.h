// Holds link requests (intents) until the application can act on them:
// the database is open, onboarding is complete, and a screen that takes
// the intent's kind is on screen. Intents nobody takes stay queued.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace travik::app {

struct DeeplinkIntent {
  enum class Kind { deck_preload, friend_invite, open_deck };
  Kind kind;
  QString payload;  // slug, handle or deck id

  static DeeplinkIntent deck_preload(QString slug) { return {Kind::deck_preload, std::move(slug)}; }
  static DeeplinkIntent friend_invite(QString handle) { return {Kind::friend_invite, std::move(handle)}; }
  static DeeplinkIntent open_deck(QString deck_id) { return {Kind::open_deck, std::move(deck_id)}; }
  // Notification name and its single user-info key.
  QString notification_name() const {
    switch (kind) {
      case Kind::deck_preload: return "preloadDeck";
      case Kind::friend_invite: return "openAddFriend";
      case Kind::open_deck: return "openDeck";
    }
    return {};
  }
  QString user_info_key() const {
    switch (kind) {
      case Kind::deck_preload: return "slug";
      case Kind::friend_invite: return "handle";
      case Kind::open_deck: return "deckId";
    }
    return {};
  }
  bool operator==(const DeeplinkIntent&) const = default;
};

class DeferredDeeplinkQueue {
 public:
  static constexpr size_t kMaxQueueSize = 16;
  using Readiness = std::function<bool()>;
  using Receiver = std::function<void(const DeeplinkIntent&)>;

  explicit DeferredDeeplinkQueue(Readiness ready) : ready_(std::move(ready)) {}

  void enqueue(DeeplinkIntent intent);
  // Delivers, oldest first, every queued intent whose kind a screen takes.
  void flush();

  // A screen that takes a kind registers while it is on screen; registering
  // flushes at once. The returned id removes the registration.
  int add_receiver(DeeplinkIntent::Kind kind, Receiver receiver);
  void remove_receiver(int id);

  const std::deque<DeeplinkIntent>& queued() const { return queue_; }

 private:
  struct Registration {
    DeeplinkIntent::Kind kind;
    Receiver receiver;
  };
  const Receiver* receiver_for(DeeplinkIntent::Kind kind) const;

  Readiness ready_;
  std::deque<DeeplinkIntent> queue_;
  std::map<int, Registration> receivers_;
  int next_id_ = 1;
};

}  // namespace travik::app
