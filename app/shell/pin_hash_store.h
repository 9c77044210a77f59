// Where the app-lock PIN hash lives. The settings screen writes it and
// deletes it; the shell only asks whether one is there. The item exists
// exactly while a PIN is set (keychain service "com.travik.app.auth",
// account "travik_pin_hash").
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace travik::app {

inline constexpr const char* kPinKeychainService = "com.travik.app.auth";
inline constexpr const char* kPinKeychainAccount = "travik_pin_hash";

class PinHashStore {
 public:
  virtual ~PinHashStore() = default;
  // The stored hash as text, as of the last read; absent when no PIN is
  // set or it cannot be read.
  virtual std::optional<QString> read_pin_hash() const = 0;
  // Reads the item again; `loaded` runs on the main thread once
  // read_pin_hash() answers from the new read. Stores that read at once
  // call it straight away.
  virtual void reload(std::function<void()> loaded) { loaded(); }
};

}  // namespace travik::app
