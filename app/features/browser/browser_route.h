// The route to the core each part of the card browser runs its work
// through: the core for one call, whose cards they are, the screen's workers
// (with the screen's one `busy` and `error`) and the application log. The
// screen's view model is the route the application gives its parts; a test
// may give a part one of its own.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/shell/frame/async_view_model.h"
#include "app/shell/frame/part_work.h"
#include "browser_core.h"

namespace travik::features::browser {

class BrowserRoute {
 public:
  virtual ~BrowserRoute() = default;

  // Whether a core is given; without one the parts' work does nothing.
  virtual bool has_core() const = 0;
  // The core for one call, taken on the main thread when the call starts;
  // null without one.
  virtual std::shared_ptr<BrowserCore> pinned_core() const = 0;
  // Whose cards these are, read on the main thread at each call.
  virtual std::string user_id() const = 0;
  // A failure nobody is shown; `context` names the function that failed.
  virtual void log_error(const QString& message, const QString& context) const = 0;
  // The same for a failure the screen goes on without (a one-time lookup).
  virtual void log_info(const QString& message, const QString& context) const = 0;

  // Runs `work` on a worker as one of the screen's actions: `busy` holds
  // while it runs, `error` clears as it starts and a failure's text becomes
  // `error`; `apply` runs on the main thread with the value, never once the
  // screen is gone.
  template <class T>
  void run(std::function<app::Outcome<T>()> work, std::function<void(T&)> apply) {
    start_action(app::PartWork::of<T>(std::move(work), std::move(apply)));
  }
  // The screen's one load (the search): as `run`, but a newer load makes
  // this one's outcome change nothing; `failed` runs after a failure's text
  // became `error`.
  template <class T>
  void run_load(std::function<app::Outcome<T>()> work, std::function<void(T&)> apply,
                std::function<void(const QString&)> failed) {
    start_load(app::PartWork::of<T>(std::move(work), std::move(apply), std::move(failed)));
  }

 protected:
  // The work, its value's type boxed, as the route carries it.
  virtual void start_action(app::PartWork work) = 0;
  virtual void start_load(app::PartWork work) = 0;
};

}  // namespace travik::features::browser
