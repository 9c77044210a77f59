#include "app/shell/frame/async_view_model.h"

namespace travik::app {

AsyncViewModel::AsyncViewModel(QObject* parent, QThreadPool* pool)
    : QObject(parent), pool_(pool ? pool : QThreadPool::globalInstance()) {}

AsyncViewModel::~AsyncViewModel() = default;

void AsyncViewModel::set_error(const QString& error) {
  if (error_ == error) return;
  error_ = error;
  emit errorChanged();
}

void AsyncViewModel::started() {
  set_error({});
  if (++in_flight_ == 1) emit busyChanged();
}

void AsyncViewModel::finished(quint64 generation, const std::function<void()>& deliver) {
  const bool superseded = generation != 0 && generation != load_generation_;
  if (!superseded) deliver();
  if (--in_flight_ == 0) emit busyChanged();
}

void AsyncViewModel::start_on_worker(std::function<void()> task, QThreadPool* pool) {
  (pool ? pool : pool_)->start(std::move(task));
}

}  // namespace travik::app
