/*
 * Records each requested sound name, then hands it to one player shared by the whole process.
 */
#include "app/mascot/quick/mascot_sounds.h"

#include <mutex>

namespace travik::mascot {
namespace {

std::mutex player_mutex;
MascotSounds::Player& shared_player() {
  static MascotSounds::Player player;
  return player;
}

}  // namespace

void MascotSounds::set_player(Player player) {
  std::lock_guard lock(player_mutex);
  shared_player() = std::move(player);
}

void MascotSounds::play(const QString& name) {
  requested_.append(name);
  if (requested_.size() > 16) requested_.removeFirst();
  emit requestedChanged();
  Player player;
  {
    // Only the copy is made under the lock. The player runs after its release, so it may call
    // set_player without deadlocking.
    std::lock_guard lock(player_mutex);
    player = shared_player();
  }
  if (player) player(name);
}

}  // namespace travik::mascot
