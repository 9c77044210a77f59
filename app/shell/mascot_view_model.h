// The mascot model shared by the home screen, the tab shell and the shop:
// its mood, its line and what it wears. `refresh` asks the core for the
// mascot state of the moment.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/facade/travik_database.h"

namespace travik::app {

class MascotViewModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString mood READ mood NOTIFY changed)
  Q_PROPERTY(QString dialogue READ dialogue NOTIFY changed)
  Q_PROPERTY(QStringList equippedAccessories READ equipped_accessories NOTIFY changed)

 public:
  using DatabaseSource = std::function<std::shared_ptr<facade::TravikDatabase>()>;
  using ErrorLog = std::function<void(const QString& message)>;

  static constexpr const char* kDefaultMood = "happy";

  explicit MascotViewModel(QObject* parent = nullptr) : QObject(parent) {}

  // Until connected, refresh does nothing.
  void connect_core(DatabaseSource database, ErrorLog log_error, QString app_version);

  QString mood() const { return mood_; }
  QString dialogue() const { return dialogue_; }
  QStringList equipped_accessories() const { return equipped_accessories_; }

  // Main thread, synchronous: the state for the signed-out user now, in
  // the given context ("dashboard", "review", ...). A failure is logged and
  // leaves the mascot as it was.
  Q_INVOKABLE void refresh(const QString& context);

 signals:
  void changed();

 private:
  DatabaseSource database_;
  ErrorLog log_error_;
  QString app_version_;
  QString mood_ = kDefaultMood;
  QString dialogue_;
  QStringList equipped_accessories_;
};

}  // namespace travik::app
