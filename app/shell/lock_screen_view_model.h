// The app lock: starts locked and unlocks when the learner enters the PIN
// whose hash the PIN store holds. The root view shows the lock screen only
// while a PIN is configured and the model is locked. Checking a PIN runs
// the deliberately slow password hash, so it runs on a worker; `busy` is
// true meanwhile and further attempts wait for its answer.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <functional>
#include <memory>

#include "app/shell/frame/async_view_model.h"
#include "app/shell/pin_hash_store.h"
#include "core/facade/travik_database.h"

namespace travik::app {

class LockScreenViewModel : public AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application owns the app lock")
  Q_PROPERTY(bool isUnlocked READ is_unlocked NOTIFY isUnlockedChanged)
  Q_PROPERTY(bool pinConfigured READ pin_configured NOTIFY pinConfiguredChanged)
  // False until the PIN store has answered once; nothing behind the lock
  // takes input before then.
  Q_PROPERTY(bool pinChecked READ pin_checked NOTIFY pinCheckedChanged)
  Q_PROPERTY(bool showsLockScreen READ shows_lock_screen NOTIFY showsLockScreenChanged)
  Q_PROPERTY(QString message READ message NOTIFY messageChanged)

 public:
  using DatabaseSource = std::function<std::shared_ptr<facade::TravikDatabase>()>;

  // `store` must outlive the model. The model asks it for the PIN state
  // right away.
  LockScreenViewModel(PinHashStore& store, DatabaseSource database, QObject* parent = nullptr);

  bool is_unlocked() const { return unlocked_; }
  bool pin_configured() const { return pin_configured_; }
  bool pin_checked() const { return pin_checked_; }
  bool shows_lock_screen() const { return pin_configured_ && !unlocked_; }
  QString message() const { return message_; }

  // Reads the PIN store again (the settings screen may have set or
  // removed the PIN since); the properties follow once the store answers.
  Q_INVOKABLE void refreshPinConfigured();
  // Unlocks once `pin` proves to match the stored hash; otherwise says why
  // not. Ignored while an earlier attempt is being checked.
  Q_INVOKABLE void unlock(const QString& pin);

 signals:
  void isUnlockedChanged();
  void pinConfiguredChanged();
  void pinCheckedChanged();
  void showsLockScreenChanged();
  void messageChanged();

 private:
  void set_message(const QString& message);
  void apply_stored_pin_state();
  void apply_pin_answer(bool matches);

  PinHashStore& store_;
  DatabaseSource database_;
  bool unlocked_ = false;
  bool pin_configured_ = false;
  bool pin_checked_ = false;
  QString message_;
};

}  // namespace travik::app
