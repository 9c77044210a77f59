// The base of view models: it holds the application's services and, for
// the calls to the core, runs a call on a worker, posts the outcome back to
// the main thread and publishes `busy` and `error`. A load that a newer load of the same kind superseded is dropped
// when it finishes, so a slow old answer never overwrites a newer one;
// actions (imports, saves) are never superseded. A view model destroyed
// while its work runs never hears of it: the outcome is dropped on the
// main thread.
//
// The application's services come as the `services` property (QML sets
// `services: ...`; a test built with its own core leaves it null). The
// setter holds them, names their pools (`use_pools_of`) and calls
// `adopt_services`, which a subclass overrides for what it builds from them
// (its core, its listeners), then emits servicesChanged; setting the same
// services again does nothing.
//
// Subclasses call run_load / run_action from the main thread, optionally
// naming the pool the work runs on (a one-thread pool keeps calls in the
// order they were made); by default it runs on the pool given at
// construction, else on the services' pool for waiting work, never on Qt's
// shared pool.
// A cancel is never work for a pool: call it at once. `work` runs on
// the worker and must capture what it needs by value (the facade handle,
// the arguments), never `this`; `apply` runs on the main thread only when
// the outcome is wanted and succeeded, `failed` (optional) when it is
// wanted and failed, after `error` holds the text.
//
// Kinds of load. A view model with independent loads (a map and its
// details, tiles and a forecast) holds one `LoadKind` per kind and names
// it in each run_load, so a newer load of one kind never drops another
// kind's outcome:
//
//   call                   drops the outcome of
//   run_load(kind, ...)    the load of `kind` still running
//   run_load(...)          the main load still running (one-load models)
//   supersede(kind)        the load of `kind` still running, starting none
//   (either, also)         the steps an older load of `kind` went on with
//                          (see `stamp`)
//   run_action(...)        nothing, and nothing drops its own
//
// A dropped outcome runs neither `apply` nor `failed` and leaves `error`
// as it is.
//
// The clock. A view model reads "now" only through `clock()`: the clock a
// test handed it (`set_clock`, for a view model built with its own core),
// else its services' (`AppServices::clock()`, the application's one).
// With neither (a QML binding evaluated before `services` is set, or a
// test that does not care about the time) it reads the system clock.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include "app/clock/app_clock.h"
#include "app/shell/frame/work_pools.h"
#include "app/shell/main_thread_post.h"

namespace travik::app {

class AppServices;

Q_MOC_INCLUDE("app/shell/frame/app_services.h")

// What a worker returns: a value, or the text the view model shows.
template <class T>
using Outcome = std::expected<T, QString>;

class AsyncViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the view models")
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // Empty while the last call succeeded or none has finished yet.
  Q_PROPERTY(QString error READ error NOTIFY errorChanged)
  Q_PROPERTY(travik::app::AppServices* services READ services WRITE set_services NOTIFY servicesChanged)

 public:
  // `pool` runs the work; null takes the services' waiting pool once
  // `use_pools_of` names them. It must outlive the work it is given.
  explicit AsyncViewModel(QObject* parent = nullptr, QThreadPool* pool = nullptr);
  ~AsyncViewModel() override;

  bool busy() const { return in_flight_ > 0; }
  QString error() const { return error_; }
  AppServices* services() const;
  void set_services(AppServices* services);
  // The clock every reading of "now" goes through (see the top).
  AppClock clock() const;
  // For tests: the clock read from now on, whatever services come.
  void set_clock(AppClock clock) { given_clock_ = std::move(clock); }

 signals:
  void busyChanged();
  void errorChanged();
  void servicesChanged();

 protected:
  using Failed = std::function<void(const QString&)>;

  // One kind of load of a view model, held as a member of the subclass
  // (so it lives as long as the work that names it). Not copyable: a copy
  // would be a second kind.
  class LoadKind {
   public:
    LoadKind() = default;
    LoadKind(const LoadKind&) = delete;
    LoadKind& operator=(const LoadKind&) = delete;

   private:
    friend class AsyncViewModel;
    quint64 newest_ = 0;    // the generation of the newest load; 0: none yet
    bool running_ = false;  // whether that load still runs and is wanted
  };

