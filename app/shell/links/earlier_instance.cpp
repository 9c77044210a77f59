/*
 * Decides whether a start hands its items to an earlier instance or becomes the running one. Each
 * look tries the handover first and the lock second, so a free lock is only taken once no greeting
 * came.
 */
#include "app/shell/links/earlier_instance.h"

#include <thread>

#include "app/shell/links/single_instance.h"

namespace travik::app {

std::optional<EarlierInstance> look_for_earlier_instance(SingleInstance& instance, const QStringList& items) {
  const SingleInstance::Handover handover = instance.hand_over(items);
  if (handover == SingleInstance::Handover::taken) return EarlierInstance::took_over;
  // Also true when this instance already holds the lock or the lock file cannot be opened; the
  // start then goes on.
  if (!instance.take_lock()) return std::nullopt;
  // The lock was free, yet something listens without greeting: a Travik
  // from before the greeting, which holds no lock.
  if (handover == SingleInstance::Handover::unanswered && instance.hand_over_unanswered(items)) {
    return EarlierInstance::took_over;
  }
  return EarlierInstance::none;
}

EarlierInstance wait_for_earlier_instance(SingleInstance& instance, const QStringList& items,
                                          std::chrono::milliseconds wait, std::chrono::milliseconds retry) {
  const auto give_up = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (const auto found = look_for_earlier_instance(instance, items)) return *found;
    // Checked after a look, so even a `wait` of zero looks once.
    if (std::chrono::steady_clock::now() >= give_up) return EarlierInstance::not_answering;
    std::this_thread::sleep_for(retry);
  }
}

}  // namespace travik::app
