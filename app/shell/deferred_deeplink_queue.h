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
  enum class Kind { deck_preload, friend_invite };
  Kind kind;
  QString payload;  // slug or handle

  static DeeplinkIntent deck_preload(QString slug) { return {Kind::deck_preload, std::move(slug)}; }
  static DeeplinkIntent friend_invite(QString handle) { return {Kind::friend_invite, std::move(handle)}; }
  // Notification name and its single user-info key.
  QString notification_name() const { return kind == Kind::deck_preload ? "preloadDeck" : "openAddFriend"; }
  QString user_info_key() const { return kind == Kind::deck_preload ? "slug" : "handle"; }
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
