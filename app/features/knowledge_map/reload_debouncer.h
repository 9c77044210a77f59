// When the map reloads after the application's change notifications: an
// index update 2 s after its last posting, card and deck changes 400 ms
// after theirs, an installed starter deck at once; each name keeps its own
// quiet time, so a burst of one name reloads once. Timers are injected, so
// the timings can be checked without waiting. No Qt.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace travik::features::knowledge_map {

// A restartable single-shot timer.
class ReloadTimer {
 public:
  virtual ~ReloadTimer() = default;
  // (Re)starts: `fire` runs once, `ms` after the last start.
  virtual void start(int ms, std::function<void()> fire) = 0;
};

// The quiet time of a notification name: none for names the map ignores,
// 0 for a reload at once.
std::optional<int> reload_quiet_ms(const std::string& name);

class ReloadDebouncer {
 public:
  using TimerFactory = std::function<std::unique_ptr<ReloadTimer>()>;
  ReloadDebouncer(TimerFactory make_timer, std::function<void()> reload);

  void post(const std::string& name);

 private:
  TimerFactory make_timer_;
  std::function<void()> reload_;
  std::map<std::string, std::unique_ptr<ReloadTimer>> timers_;
};

}  // namespace travik::features::knowledge_map
