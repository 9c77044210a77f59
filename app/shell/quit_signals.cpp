/*
 * Brings signals into the Qt event loop over a socket pair: on_signal writes the signal's number
 * as one byte, and drain reads it back and emits it. The handlers go in last, once there is a
 * descriptor to write to. They come out first on destruction.
 */
#include "app/shell/quit_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace travik::app {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
volatile std::sig_atomic_t write_end = -1;

void on_signal(int signal_number) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal_number);
  if (write_end >= 0) (void)::write(write_end, &byte, 1);
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  // Non-blocking on both ends: a full buffer cannot stall the handler, and drain's loop stops once
  // the socket is empty.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) return;
  write_end = fds_[1];
  notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::drain);
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : kSignals) sigaction(signal_number, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  // Restored before the descriptors close, so a later signal is not written to a reused number.
  for (int signal_number : kSignals) std::signal(signal_number, SIG_DFL);
  write_end = -1;
  notifier_.reset();
  for (int fd : fds_) {
    if (fd >= 0) ::close(fd);
  }
}

void QuitSignals::drain() {
  unsigned char byte = 0;
  while (::read(fds_[0], &byte, 1) == 1) emit received(byte);
}

}  // namespace travik::app
