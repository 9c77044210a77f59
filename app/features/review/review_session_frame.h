// What the review session gives each of its parts: the services it holds
// (the core, the clock, the sounds, the settings, the backend), whose session
// it is, the session's own state a part reads or sets (the deck, the mode,
// submitting, the error) and its worker. No part reaches another through
// it: a part hears of another through the signals the session connects.
// The session implements it; a test of one part gives a fake.
//
// What it hands out may be null (no services yet, a test without them) and
// is read at each use: the session may change what it holds (its services
// given later, another settings file).
#pragma once

#include <QDateTime>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <string>

#include "app/clock/app_clock.h"
#include "app/shell/frame/part_work.h"
#include "review/logic/blob_store.h"
#include "review_backend.h"
#include "review_core.h"
#include "review_feedback.h"

namespace travik::app {
class AppState;
class TravikLogger;
}  // namespace travik::app

namespace travik::features {

class ReviewSessionFrame {
 public:
  virtual ~ReviewSessionFrame() = default;

  // ---- what the session holds ----
  virtual const std::shared_ptr<review::ReviewCore>& core() const = 0;
  // Whose session this is, read on the UI thread per call.
  virtual std::string user_id() const = 0;
  // The application's clock (the session's view model's).
  virtual app::AppClock clock() const = 0;
  QDateTime now() const { return clock().now_utc(); }
  virtual travik::review::BlobStore* settings() const = 0;
  virtual review::ReviewSounds* sounds() const = 0;
  void play(review::ReviewSound sound) const {
    if (auto* effects = sounds()) effects->play(sound);
  }
  virtual review::CardSpeaker* speaker() const = 0;
  virtual review::ReviewBackend* backend() const = 0;
  // The window's state (gems, streak).
  virtual app::AppState* app_state() const = 0;
  // Where failures are logged.
  virtual app::TravikLogger* logger() const = 0;

  // ---- the session's own state ----
  virtual QString deck_id() const = 0;
  virtual bool life_drain_mode() const = 0;
  // Whether double gems were active as the session loaded.
  virtual bool is_double_gems_active() const = 0;
  // While set, no rating or card action starts.
  virtual bool is_submitting() const = 0;
  virtual void set_submitting(bool on) = 0;
  virtual void show_error(const QString& text) = 0;

  // ---- work ----
  // Runs `work` on a worker (on `pool` when given); a failure's text becomes
  // the session's `error`; nothing is applied once the session is gone.
  template <class T>
  void run(std::function<app::Outcome<T>()> work, std::function<void(T&)> apply, app::PartWork::Failed failed = {},
           QThreadPool* pool = nullptr) {
    run_part(app::PartWork::of<T>(std::move(work), std::move(apply), std::move(failed)), pool);
  }
  // The shown card's previews fetched ahead: a newer fetch, or
  // drop_preview(), makes this one's outcome change nothing.
  template <class T>
  void run_preview(std::function<app::Outcome<T>()> work, std::function<void(T&)> apply) {
    run_preview_part(app::PartWork::of<T>(std::move(work), std::move(apply), {}));
  }
  virtual void drop_preview() = 0;
  virtual bool preview_loading() const = 0;
  // The application's ordered worker, where the close writes go; null
  // without services (the session's own worker then).
  virtual QThreadPool* close_pool() const = 0;
  // Work whose outcome nobody applies (the close of a session going away).
  virtual void start_unheard(std::function<void()> task, QThreadPool* pool) = 0;

 protected:
  virtual void run_part(app::PartWork work, QThreadPool* pool) = 0;
  virtual void run_preview_part(app::PartWork work) = 0;
};

}  // namespace travik::features