  // A load of `kind`: drops the outcome of the load of `kind` still
  // running, and is dropped in turn by the next one or by supersede(kind).
  template <class T>
  void run_load(LoadKind& kind, std::function<Outcome<T>()> work, std::function<void(T&)> apply, Failed failed = {},
                QThreadPool* pool = nullptr) {
    kind.running_ = true;
    run<T>(&kind, ++kind.newest_, std::move(work), std::move(apply), std::move(failed), pool);
  }
  // A load of the view model's main kind, for a view model with one load.
  template <class T>
  void run_load(std::function<Outcome<T>()> work, std::function<void(T&)> apply, Failed failed = {},
                QThreadPool* pool = nullptr) {
    run_load<T>(main_load_, std::move(work), std::move(apply), std::move(failed), pool);
  }
  // Work that no other call supersedes: its outcome is always delivered
  // while the view model lives.
  template <class T>
  void run_action(std::function<Outcome<T>()> work, std::function<void(T&)> apply, Failed failed = {},
                  QThreadPool* pool = nullptr) {
    run<T>(nullptr, 0, std::move(work), std::move(apply), std::move(failed), pool);
  }
  // Drops the outcome of the load of `kind` still running, if any, without
  // starting another (a cancel, a reset, the thing it was for went away).
  // Cancels nothing on the worker: the work runs to its end unheard.
  void supersede(LoadKind& kind);
  // Whether the newest load of `kind` still runs and its outcome is wanted;
  // false once it delivered (set before `apply` / `failed` run) or was
  // superseded.
  static bool loading(const LoadKind& kind) { return kind.running_; }
  // A load whose `apply` goes on with a step of its own (a keychain read
  // that answers later) takes its kind's stamp there, and drops that
  // step's answer unless the stamp is still the newest: a later run_load
  // or supersede of the kind moved past it.
  using LoadStamp = quint64;
  static LoadStamp stamp(const LoadKind& kind) { return kind.newest_; }
  static bool still_newest(const LoadKind& kind, LoadStamp stamp) { return kind.newest_ == stamp; }

  // What a subclass does with the services set_services now holds
  // (`services`, also `services()`; null when they were taken away): build
  // its core, listen to their events. `previous` are the ones they replace
  // (null at first), to disconnect from. Runs after their pools are named
  // and before servicesChanged. The base does nothing.
  virtual void adopt_services(AppServices* services, AppServices* previous);

  void set_error(const QString& error);
  // The services' waiting pool runs the work from now on, unless the
  // constructor named a pool.
  void use_pools_of(const AppServices* services);
  // Where work goes that names no pool: for a subclass's own starts.
  QThreadPool* worker_pool();
  // On `pool`, or on `worker_pool()` when it is null: work whose outcome
  // nobody applies.
  void start_on_worker(std::function<void()> task, QThreadPool* pool);

 private:
  // `kind` null: an action, never superseded.
  template <class T>
  void run(LoadKind* kind, quint64 generation, std::function<Outcome<T>()> work, std::function<void(T&)> apply,
           Failed failed, QThreadPool* pool) {
    started();
    QPointer<AsyncViewModel> self(this);
    auto finish = [self, kind, generation, apply = std::move(apply),
                   failed = std::move(failed)](Outcome<T> outcome) mutable {
      if (!self) return;
      self->finished(kind, generation, [&] {
        if (outcome) {
          apply(*outcome);
          return;
        }
        self->set_error(outcome.error());
        if (failed) failed(outcome.error());
      });
    };
    start_on_worker(
        [work = std::move(work), finish = std::move(finish), post = post_.poster()]() mutable {
          auto outcome = std::make_shared<Outcome<T>>(work());
          post([finish = std::move(finish), outcome]() mutable { finish(std::move(*outcome)); });
        },
        pool);
  }
  void started();
  // Runs `deliver` unless `kind` (null: an action) has moved past `generation`.
  void finished(LoadKind* kind, quint64 generation, const std::function<void()>& deliver);

  QThreadPool* given_pool_;
  QPointer<AppServices> services_;
  std::optional<AppClock> given_clock_;
  QPointer<const AppServices> pools_of_;
  // Only for a view model built with neither a pool nor services (a
  // test's): its destruction waits for the work still running.
  std::unique_ptr<WaitingPool> own_pool_;
  MainThreadPost post_;
  LoadKind main_load_;
  int in_flight_ = 0;
  QString error_;
};

}  // namespace travik::app
