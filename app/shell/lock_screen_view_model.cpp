#include "app/shell/lock_screen_view_model.h"

#include <QPointer>
#include <QStringDecoder>

namespace travik::app {

namespace {

// No hash of ours comes near this; a larger item is not read as one.
constexpr qsizetype kMaxHashItem = 4096;
constexpr int kUnlockDelayMs = 800;

std::optional<QString> hash_text(const QByteArray& data) {
  if (data.isEmpty() || data.size() > kMaxHashItem) return std::nullopt;
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(data);
  if (utf8.hasError()) return std::nullopt;
  return text;
}

bool four_ascii_digits(const QString& pin) {
  if (pin.size() != 4) return false;
  for (QChar c : pin) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace

LockScreenViewModel::LockScreenViewModel(PinKeychain& keychain, QSettings& settings, DatabaseSource database,
                                         const LockClock& clock, Log log, QObject* parent)
    : AsyncViewModel(parent),
      keychain_(keychain),
      settings_(settings),
      database_(std::move(database)),
      lockout_(clock),
      log_(std::move(log)) {
  countdown_.setInterval(1000);
  connect(&countdown_, &QTimer::timeout, this, &LockScreenViewModel::refresh_lockout);
  refreshPinConfigured();
}

QString LockScreenViewModel::lockout_message() const {
  const int left = lockout_remaining();
  if (left < 1) return {};
  return QStringLiteral("Too many attempts. Try again in %1s.").arg(left);
}

void LockScreenViewModel::log(const QString& problem) const {
  if (log_) log_(problem);
}

// ---- loading ----

void LockScreenViewModel::refreshPinConfigured() { load_hash(++load_generation_); }

void LockScreenViewModel::load_hash(quint64 generation) {
  QPointer<LockScreenViewModel> self(this);
  keychain_.read(pin_item::hash, [self, generation](KeychainRead read) {
    if (!self || generation != self->load_generation_) return;
    const bool marked = self->settings_.value(kPinConfiguredKey, false).toBool();
    switch (read.status) {
      case KeychainRead::Status::found:
        self->hash_ = hash_text(read.data);
        if (!self->hash_) {
          self->log("The stored PIN hash is not text of a readable size; the app lock stays closed.");
          self->finish_load(generation, true, kUnreadableKeychain);
          return;
        }
        self->load_counters(generation);
        return;
      case KeychainRead::Status::missing:
        self->hash_.reset();
        if (marked) self->log("A PIN is set, but its keychain item is missing; the app lock stays closed.");
        self->finish_load(generation, marked, marked ? kUnreadableKeychain : QString());
        return;
      case KeychainRead::Status::failed:
        self->hash_.reset();
        self->log(marked ? "The PIN could not be read from the keychain (" + read.problem + "); the app lock stays closed."
                         : "No keychain could be read (" + read.problem + "); no app-lock PIN is set.");
        self->finish_load(generation, marked, marked ? kUnreadableKeychain : QString());
        return;
    }
  });
}

// The count and the lockout end beside the hash. Unreadable values count
// as none: whoever can edit them can delete the hash as well.
void LockScreenViewModel::load_counters(quint64 generation) {
  QPointer<LockScreenViewModel> self(this);
  keychain_.read(pin_item::failed_attempts, [self, generation](KeychainRead failures) {
    if (!self || generation != self->load_generation_) return;
    self->keychain_.read(pin_item::lockout_until, [self, generation, failures](KeychainRead until) {
      if (!self || generation != self->load_generation_) return;
      const int count = parse_failed_attempts(failures.data).value_or(0);
      const double end = parse_lockout_until(until.data).value_or(0);
      self->lockout_.restore(count, end);
      self->follow_lockout();
      self->finish_load(generation, true, {});
    });
  });
}

void LockScreenViewModel::finish_load(quint64 generation, bool configured, const QString& problem) {
  if (generation != load_generation_) return;
  set_keychain_problem(configured ? problem : QString());
  set_pin_configured(configured);
  if (!configured && !unlocked_) {
    // Nothing guards the application.
    unlocked_ = true;
    emit isUnlockedChanged();
    emit showsLockScreenChanged();
  }
  if (!pin_checked_) {
    pin_checked_ = true;
    emit pinCheckedChanged();
    emit showsLockScreenChanged();
  }
}

// ---- checking ----

void LockScreenViewModel::verify(const QString& pin) {
  if (unlocked_ || unlocking_) return;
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
        change_allowed_ = true;
        emit pinCheckAnswered(true, {});
      },
      [this](const QString& message) { emit pinCheckAnswered(false, message); });
}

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
  if (lockout_remaining() > 0) {
    refused(lockout_message());
    return;
  }
  auto db = database_();
  if (!db) {
    refused(kIncorrectPin);
    return;
  }
  run_action<CheckResult>(
      [db, pin = pin.toStdString(), hash = hash_->toStdString()]() -> Outcome<CheckResult> {
        auto matches = db->auth_verify_pin(pin, hash);
        if (!matches) return std::unexpected(QString::fromStdString(matches.error().display()));
        CheckResult result{*matches, {}};
        if (result.matched && db->auth_pin_needs_rehash(hash)) {
          if (auto stronger = db->auth_hash_pin(pin)) result.new_hash = *stronger;
        }
        return result;
      },
      [this, matched, refused](CheckResult& result) { apply_check(result, matched, refused); },
      [this, refused](const QString& problem) {
        // The stored hash is no hash: the lock stays shut, nothing counted.
        set_error({});
        log("The stored PIN hash cannot be checked (" + problem + "); the app lock stays closed.");
        set_keychain_problem(kUnreadableKeychain);
        refused(kUnreadableKeychain);
      });
}

