// SIGTERM and SIGINT (a log-out, a shutdown, Ctrl+C in a terminal) end
// Travik the way Ctrl+Q does, through the event loop, so that sessions
// close and pending writes finish. The signal handler only writes a byte
// to a pipe; the loop reads it and emits `received`.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace travik::app {

class QuitSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; at most one object at a time. The default
  // handlers come back when it is destroyed.
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

 signals:
  void received(int signal_number);

 private:
  void drain();

  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace travik::app
