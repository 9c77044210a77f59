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
    start_action(erased<T>(std::move(work)), erased<T>(std::move(apply)));
  }
  // The screen's one load (the search): as `run`, but a newer load makes
  // this one's outcome change nothing; `failed` runs after a failure's text
  // became `error`.
  template <class T>
  void run_load(std::function<app::Outcome<T>()> work, std::function<void(T&)> apply,
                std::function<void(const QString&)> failed) {
    start_load(erased<T>(std::move(work)), erased<T>(std::move(apply)), std::move(failed));
  }

 protected:
  // The work's value, whatever its type, as the route carries it.
  using ErasedValue = std::shared_ptr<void>;
  using ErasedWork = std::function<app::Outcome<ErasedValue>()>;
  using ErasedApply = std::function<void(ErasedValue&)>;
  using LoadFailed = std::function<void(const QString&)>;

  virtual void start_action(ErasedWork work, ErasedApply apply) = 0;
  virtual void start_load(ErasedWork work, ErasedApply apply, LoadFailed failed) = 0;

 private:
  template <class T>
  static ErasedWork erased(std::function<app::Outcome<T>()> work) {
    return [work = std::move(work)]() -> app::Outcome<ErasedValue> {
      auto outcome = work();
      if (!outcome) return std::unexpected(outcome.error());
      return ErasedValue(std::make_shared<T>(std::move(*outcome)));
    };
  }
  template <class T>
  static ErasedApply erased(std::function<void(T&)> apply) {
    return [apply = std::move(apply)](ErasedValue& value) { apply(*static_cast<T*>(value.get())); };
  }
};

}  // namespace travik::features::browser
