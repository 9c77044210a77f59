/*
 * Holds deep links until the application is ready and a receiver for their kind exists. Both
 * enqueue() and add_receiver() end in flush(), which hands out what it can and keeps the rest in
 * arrival order.
 */
#include "app/shell/links/deferred_deeplink_queue.h"

namespace travik::app {

void DeferredDeeplinkQueue::enqueue(DeeplinkIntent intent) {
  // Past kMaxQueueSize the oldest intents are dropped, even if undelivered.
  queue_.push_back(std::move(intent));
  while (queue_.size() > kMaxQueueSize) queue_.pop_front();
  flush();
}

void DeferredDeeplinkQueue::flush() {
  // Without a ready_ check nothing is delivered; intents stay queued.
  if (!ready_ || !ready_()) return;
  // Take the deliverable intents out before delivering any, so a receiver
  // that enqueues again cannot see or repeat them.
  std::vector<std::pair<DeeplinkIntent, Receiver>> deliveries;
  std::deque<DeeplinkIntent> kept;
  for (DeeplinkIntent& intent : queue_) {
    if (const Receiver* receiver = receiver_for(intent.kind)) {
      // The receiver is copied, so one that removes itself while running does not destroy the
      // function being called.
      deliveries.emplace_back(std::move(intent), *receiver);
    } else {
      kept.push_back(std::move(intent));
    }
  }
  queue_ = std::move(kept);
  for (auto& [intent, receiver] : deliveries) receiver(intent);
}

int DeferredDeeplinkQueue::add_receiver(DeeplinkIntent::Kind kind, Receiver receiver) {
  int id = next_id_++;
  receivers_.emplace(id, Registration{kind, std::move(receiver)});
  // Waiting intents may reach the receiver here, before the caller has the id.
  flush();
  return id;
}

void DeferredDeeplinkQueue::remove_receiver(int id) { receivers_.erase(id); }

const DeferredDeeplinkQueue::Receiver* DeferredDeeplinkQueue::receiver_for(DeeplinkIntent::Kind kind) const {
  for (const auto& [id, registration] : receivers_) {
    if (registration.kind == kind) return &registration.receiver;
  }
  return nullptr;
}

}  // namespace travik::app
