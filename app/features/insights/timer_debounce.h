// A pause before a callback on a single-shot QTimer (main thread): a new
// start replaces the pending callback, a cancel drops it.
#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

namespace travik::features {

// Runs a callback once after a pause; a new start replaces the pending one.
class StatsDebounce {
 public:
  virtual ~StatsDebounce() = default;
  virtual void restart(std::chrono::milliseconds pause, std::function<void()> callback) = 0;
  virtual void cancel() = 0;
};

class TimerDebounce final : public StatsDebounce {
 public:
  TimerDebounce();
  void restart(std::chrono::milliseconds pause, std::function<void()> callback) override;
  void cancel() override;

 private:
  QTimer timer_;
  std::function<void()> callback_;
};

}  // namespace travik::features
