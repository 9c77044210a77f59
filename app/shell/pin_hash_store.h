// Where the app-lock PIN hash lives. The settings screen writes it and
// deletes it; the shell only asks whether one is there. The item belongs in
// the system keychain (service "com.travik.app.auth", account
// "travik_pin_hash"); this build has no keychain client, so the default
// store reports that no PIN is set and the lock screen never shows.
#pragma once

#include <QString>
#include <optional>

namespace travik::app {

inline constexpr const char* kPinKeychainService = "com.travik.app.auth";
inline constexpr const char* kPinKeychainAccount = "travik_pin_hash";

class PinHashStore {
 public:
  virtual ~PinHashStore() = default;
  // The stored hash as text; absent when no PIN is set or it cannot be read.
  virtual std::optional<QString> read_pin_hash() const = 0;
};

class NoKeychainPinHashStore : public PinHashStore {
 public:
  std::optional<QString> read_pin_hash() const override { return std::nullopt; }
};

}  // namespace travik::app
