/*
 * Runs the app lock as a state machine on the model's thread, with slow hashing and database calls
 * sent to workers. A load reads the database's state, then the keychain's hash, and finish_load
 * decides whether the application opens or stays shut. PIN attempts from the lock screen and the
 * settings all pass through check, which shares one failure count and lockout; a match by PIN or
 * finger ends in start_unlock. Late answers are dropped by load stamps, a generation number or a
 * QPointer, since the model may have moved on or gone. Counter changes are stored through
 * persist_state.
 */
#include "app/shell/lock_screen_view_model.h"

#include <QPointer>
#include <QStringDecoder>

namespace travik::app {

namespace {

// No hash of ours comes near this; a larger item is not read as one.
constexpr qsizetype kMaxHashItem = 4096;
// Time between a match and the opening, during which `unlocking_` is true and isUnlocked still
// false.
constexpr int kUnlockDelayMs = 800;

// Gives nothing for empty, oversized or invalid UTF-8 data, which the caller treats as an
// unreadable PIN and not as a missing one.
std::optional<QString> hash_text(const QByteArray& data) {
  if (data.isEmpty() || data.size() > kMaxHashItem) return std::nullopt;
  QStringDecoder utf8(QStringDecoder::Utf8);
  // The decoder works only when its result is converted to a QString, so the type must be spelled
  // out: with `auto`, hasError() would be asked before any decoding.
  QString text = utf8.decode(data);
  if (utf8.hasError()) return std::nullopt;
  return text;
}

// Compares with '0' to '9' because QChar::isDigit would also accept the digits of other scripts.
bool four_ascii_digits(const QString& pin) {
  if (pin.size() != 4) return false;
  for (QChar c : pin) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace

LockScreenViewModel::LockScreenViewModel(PinKeychain& keychain, QSettings& settings, DatabaseSource database,
                                         const LockClock& clock, LockLog log, QObject* parent, QThreadPool* pool)
    : AsyncViewModel(parent, pool),
      keychain_(keychain),
      settings_(settings),
      database_(std::move(database)),
      lockout_(clock),
      log_(std::move(log)) {
  writes_.setMaxThreadCount(1);
  countdown_.setInterval(1000);
  connect(&countdown_, &QTimer::timeout, this, &LockScreenViewModel::refresh_lockout);
  refreshPinConfigured();
}

LockScreenViewModel::~LockScreenViewModel() {
  if (biometric_checking_ && biometrics_) biometrics_->cancel();
}

// Works from whole seconds, so the text and the lockoutRemaining property show the same number.
QString LockScreenViewModel::lockout_message() const {
  const int left = lockout_remaining();
  if (left < 1) return {};
  return QStringLiteral("Too many attempts. Try again in %1s.").arg(left);
}

void LockScreenViewModel::log_error(const QString& problem, const char* context) const {
  if (log_.error) log_.error(problem, context);
}

void LockScreenViewModel::note_no_keychain(const QString& problem, const char* context) {
  if (no_keychain_noted_) return;
  no_keychain_noted_ = true;
  if (log_.note) log_.note("No keychain could be read (" + problem + "); no app-lock PIN is set.", context);
}

// ---- loading ----

void LockScreenViewModel::refreshPinConfigured() { load_state(); }

// First the state kept with the data, then the keychain's hash. Without a
// database (not open yet, or unreadable) only the keychain and the earlier
// versions' marker tell.
void LockScreenViewModel::load_state() {
  auto db = database_ ? database_() : nullptr;
  if (!db) {
    // Makes a load still running stale before the new stamp is taken, so its answer can't
    // overwrite this one.
    supersede(state_load_);
    load_hash(stamp(state_load_), std::nullopt);
    return;
  }
  run_load<facade::FfiAppLockState>(
      state_load_,
      [db]() -> Outcome<facade::FfiAppLockState> {
        auto stored = db->get_app_lock_state();
        if (!stored) return std::unexpected(QString::fromStdString(stored.error().display()));
        return *stored;
      },
      [this](facade::FfiAppLockState& stored) { load_hash(stamp(state_load_), stored); },
      [this](const QString& problem) {
        set_error({});
        log_error("The app lock's state could not be read from the database (" + problem + ").",
                  "LockScreenViewModel::load_state");
        // A failed read goes on without a state instead of stopping, so the keychain and the
        // marker can still keep the lock shut.
        load_hash(stamp(state_load_), std::nullopt);
      });
}

void LockScreenViewModel::load_hash(LoadStamp load, std::optional<facade::FfiAppLockState> stored) {
  static constexpr const char* kLoadHash = "LockScreenViewModel::load_hash";
  QPointer<LockScreenViewModel> self(this);
  keychain_.read(pin_item::hash, [self, load, stored](KeychainRead read) {
    // The keychain may answer after the model is gone or after a newer refresh; both answers are
    // dropped before anything is changed.
    if (!self || !still_newest(self->state_load_, load)) return;
    // An install from before the state moved into the database says so in
    // its settings; either keeps the lock shut.
    const bool marked = (stored && stored->configured) || self->settings_.value(kPinConfiguredKey, false).toBool();
    self->database_known_ = stored.has_value();
    const int failures = stored ? stored->failed_attempts : 0;
    // The database keeps milliseconds and the lockout takes seconds: 12500 becomes 12.5.
    const double remaining = stored ? stored->lockout_remaining_ms / 1000.0 : 0;
    switch (read.status) {
      case KeychainRead::Status::found:
        // An item that exists means a PIN is set, even if its text is unusable. check() lets a PIN
        // through when `hash_` is empty, so the problem text passed to finish_load is what keeps
        // the lock shut in that case.
        self->hash_ = hash_text(read.data);
        if (!self->hash_) {
          self->log_error("The stored PIN hash is not text of a readable size; the app lock stays closed.", kLoadHash);
        }
        self->restore_counters(failures, remaining, stored);
        self->finish_load(load, true, self->hash_ ? QString() : QString(kUnreadableKeychain));
        return;
      case KeychainRead::Status::missing:
        // A missing item means "no PIN" only if neither the database nor the marker tells of one.
        self->hash_.reset();
        if (marked)
          self->log_error("A PIN is set, but its keychain item is missing; the app lock stays closed.", kLoadHash);
        if (marked) self->restore_counters(failures, remaining, stored);
        self->finish_load(load, marked, marked ? kUnreadableKeychain : QString());
        return;
      case KeychainRead::Status::failed:
        self->hash_.reset();
        if (marked) {
          self->log_error(
              "The PIN could not be read from the keychain (" + read.problem + "); the app lock stays closed.",
              kLoadHash);
        } else {
          self->note_no_keychain(read.problem, kLoadHash);
        }
        if (marked) self->restore_counters(failures, remaining, stored);
        self->finish_load(load, marked, marked ? kUnreadableKeychain : QString());
        return;
    }
  });
}

// The count and the lockout still to serve; a database that did not know
// of the PIN yet (an upgrade, a hash found without the state) learns it.
void LockScreenViewModel::restore_counters(int failures, double remaining_seconds,
                                           const std::optional<facade::FfiAppLockState>& stored) {
  // Must come before persist_state, which writes the counters held in `lockout_`; the other way
  // round would store the old ones.
  lockout_.restore(failures, remaining_seconds);
  follow_lockout();
  if (stored && !stored->configured) persist_state(true);
}

// Settles the problem text and the configured flag first, then whether the application is open,
// and marks the check as done last. shows_lock_screen needs `pin_checked_`, so the lock screen
// can't appear on half-settled values.
void LockScreenViewModel::finish_load(LoadStamp load, bool configured, const QString& problem) {
  if (!still_newest(state_load_, load)) return;
  set_keychain_problem(configured ? problem : QString());
  set_pin_configured(configured);
  // Example: the first load has no database and finds no PIN, so the application opens with
  // `unguarded_without_database_` set; a second load reads a configured PIN from the database and
  // shuts it again. An application opened by a correct PIN has the flag unset and stays open
  // through refreshes.
  if (configured && unlocked_ && unguarded_without_database_ && database_known_) {
    // Opened while the database could not tell; now that it tells of a
    // PIN, what it guards stays behind the lock.
    unlocked_ = false;
    unguarded_without_database_ = false;
    emit isUnlockedChanged();
    emit showsLockScreenChanged();
  }
  if (!configured && !unlocked_) {
    // Nothing guards the application.
    unlocked_ = true;
    // Remembers that this opening rests on the keychain and the marker alone.
    unguarded_without_database_ = !database_known_;
    emit isUnlockedChanged();
    emit showsLockScreenChanged();
  }
  if (!pin_checked_) {
    pin_checked_ = true;
    emit pinCheckedChanged();
    emit showsLockScreenChanged();
  }
}

// Writes in the order made, off the main thread; a failure is logged.
void LockScreenViewModel::persist_state(bool configured) {
  auto db = database_ ? database_() : nullptr;
  if (!db) return;
  // The values are copied here on the model's thread, so the worker never touches `lockout_`, and
  // each queued write keeps the counts of its own moment.
  const facade::FfiAppLockState state{configured, lockout_.failures(), lockout_.remaining_ms()};
  // The pool is a member: the model waits for its writes before it goes,
  // and a report posted to it meanwhile is dropped with it.
  LockScreenViewModel* self = this;
  writes_.start([db, state, self] {
    auto stored = db->set_app_lock_state(state);
    if (stored) return;
    const QString problem = QString::fromStdString(stored.error().display());
    // Posted back because the log and the model belong to the model's thread, not to the worker's.
    QMetaObject::invokeMethod(
        self,
        [self, problem] {
          self->log_error("The app lock's state could not be stored: " + problem, "LockScreenViewModel::persist_state");
        },
        Qt::QueuedConnection);
  });
}

// ---- checking ----

void LockScreenViewModel::verify(const QString& pin) {
  // Input during the unlock delay is ignored, so one match can't be followed by another check.
  if (unlocked_ || unlocking_) return;
  // The PIN is the way chosen: the reader is freed.
  cancelBiometrics();
  check(
      pin, [this] { start_unlock(); },
      [this](const QString& message) {
        set_pin_error(message);
        emit pinRejected();
      });
}

void LockScreenViewModel::checkPin(const QString& pin) {
  check(
      pin,
      [this] {
        // Lets savePin replace the existing PIN; it holds until a save succeeds, cancelSave is
        // called or the PIN is removed.
        change_allowed_ = true;
        emit pinCheckAnswered(true, {});
      },
      [this](const QString& message) { emit pinCheckAnswered(false, message); });
}

// The guards run in order: a running check, an unreadable keychain, no hash, a lockout, no
// database. While busy neither callback runs, so callers get no answer to that attempt. None of
// these early exits counts a failure.
void LockScreenViewModel::check(const QString& pin, Matched matched, Refused refused) {
  if (busy()) return;
  if (!keychain_problem_.isEmpty()) {
    refused(kUnreadableKeychain);
    return;
  }
  if (!hash_) {
    // Nothing to check against (the PIN was removed meanwhile).
    matched();
    return;
  }
  // Refused before the hash is looked at, so even the correct PIN waits and tries made during a
  // lockout don't lengthen it.
  if (lockout_remaining() > 0) {
    refused(lockout_message());
    return;
  }
  auto db = database_();
  if (!db) {
    refused(kIncorrectPin);
    return;
  }
  // The worker gets its own copies of the PIN and the hash, and a shared pointer that keeps the
  // database alive until it is done.
  run_action<CheckResult>(
      [db, pin = pin.toStdString(), hash = hash_->toStdString()]() -> Outcome<CheckResult> {
        auto matches = db->auth_verify_pin(pin, hash);
        if (!matches) return std::unexpected(QString::fromStdString(matches.error().display()));
        CheckResult result{*matches, {}};
        // A stronger hash can be made only now, while the PIN is at hand and known to be right. If
        // hashing fails, `new_hash` stays empty and the match still counts.
        if (result.matched && db->auth_pin_needs_rehash(hash)) {
          if (auto stronger = db->auth_hash_pin(pin)) result.new_hash = *stronger;
        }
        return result;
      },
      [this, matched, refused](CheckResult& result) { apply_check(result, matched, refused); },
      [this, refused](const QString& problem) {
        // The stored hash is no hash: the lock stays shut, nothing counted.
        set_error({});
        log_error("The stored PIN hash cannot be checked (" + problem + "); the app lock stays closed.",
                  "LockScreenViewModel::check");
        set_keychain_problem(kUnreadableKeychain);
        refused(kUnreadableKeychain);
      });
}

// A match clears the count before `matched` runs. A mismatch is recorded and stored before the
// refusal goes out, so the attempt is counted by the time the user can try again.
void LockScreenViewModel::apply_check(const CheckResult& result, const Matched& matched, const Refused& refused) {
  if (result.matched) {
    clear_failures();
    if (!result.new_hash.empty()) store_new_hash(result.new_hash);
    set_pin_error({});
    matched();
    return;
  }
  lockout_.record_failure();
  // follow_lockout stores only when the time left falls, so a new failure has to be stored here.
  persist_state(true);
  follow_lockout();
  // Asked after the failure is recorded: the attempt that starts a lockout already shows the
  // countdown text instead of "Incorrect PIN".
  refused(lockout_remaining() > 0 ? lockout_message() : QString(kIncorrectPin));
}

void LockScreenViewModel::store_new_hash(const std::string& hash) {
  QPointer<LockScreenViewModel> self(this);
  const QString text = QString::fromStdString(hash);
  keychain_.write(pin_item::hash, text.toUtf8(), [self, text](const QString& problem) {
    if (!self) return;
    if (!problem.isEmpty()) {
      self->log_error("The PIN hash could not be upgraded: " + problem, "LockScreenViewModel::store_new_hash");
      return;
    }
    // Replaced only once the keychain has taken the new hash. If the write fails, the old hash
    // stays in both places and goes on matching the same PIN.
    self->hash_ = text;
  });
}

// The count and the lockout start again from nothing.
void LockScreenViewModel::clear_failures() {
  lockout_.reset();
  persist_state(true);
  follow_lockout();
}

// ---- biometric unlock ----

bool LockScreenViewModel::biometric_offered() const {
  return biometric_switched_on_ && biometry_ != BiometryKind::none && keychain_problem_.isEmpty();
}

// Read at each use: the settings screen writes it through a settings
// object of its own.
bool LockScreenViewModel::biometric_switched_on() {
  // Without the sync this object could go on giving the value it read before the other one wrote.
  settings_.sync();
  return settings_.value(kBiometricEnabledKey, false).toBool();
}

// Only the newest question counts: if refresh 1 is still open when refresh 2 starts, the counter
// stands at 2 and answer 1 is ignored.
void LockScreenViewModel::refreshBiometryType() {
  const quint64 generation = ++biometry_generation_;
  biometry_asking_ = true;
  auto answered = [this, generation](const BiometryAvailability& availability) {
    if (generation != biometry_generation_) return;
    biometry_asking_ = false;
    biometry_ = availability.kind;
    biometric_unavailable_reason_ =
        availability.kind == BiometryKind::none ? availability.unavailable_reason : QString();
    biometric_switched_on_ = biometric_switched_on();
    emit biometryChanged();
    if (prompt_after_refresh_) {
      // Cleared before the call, so one request made while waiting leads to one prompt.
      prompt_after_refresh_ = false;
      unlockWithBiometrics();
    }
  };
  if (!biometrics_) {
    // Without a biometric service the same handler is answered at once, so the reason text and a
    // waiting prompt are treated alike.
    answered({BiometryKind::none, biometric_text::no_service});
    return;
  }
  QPointer<LockScreenViewModel> self(this);
  biometrics_->biometry_type([self, answered](BiometryAvailability availability) {
    if (self) answered(availability);
  });
}

void LockScreenViewModel::unlockWithBiometrics() {
  if (unlocked_ || unlocking_ || biometric_checking_ || !biometrics_) return;
  // Whether a reader exists is not known yet; the request is kept, and the answer to the refresh
  // makes it again.
  if (biometry_asking_) {
    prompt_after_refresh_ = true;
    return;
  }
  biometric_switched_on_ = biometric_switched_on();
  emit biometryChanged();
  if (!biometric_offered()) return;
  // Set before evaluate, so that an answer given at once finds the flag up and can clear it.
  set_biometric_checking(true);
  QPointer<LockScreenViewModel> self(this);
  biometrics_->evaluate("Unlock Travik with your fingerprint", [self](BiometricCheck check) {
    if (self) self->apply_biometric_check(check);
  });
}

void LockScreenViewModel::cancelBiometrics() {
  // Also drops a prompt that was only waiting for refreshBiometryType, or it would appear after
  // the user chose the PIN.
  prompt_after_refresh_ = false;
  if (!biometric_checking_) return;
  set_biometric_checking(false);
  if (biometrics_) biometrics_->cancel();
}

void LockScreenViewModel::apply_biometric_check(const BiometricCheck& check) {
  set_biometric_checking(false);
  // A PIN may have matched while the finger was awaited; the late answer then neither unlocks
  // again nor shakes the button.
  if (unlocked_ || unlocking_) return;
  // The lock stays shut while its PIN cannot be read, whatever the finger.
  const bool refused_closed = !keychain_problem_.isEmpty();
  if (check.outcome == BiometricCheck::Outcome::matched && !refused_closed) {
    // As a correct PIN: also during a lockout.
    clear_failures();
    set_pin_error({});
    start_unlock();
    return;
  }
  // Every failure reads alike: no text, the button shakes, the PIN stays open.
  set_pin_error({});
  // A counter instead of a flag, so that two failures in a row are two changes and the button
  // shakes both times.
  ++biometric_fail_trigger_;
  emit biometricFailTriggerChanged();
}

void LockScreenViewModel::set_biometric_checking(bool checking) {
  if (biometric_checking_ == checking) return;
  biometric_checking_ = checking;
  emit biometricCheckingChanged();
}

// ---- the countdown ----

void LockScreenViewModel::follow_lockout() {
  const int left = lockout_remaining();
  if (left > 0 && !countdown_.isActive()) countdown_.start();
  if (left != last_remaining_) {
    // A lockout's text goes with it.
    if (left == 0 && pin_error_.startsWith("Too many attempts.")) set_pin_error({});
    // Each second served is stored, so a restart (or a moved clock) does
    // not give back what was served, nor take off what was not.
    if (left < last_remaining_ && pin_configured_) persist_state(true);
    last_remaining_ = left;
    emit lockoutRemainingChanged();
  }
  if (left == 0) countdown_.stop();
}

void LockScreenViewModel::refresh_lockout() { follow_lockout(); }

// ---- unlocking ----

void LockScreenViewModel::start_unlock() {
  if (unlocking_ || unlocked_) return;
  cancelBiometrics();
  unlocking_ = true;
  emit unlockingChanged();
  QTimer::singleShot(kUnlockDelayMs, this, [this] {
    unlocked_ = true;
    emit isUnlockedChanged();
    emit showsLockScreenChanged();
  });
}

// ---- set-up, change and removal ----

void LockScreenViewModel::savePin(const QString& pin) {
  if (busy()) return;
  if (!four_ascii_digits(pin)) {
    emit pinSaveAnswered("Failed to save PIN: a PIN is four digits");
    return;
  }
  // Setting a first PIN needs no check; replacing a loaded one needs a checkPin that matched.
  if (hash_ && !change_allowed_) {
    emit pinSaveAnswered("Failed to save PIN: enter the current PIN first");
    return;
  }
  auto db = database_();
  if (!db) {
    emit pinSaveAnswered(kNoCore);
    return;
  }
  // Runs under its own load kind, so a keychain refresh doesn't drop a save and cancelSave doesn't
  // drop a refresh.
  run_load<std::string>(
      save_load_,
      [db, pin = pin.toStdString()]() -> Outcome<std::string> {
        auto hash = db->auth_hash_pin(pin);
        if (!hash) return std::unexpected(QString::fromStdString(hash.error().display()));
        return *hash;
      },
      [this](std::string& hash) {
        const QString text = QString::fromStdString(hash);
        QPointer<LockScreenViewModel> self(this);
        keychain_.write(pin_item::hash, text.toUtf8(), [self, text](const QString& problem) {
          if (!self) return;
          if (!problem.isEmpty()) {
            self->log_error("The PIN could not be stored in the keychain: " + problem, "LockScreenViewModel::savePin");
            emit self->pinSaveAnswered("Failed to save PIN: no keychain could store it (" + problem + ")");
            return;
          }
          // Reached only after the keychain has stored the hash. Were the database told first and
          // the write then failed, it would speak of a PIN that no keychain item can check, and
          // the next launch would stay shut.
          self->hash_ = text;
          // One matched check allows one change; the next change needs the new PIN.
          self->change_allowed_ = false;
          self->persist_state(true);
          self->set_keychain_problem({});
          self->set_pin_configured(true);
          emit self->pinSaveAnswered({});
        });
      },
      [this](const QString& problem) {
        set_error({});
        emit pinSaveAnswered("Failed to save PIN: " + problem);
      });
}

void LockScreenViewModel::cancelSave() {
  // Works up to the moment the hash arrives; a keychain write already started runs on and sets the
  // PIN.
  supersede(save_load_);  // the hash, when it comes, is dropped
  change_allowed_ = false;
}

void LockScreenViewModel::removePin(const QString& pin) {
  check(
      pin, [this] { delete_pin(); }, [this](const QString& message) { emit pinRemoveAnswered(message); });
}

// Deletes the hash first and touches the rest only on success, so a refused removal leaves the
// PIN, the marker and the counters as they were.
void LockScreenViewModel::delete_pin() {
  QPointer<LockScreenViewModel> self(this);
  keychain_.remove(pin_item::hash, [self](const QString& problem) {
    if (!self) return;
    if (!problem.isEmpty()) {
      emit self->pinRemoveAnswered("Failed to remove PIN: " + problem);
      return;
    }
    self->hash_.reset();
    self->change_allowed_ = false;
    // The marker has to go as well: load_hash takes it as a sign of a PIN and would report the
    // deleted item as unreadable.
    self->settings_.remove(kPinConfiguredKey);
    self->settings_.setValue(kBiometricEnabledKey, false);
    self->settings_.sync();
    // Where earlier versions kept the counts.
    self->keychain_.remove(pin_item::failed_attempts, [](const QString&) {});
    self->keychain_.remove(pin_item::lockout_until, [](const QString&) {});
    self->lockout_.reset();
    self->persist_state(false);
    self->follow_lockout();
    self->set_pin_configured(false);
    emit self->pinRemoveAnswered({});
  });
}

// ---- publishing ----

void LockScreenViewModel::set_pin_configured(bool configured) {
  if (configured == pin_configured_) return;
  pin_configured_ = configured;
  emit pinConfiguredChanged();
  emit showsLockScreenChanged();
}

void LockScreenViewModel::set_pin_error(const QString& error) {
  if (pin_error_ == error) return;
  pin_error_ = error;
  emit pinErrorChanged();
}

void LockScreenViewModel::set_keychain_problem(const QString& problem) {
  if (keychain_problem_ == problem) return;
  keychain_problem_ = problem;
  emit keychainProblemChanged();
  // biometric_offered depends on the problem text, so the button has to be worked out again.
  emit biometryChanged();
}

}  // namespace travik::app
