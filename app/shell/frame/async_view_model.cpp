/*
 * Runs work off the main thread and decides there, once it ends, whether its outcome still counts.
 * Each run goes through started(), a worker task and finished(). A load carries the generation its
 * kind had at the start, and a newer load or supersede() raises that number, so an older outcome
 * no longer matches.
 */
#include "app/shell/frame/async_view_model.h"

#include "app/shell/frame/app_services.h"

namespace travik::app {

AsyncViewModel::AsyncViewModel(QObject* parent, QThreadPool* pool) : QObject(parent), given_pool_(pool) {}

AsyncViewModel::~AsyncViewModel() = default;

void AsyncViewModel::set_error(const QString& error) {
  if (error_ == error) return;
  error_ = error;
  emit errorChanged();
}

AppServices* AsyncViewModel::services() const { return services_; }

AppClock AsyncViewModel::clock() const {
  if (given_clock_) return *given_clock_;
  if (services_) return services_->clock();
  return AppClock::system();
}

void AsyncViewModel::set_services(AppServices* services) {
  if (services_ == services) return;
  AppServices* previous = services_;
  services_ = services;
  // Named before adopt_services, so work a subclass starts there already goes to the new services'
  // pool.
  use_pools_of(services);
  adopt_services(services, previous);
  emit servicesChanged();
}

void AsyncViewModel::adopt_services(AppServices*, AppServices*) {}

void AsyncViewModel::use_pools_of(const AppServices* services) { pools_of_ = services; }

QThreadPool* AsyncViewModel::worker_pool() {
  if (given_pool_) return given_pool_;
  if (pools_of_) return pools_of_->waiting_pool();
  if (!own_pool_) own_pool_ = std::make_unique<WaitingPool>();
  return own_pool_.get();
}

void AsyncViewModel::started() {
  set_error({});
  if (++in_flight_ == 1) emit busyChanged();
}

void AsyncViewModel::finished(LoadKind* kind, quint64 generation, const std::function<void()>& deliver) {
  // With loads 1 and 2 of a kind started, newest_ is 2: load 1 ends unheard and leaves running_
  // true for load 2.
  const bool wanted = !kind || generation == kind->newest_;
  if (wanted) {
    // Cleared before deliver(), which may start the next load of this kind and set it again.
    if (kind) kind->running_ = false;
    deliver();
  }
  // Dropped work counts down too. Counting after deliver() keeps busy steady when apply starts
  // more work: 1, 2, then 1.
  if (--in_flight_ == 0) emit busyChanged();
}

void AsyncViewModel::supersede(LoadKind& kind) {
  ++kind.newest_;
  kind.running_ = false;
}

void AsyncViewModel::start_on_worker(std::function<void()> task, QThreadPool* pool) {
  (pool ? pool : worker_pool())->start(std::move(task));
}

}  // namespace travik::app
