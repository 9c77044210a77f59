#include "app/shell/quit_deadline.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/facade/travik_database.h"

namespace travik::app {
namespace {

[[noreturn]] void end_now() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

void arm_quit_deadline(const std::shared_ptr<facade::TravikDatabase>& db, std::chrono::milliseconds deadline,
                       std::chrono::milliseconds writes_grace) {
  // Held weakly: the quit's own way out closes the database.
  std::thread([weak = std::weak_ptr(db), deadline, writes_grace] {
    std::this_thread::sleep_for(deadline);
    const auto db = weak.lock();
    // Not the application's log: its object may be going by now.
    std::fprintf(stderr, "[Travik] quitting took longer than %lld ms: the process ends without waiting further\n",
                 static_cast<long long>(deadline.count()));
    const auto give_up = std::chrono::steady_clock::now() + writes_grace;
    while (db && std::chrono::steady_clock::now() < give_up) {
      db->try_with_store([](auto&&) { end_now(); });
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    end_now();
  }).detach();
}

}  // namespace travik::app
