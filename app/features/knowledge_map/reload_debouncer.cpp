/*
 * Looks up a notification's quiet time and restarts that name's own timer on each posting, so the
 * reload waits until the name falls silent.
 */
#include "reload_debouncer.h"

namespace travik::features::knowledge_map {

std::optional<int> reload_quiet_ms(const std::string& name) {
  if (name == "travik.kbIndexUpdated") return 2000;
  if (name == "travik.cardMutated" || name == "travik.deckMutated") return 400;
  if (name == "travik.starterDeckInstalled") return 0;
  return std::nullopt;
}

ReloadDebouncer::ReloadDebouncer(TimerFactory make_timer, std::function<void()> reload)
    : make_timer_(std::move(make_timer)), reload_(std::move(reload)) {}

void ReloadDebouncer::post(const std::string& name) {
  const auto quiet = reload_quiet_ms(name);
  if (!quiet) return;
  if (*quiet == 0) {
    // Runs within post itself; timers already started for other names are left running.
    reload_();
    return;
  }
  auto& timer = timers_[name];
  if (!timer) timer = make_timer_();
  timer->start(*quiet, reload_);
}

}  // namespace travik::features::knowledge_map
