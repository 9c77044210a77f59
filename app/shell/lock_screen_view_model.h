// The app lock. With a PIN set the window shows the lock screen from launch
// until the PIN has been entered once in the run; the tab shell is not even
// built before. The PIN hash lives in the keychain (PinKeychain); whether a
// PIN is set, the failure count and the lockout still to serve live in the
// database, with the data the lock guards, so deleting the settings file or
// the keychain item does not open it. (Earlier versions kept the marker
// "travik.pin.configured" in settings.ini; it still counts, and the
// database learns it.)
//
// The lock fails closed: with a PIN set, a keychain that cannot be read
// (no service, locked, denied, the item missing or not text) keeps the lock
// shut with "Travik can't read its PIN from the keychain." and a retry.
// Without a PIN in the database, the marker and the keychain there is no
// lock. A lockout is served while the application runs: each second served
// is stored, so neither a restart nor a clock set forward shortens it.
//
// The settings screen sets, changes and removes the PIN through the same
// object, so its checks of the current PIN share the count, the lockout and
// the texts. Hashing and checking run on a worker (the hash is slow on
// purpose); `busy` is true meanwhile and further attempts wait.
//
// Biometric unlock, when switched on in the settings and offered by the
// computer (BiometricUnlock), opens the lock as a correct PIN does, also
// during a lockout. A finger that does not match, or a reader that fails,
// shows no text: the button shakes and the PIN entry stays open. Entering a PIN, or the lock
// opening, ends a biometric check that is still waiting.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QSettings>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/shell/lock/biometric_unlock.h"
#include "app/shell/frame/async_view_model.h"
#include "app/shell/lock/pin_keychain.h"
#include "app/shell/lock/pin_lockout.h"
#include "app/shell/log_writer.h"
#include "core/facade/travik_database.h"

namespace travik::app {

inline constexpr const char* kPinConfiguredKey = "travik.pin.configured";
inline constexpr const char* kBiometricEnabledKey = "travik_biometric_enabled";

// Where the lock writes what it does without showing: its failures at
// error level, and at info level that no keychain answered on a computer
// where no PIN is set (nothing is locked then, so nothing failed).
struct LockLog {
  LogWriter error;
  LogWriter note;
};

class LockScreenViewModel : public AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application owns the app lock")
  Q_PROPERTY(bool isUnlocked READ is_unlocked NOTIFY isUnlockedChanged)
  // The unlock sequence has started: the screen shows "Unlocked" and fades.
  Q_PROPERTY(bool unlocking READ unlocking NOTIFY unlockingChanged)
  // A PIN guards the application (also while its keychain cannot be read).
  Q_PROPERTY(bool pinConfigured READ pin_configured NOTIFY pinConfiguredChanged)
  // False until the keychain has answered once; nothing behind the lock
  // takes input before then.
  Q_PROPERTY(bool pinChecked READ pin_checked NOTIFY pinCheckedChanged)
  Q_PROPERTY(bool showsLockScreen READ shows_lock_screen NOTIFY showsLockScreenChanged)
  // The lock is shut because the keychain cannot be read; empty otherwise.
  Q_PROPERTY(QString keychainProblem READ keychain_problem NOTIFY keychainProblemChanged)
  Q_PROPERTY(QString pinError READ pin_error NOTIFY pinErrorChanged)
  // Whole seconds of lockout left, rounded up; 0 when none.
  Q_PROPERTY(int lockoutRemaining READ lockout_remaining NOTIFY lockoutRemainingChanged)
  // "Too many attempts. Try again in <n>s." while a lockout runs, else empty.
  Q_PROPERTY(QString lockoutMessage READ lockout_message NOTIFY lockoutRemainingChanged)
  // What biometric sign-in the computer offers the current user, as last
  // asked (refreshBiometryType): "none" or "fingerprint".
  Q_PROPERTY(QString biometryType READ biometry_type NOTIFY biometryChanged)
  // Why none is offered, for the settings switch; empty when one is, or
  // before the first answer.
  Q_PROPERTY(QString biometricUnavailableReason READ biometric_unavailable_reason NOTIFY biometryChanged)
  // The lock screen offers biometric unlock: switched on, available, and
  // the lock's PIN readable.
  Q_PROPERTY(bool biometricOffered READ biometric_offered NOTIFY biometryChanged)
  Q_PROPERTY(QString biometricButtonText READ biometric_button_text NOTIFY biometryChanged)
  // A biometric check waits for the user's finger.
  Q_PROPERTY(bool biometricChecking READ biometric_checking NOTIFY biometricCheckingChanged)
  // Raised by one on every failed biometric check (the button shakes).
  Q_PROPERTY(int biometricFailTrigger READ biometric_fail_trigger NOTIFY biometricFailTriggerChanged)

 public:
  using DatabaseSource = std::function<std::shared_ptr<facade::TravikDatabase>()>;

  static constexpr const char* kIncorrectPin = "Incorrect PIN. Try again.";
  static constexpr const char* kUnreadableKeychain = "Travik can't read its PIN from the keychain.";
  static constexpr const char* kNoCore = "Authentication unavailable. Try again.";

  // `keychain`, `settings` and `clock` must outlive the model. The model
  // reads the database's state and the keychain right away; the
  // application asks again once it has opened the database. Its core
  // calls run on `pool` (see AsyncViewModel).
  LockScreenViewModel(PinKeychain& keychain, QSettings& settings, DatabaseSource database, const LockClock& clock,
                      LockLog log = {}, QObject* parent = nullptr, QThreadPool* pool = nullptr);
  // Ends a biometric check still waiting.
  ~LockScreenViewModel() override;

