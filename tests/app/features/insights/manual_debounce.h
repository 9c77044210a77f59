// A debounce the test fires by hand; it remembers each restart.
#pragma once

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "app/features/insights/timer_debounce.h"

namespace travik::features::test {

struct ManualDebounce : StatsDebounce {
  void restart(std::chrono::milliseconds pause, std::function<void()> callback) override {
    pauses.push_back(pause);
    pending = std::move(callback);
  }
  void cancel() override { pending = nullptr; }
  void fire() {
    if (auto callback = std::exchange(pending, nullptr)) callback();
  }
  std::vector<std::chrono::milliseconds> pauses;
  std::function<void()> pending;
};

}  // namespace travik::features::test