void LockScreenViewModel::apply_check(const CheckResult& result, const Matched& matched, const Refused& refused) {
  if (result.matched) {
    lockout_.reset();
    store_counters();
    follow_lockout();
    if (!result.new_hash.empty()) store_new_hash(result.new_hash);
    set_pin_error({});
    matched();
    return;
  }
  lockout_.record_failure();
  store_counters();
  follow_lockout();
  refused(lockout_remaining() > 0 ? lockout_message() : QString(kIncorrectPin));
}

void LockScreenViewModel::store_counters() {
  QPointer<LockScreenViewModel> self(this);
  auto logged = [self](const QString& problem) {
    if (self && !problem.isEmpty()) self->log("The PIN failure count could not be stored: " + problem);
  };
  keychain_.write(pin_item::failed_attempts, QByteArray::number(lockout_.failures()), logged);
  keychain_.write(pin_item::lockout_until, QByteArray::number(lockout_.lockout_until_wall(), 'f', 3), logged);
}

void LockScreenViewModel::store_new_hash(const std::string& hash) {
  QPointer<LockScreenViewModel> self(this);
  const QString text = QString::fromStdString(hash);
  keychain_.write(pin_item::hash, text.toUtf8(), [self, text](const QString& problem) {
    if (!self) return;
    if (!problem.isEmpty()) {
      self->log("The PIN hash could not be upgraded: " + problem);
      return;
    }
    self->hash_ = text;
  });
}

// ---- the countdown ----

void LockScreenViewModel::follow_lockout() {
  const int left = lockout_remaining();
  if (left > 0 && !countdown_.isActive()) countdown_.start();
  if (left != last_remaining_) {
    // A lockout's text goes with it.
    if (left == 0 && pin_error_.startsWith("Too many attempts.")) set_pin_error({});
    last_remaining_ = left;
    emit lockoutRemainingChanged();
  }
  if (left == 0) countdown_.stop();
}

void LockScreenViewModel::refresh_lockout() { follow_lockout(); }

// ---- unlocking ----

void LockScreenViewModel::start_unlock() {
  if (unlocking_ || unlocked_) return;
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
  if (hash_ && !change_allowed_) {
    emit pinSaveAnswered("Failed to save PIN: enter the current PIN first");
    return;
  }
  auto db = database_();
  if (!db) {
    emit pinSaveAnswered(kNoCore);
    return;
  }
  const quint64 generation = ++save_generation_;
  run_action<std::string>(
      [db, pin = pin.toStdString()]() -> Outcome<std::string> {
        auto hash = db->auth_hash_pin(pin);
        if (!hash) return std::unexpected(QString::fromStdString(hash.error().display()));
        return *hash;
      },
      [this, generation](std::string& hash) {
        if (generation != save_generation_) return;  // cancelled: the hash is dropped
        const QString text = QString::fromStdString(hash);
        QPointer<LockScreenViewModel> self(this);
        keychain_.write(pin_item::hash, text.toUtf8(), [self, text](const QString& problem) {
          if (!self) return;
          if (!problem.isEmpty()) {
            self->log("The PIN could not be stored in the keychain: " + problem);
            emit self->pinSaveAnswered("Failed to save PIN: no keychain could store it (" + problem + ")");
            return;
          }
          self->hash_ = text;
          self->change_allowed_ = false;
          self->settings_.setValue(kPinConfiguredKey, true);
          self->settings_.sync();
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
  ++save_generation_;
  change_allowed_ = false;
}

void LockScreenViewModel::removePin(const QString& pin) {
  check(
      pin, [this] { delete_pin(); }, [this](const QString& message) { emit pinRemoveAnswered(message); });
}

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
    self->settings_.remove(kPinConfiguredKey);
    self->settings_.setValue(kBiometricEnabledKey, false);
    self->settings_.sync();
    self->keychain_.remove(pin_item::failed_attempts, [](const QString&) {});
    self->keychain_.remove(pin_item::lockout_until, [](const QString&) {});
    self->lockout_.reset();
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
}

}  // namespace travik::app
