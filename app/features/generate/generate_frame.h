// What the generate screen gives each of its parts: the core and whose
// drafts these are, the clock and the settings file, the chosen deck, the
// confirmation banner and the screen's one `busy` and `error`, its worker
// and its loads. No part reaches another through it: a part hears of
// another through the readings it is given and the signals the screen
// connects. The screen implements it; a test of one part gives a fake.
#pragma once

#include <QDateTime>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/frame/part_work.h"
#include "generation_core.h"

namespace travik::app {
class TravikLogger;
}  // namespace travik::app

namespace travik::features::generate {

class GenerateFrame {
 public:
  virtual ~GenerateFrame() = default;

  // ---- what the screen holds ----
  // The core, or null before the services are given.
  virtual const std::shared_ptr<GenerationCore>& core() const = 0;
  // Whose documents and drafts these are, read on the UI thread per call.
  virtual std::string user_id() const = 0;
  // The settings file the parts read their settings from.
  virtual QString settings_file() const = 0;
  // The time the parts stamp and tell ages against, in UTC.
  virtual QDateTime now() const = 0;
  // Where failures are logged; null without one.
  virtual app::TravikLogger* logger() const = 0;
  // The pool the parts' own services (web reads) run on.
  virtual QThreadPool* work_pool() = 0;

  // ---- the screen's own state ----
  virtual QString selected_deck_id() const = 0;
  // The deck's name ("deck" when it is not among the loaded decks).
  virtual QString deck_name(const QString& id) const = 0;
  // Whether the database is open; otherwise `error` says `missing_text`.
  virtual bool require_core(const QString& missing_text) = 0;
  // Whether a deck is chosen; otherwise `error` says to choose one.
  virtual bool require_chosen_deck() = 0;
  virtual void show_error(const QString& text) = 0;
  // The confirmation banner.
  virtual void show_success(const QString& text) = 0;
  // The approval chime (behind the learner's sound switch).
  virtual void chime() const = 0;
  // Posts a travik.* change notification.
  virtual void announce(const QString& name) const = 0;

  // ---- work ----
  // Runs `work` on a worker as one of the screen's actions: `busy` holds
  // while it runs, a failure's text becomes `error`; nothing is applied
  // once the screen is gone.
  template <class T>
  void run(std::function<app::Outcome<T>()> work, std::function<void(T&)> apply, app::PartWork::Failed failed = {}) {
    run_part(app::PartWork::of<T>(std::move(work), std::move(apply), std::move(failed)));
  }
  // The screen's loads that a newer one of the same kind replaces.
  enum class Load { Documents, Decks, Job };
  // As `run`, but a newer load of `kind`, or supersede(kind), makes this
  // one's outcome change nothing (neither `apply` nor `failed` runs).
  template <class T>
  void run_load(Load kind, std::function<app::Outcome<T>()> work, std::function<void(T&)> apply,
                app::PartWork::Failed failed = {}) {
    run_part_load(kind, app::PartWork::of<T>(std::move(work), std::move(apply), std::move(failed)));
  }
  // The load of `kind` still running changes nothing when it ends.
  virtual void supersede(Load kind) = 0;

 protected:
  virtual void run_part(app::PartWork work) = 0;
  virtual void run_part_load(Load kind, app::PartWork work) = 0;
};

}  // namespace travik::features::generate
