#include "app/shell/lock_screen_view_model.h"

#include <QPointer>

namespace travik::app {

LockScreenViewModel::LockScreenViewModel(PinHashStore& store, DatabaseSource database, QObject* parent)
    : AsyncViewModel(parent), store_(store), database_(std::move(database)) {
  pin_configured_ = store_.read_pin_hash().has_value();
  refreshPinConfigured();
}

void LockScreenViewModel::refreshPinConfigured() {
  store_.reload([self = QPointer<LockScreenViewModel>(this)] {
    if (self) self->apply_stored_pin_state();
  });
}

void LockScreenViewModel::apply_stored_pin_state() {
  const bool configured = store_.read_pin_hash().has_value();
  if (configured != pin_configured_) {
    pin_configured_ = configured;
    emit pinConfiguredChanged();
    emit showsLockScreenChanged();
  }
  if (!pin_checked_) {
    pin_checked_ = true;
    emit pinCheckedChanged();
  }
}

void LockScreenViewModel::unlock(const QString& pin) {
  if (unlocked_ || busy()) return;
  const std::optional<QString> hash = store_.read_pin_hash();
  if (!hash) {
    // The PIN was removed meanwhile: nothing guards the application any more.
    apply_stored_pin_state();
    return;
  }
  auto db = database_();
  if (!db) {
    set_message("The PIN cannot be checked while the database is not available.");
    return;
  }
  run_action<bool>(
      [db, pin = pin.toStdString(), hash = hash->toStdString()]() -> Outcome<bool> {
        auto matches = db->auth_verify_pin(pin, hash);
        if (!matches) return std::unexpected(QString::fromStdString(matches.error().display()));
        return *matches;
      },
      [this](bool& matches) { apply_pin_answer(matches); },
      [this](const QString& problem) { set_message(problem); });
}

void LockScreenViewModel::apply_pin_answer(bool matches) {
  if (!matches) {
    set_message("Incorrect PIN");
    return;
  }
  set_message({});
  set_error({});
  if (unlocked_) return;
  unlocked_ = true;
  emit isUnlockedChanged();
  emit showsLockScreenChanged();
}

void LockScreenViewModel::set_message(const QString& message) {
  if (message_ == message) return;
  message_ = message;
  emit messageChanged();
}

}  // namespace travik::app