  bool is_unlocked() const { return unlocked_; }
  bool unlocking() const { return unlocking_; }
  bool pin_configured() const { return pin_configured_; }
  bool pin_checked() const { return pin_checked_; }
  bool shows_lock_screen() const { return pin_checked_ && pin_configured_ && !unlocked_; }
  QString keychain_problem() const { return keychain_problem_; }
  QString pin_error() const { return pin_error_; }
  int lockout_remaining() const { return lockout_.remaining_seconds(); }
  QString lockout_message() const;
  QString biometry_type() const { return biometry_ == BiometryKind::fingerprint ? "fingerprint" : "none"; }
  QString biometric_unavailable_reason() const { return biometric_unavailable_reason_; }
  bool biometric_offered() const;
  QString biometric_button_text() const { return "Unlock with Fingerprint"; }
  bool biometric_checking() const { return biometric_checking_; }
  int biometric_fail_trigger() const { return biometric_fail_trigger_; }

  // Where biometric checks go; `biometrics` must outlive the model. Without
  // it nothing biometric is offered.
  void use_biometrics(BiometricUnlock& biometrics) { biometrics_ = &biometrics; }

  // Reads the keychain again; the properties follow once it answers.
  Q_INVOKABLE void refreshPinConfigured();
  // The lock screen's PIN: unlocks on a match, else counts a failure.
  Q_INVOKABLE void verify(const QString& pin);

  // Asks the computer what biometric sign-in it offers now.
  Q_INVOKABLE void refreshBiometryType();
  // Starts a biometric check when it is switched on and offered (once the
  // answer of a running refreshBiometryType is in).
  Q_INVOKABLE void unlockWithBiometrics();
  // Ends a biometric check that is still waiting, and frees the reader.
  Q_INVOKABLE void cancelBiometrics();

  // For the settings screen. Each answers with its signal.
  // Checks the current PIN (change, removal) with the lock's count and texts.
  Q_INVOKABLE void checkPin(const QString& pin);
  // Hashes and stores a new PIN. With a PIN already set, only after a
  // checkPin that matched.
  Q_INVOKABLE void savePin(const QString& pin);
  // Abandons a save whose hash is not stored yet.
  Q_INVOKABLE void cancelSave();
  // Checks `pin`, then removes the PIN, the marker and the counters, and
  // switches biometric unlock off.
  Q_INVOKABLE void removePin(const QString& pin);

  // Called every second by the countdown's timer; tests call it after
  // moving their clock.
  void refresh_lockout();

 signals:
  void isUnlockedChanged();
  void unlockingChanged();
  void pinConfiguredChanged();
  void pinCheckedChanged();
  void showsLockScreenChanged();
  void keychainProblemChanged();
  void pinErrorChanged();
  void lockoutRemainingChanged();
  void biometryChanged();
  void biometricCheckingChanged();
  void biometricFailTriggerChanged();
  // The lock screen's PIN was refused (also when the text did not change).
  void pinRejected();
  // `matched` false comes with the text to show ("Incorrect PIN. Try
  // again.", the lockout text, or why the check could not run).
  void pinCheckAnswered(bool matched, const QString& message);
  void pinSaveAnswered(const QString& error);
  void pinRemoveAnswered(const QString& error);

 private:
  struct CheckResult {
    bool matched = false;
    std::string new_hash;  // a stronger hash of the same PIN, when the stored one is old
  };
  using Matched = std::function<void()>;
  using Refused = std::function<void(const QString& message)>;

  void load_state();
  void load_hash(LoadStamp load, std::optional<facade::FfiAppLockState> stored);
  void restore_counters(int failures, double remaining_seconds, const std::optional<facade::FfiAppLockState>& stored);
  void finish_load(LoadStamp load, bool configured, const QString& problem);
  void persist_state(bool configured);
  void check(const QString& pin, Matched matched, Refused refused);
  void apply_check(const CheckResult& result, const Matched& matched, const Refused& refused);
  void store_new_hash(const std::string& hash);
  void start_unlock();
  void clear_failures();
  bool biometric_switched_on();
  void apply_biometric_check(const BiometricCheck& check);
  void set_biometric_checking(bool checking);
  void delete_pin();
  void set_pin_configured(bool configured);
  void set_pin_error(const QString& error);
  void set_keychain_problem(const QString& problem);
  void follow_lockout();
  void log_error(const QString& problem, const char* context) const;
  // Once a run: the same missing keychain is met again by every later read.
  void note_no_keychain(const QString& problem, const char* context);

  PinKeychain& keychain_;
  QSettings& settings_;
  DatabaseSource database_;
  PinLockout lockout_;
  LockLog log_;
  bool no_keychain_noted_ = false;
  QTimer countdown_;
  QThreadPool writes_;  // one thread: the state's writes land in order
  // The state and the keychain's hash, read again by each refresh.
  LoadKind state_load_;
  // The hash of a new PIN; cancelSave drops it.
  LoadKind save_load_;
  std::optional<QString> hash_;
  bool change_allowed_ = false;
  bool unlocked_ = false;
  bool unlocking_ = false;
  bool pin_configured_ = false;
  bool pin_checked_ = false;
  // The last load could read the database's state.
  bool database_known_ = false;
  // Opened because nothing told of a PIN while the database could not be
  // read; a later load that reads a PIN there closes the lock again.
  bool unguarded_without_database_ = false;
  int last_remaining_ = 0;
  QString keychain_problem_;
  QString pin_error_;
  BiometricUnlock* biometrics_ = nullptr;
  BiometryKind biometry_ = BiometryKind::none;
  QString biometric_unavailable_reason_;
  bool biometric_switched_on_ = false;  // as read with the last answer
  quint64 biometry_generation_ = 0;
  bool biometry_asking_ = false;
  bool prompt_after_refresh_ = false;
  bool biometric_checking_ = false;
  int biometric_fail_trigger_ = 0;
};

}  // namespace travik::app
