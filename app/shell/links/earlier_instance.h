// What a start of Travik does about an earlier one of the same user (see
// single_instance.h): it hands itself over when that one answers, and it
// becomes the running Travik once no other process holds the instance lock.
// An earlier Travik that is quitting answers no more but holds the lock
// until its process ends, within a few seconds: the start waits for it. One
// that still does not answer after that is told in a window
// (earlier_instance_notice.h), never by a start that ends showing nothing.
#pragma once

#include <QStringList>
#include <chrono>
#include <optional>

namespace travik::app {

class SingleInstance;

enum class EarlierInstance {
  took_over,      // an earlier Travik took the items and shows its window: this start ends
  none,           // this start holds the lock: it is the running Travik now
  not_answering,  // another process holds the lock and does not answer
};

// Longer than an earlier Travik's quit may take (quit_deadline.h).
inline constexpr std::chrono::milliseconds kEarlierInstanceWait{3500};
inline constexpr std::chrono::milliseconds kEarlierInstanceRetry{100};

// One look: took_over or none, or nothing while another process holds the
// lock without answering. A listener that does not greet while no process
// holds the lock is a Travik from before the greeting: it is handed the
// items as it takes them (took_over). Blocks for up to a second and a half.
std::optional<EarlierInstance> look_for_earlier_instance(SingleInstance& instance, const QStringList& items);

// Looks again every `retry` until one look decides, or `wait` has passed
// (not_answering). Blocks the calling thread meanwhile: for a start, before
// it has a window.
EarlierInstance wait_for_earlier_instance(SingleInstance& instance, const QStringList& items,
                                          std::chrono::milliseconds wait = kEarlierInstanceWait,
                                          std::chrono::milliseconds retry = kEarlierInstanceRetry);

}  // namespace travik::app
