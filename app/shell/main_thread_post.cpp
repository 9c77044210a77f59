#include "app/shell/main_thread_post.h"

namespace travik::app {

MainThreadPost::MainThreadPost() : target_(std::make_shared<Target>()) { target_->receiver = &receiver_; }

MainThreadPost::~MainThreadPost() {
  // After this no new work is posted; work already queued is removed with
  // the receiver, whose destruction follows.
  std::lock_guard lock(target_->mutex);
  target_->receiver = nullptr;
}

MainThreadPost::Poster MainThreadPost::poster() const {
  return [target = target_](Work work) {
    std::lock_guard lock(target->mutex);
    if (target->receiver) QMetaObject::invokeMethod(target->receiver, std::move(work), Qt::QueuedConnection);
  };
}

}  // namespace travik::app
