// The decks offered when sharing one with a friend: read from the core on a
// worker each time `load()` runs (the sheet's opening and "Try again"),
// never otherwise. The phase is "loading", "error" (no open database or a
// failed read; the cause is not shown but logged), "empty" or "content".
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "deck_picker_rows.h"

namespace travik::features::social {

class FriendDeckPickerViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
  // [{ id, name, cardCount, countText, accessibleName }]
  Q_PROPERTY(QVariantList decks READ decks NOTIFY phaseChanged)

 public:
  using DecksRead = std::function<facade::FfiResult<facade::FfiDashboardData>(const std::string& user_id)>;

  explicit FriendDeckPickerViewModel(QObject* parent = nullptr);
  // For tests: the read (null: no open database), the pool it runs on and
  // the log of failed reads (may be null).
  FriendDeckPickerViewModel(DecksRead read, std::function<std::string()> user_id, QThreadPool* pool,
                            app::TravikLogger* logger = nullptr, QObject* parent = nullptr);

  QString phase() const;
  QVariantList decks() const;

  Q_INVOKABLE void load();

 signals:
  void phaseChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void set_state(bool loading, bool failed, std::vector<PickerDeck> decks);

  DecksRead read_;
  std::function<std::string()> user_id_;
  QPointer<app::TravikLogger> logger_;
  bool loading_ = true;
  bool failed_ = false;
  std::vector<PickerDeck> decks_;
};

}  // namespace travik::features::social
