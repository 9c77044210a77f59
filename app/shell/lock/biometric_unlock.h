// What the app lock asks of the computer's biometric sign-in: whether the
// current user can be recognised right now, and a check of that user.
// Every call answers later, on the main thread; nothing here blocks.
#pragma once

#include <QString>
#include <functional>

namespace travik::app {

enum class BiometryKind { none, fingerprint };

struct BiometryAvailability {
  BiometryKind kind = BiometryKind::none;
  // Why nothing can be offered, for the settings switch; empty when `kind`
  // is not none.
  QString unavailable_reason;
};

struct BiometricCheck {
  enum class Outcome { matched, not_matched, failed };
  Outcome outcome = Outcome::failed;
};

namespace biometric_text {
// Without the service nothing can say whether a reader or a finger is there.
inline constexpr const char* no_service =
    "Fingerprint sign-in needs the fingerprint service (fprintd), which is not running on this computer.";
inline constexpr const char* no_reader = "No fingerprint reader is connected to this computer.";
inline constexpr const char* no_enrolled_finger =
    "No fingerprint is enrolled for your account. Add one in your system's user settings, then come back.";
}  // namespace biometric_text

class BiometricUnlock {
 public:
  using AvailabilityDone = std::function<void(BiometryAvailability)>;
  using CheckDone = std::function<void(BiometricCheck)>;

  virtual ~BiometricUnlock() = default;
  // What can be offered to the user signed in to the computer.
  virtual void biometry_type(AvailabilityDone done) = 0;
  // Asks the user for a finger (or a face); `reason` says why. One check at
  // a time: a new one replaces the one running.
  virtual void evaluate(const QString& reason, CheckDone done) = 0;
  // Ends the running check and frees the reader; its `done` is not called.
  virtual void cancel() = 0;
};

}  // namespace travik::app
