/*
 * Prints start-up times and memory figures, and can save a screenshot, driven by two environment
 * variables. The install functions connect one-shot handlers to the window's frameSwapped signal,
 * so they must run before the frame they are meant to measure. The figures come from /proc, which
 * ties them to Linux. With neither variable set, nothing is connected.
 */
#include "app/shell/startup_probe.h"

#include "app/shell/app_state.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace travik::app {
namespace {

constexpr int kScreenshotDelayMilliseconds = 1500;  // lets entrance animations settle
constexpr int kSettleMilliseconds = 2000;           // start-up task and first fades

// Finds the line that starts with `field` and returns its number: "VmRSS:   20480 kB" is cut after
// the field name, trimmed and split at the space, giving 20480.
long status_kilobytes(const QByteArray& field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

QByteArray read_proc(const char* path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void report_first_frame(const QElapsedTimer& since_start) {
  std::printf("[TravikApp] first frame after %lld ms (%lld ms since the process started), resident memory %ld MB\n",
              static_cast<long long>(since_start.elapsed()), milliseconds_since_process_start(),
              resident_kilobytes() / 1024);
  // Output to a pipe or file is buffered in blocks, so without the flush the line would appear
  // late.
  std::fflush(stdout);
}

void report_ready_frame(const QElapsedTimer& since_start) {
  std::printf(
      "[TravikApp] start-up finished: its first frame at %lld ms (%lld ms from the process start), resident "
      "memory %ld MB\n",
      static_cast<long long>(since_start.elapsed()), milliseconds_since_process_start(), resident_kilobytes() / 1024);
  std::fflush(stdout);
}

void quit_after_settling() {
  QTimer::singleShot(kSettleMilliseconds, qApp, [] {
    std::printf("[TravikApp] peak resident memory %ld MB\n", peak_resident_kilobytes() / 1024);
    std::fflush(stdout);
    QCoreApplication::quit();
  });
}

// Reports the first frame presented once `state` has stopped loading.
void watch_ready_frame(QQuickWindow* window, const QElapsedTimer& since_start, AppState& state, bool quit) {
  // Connecting only once loading is over makes the next presented frame the one reported.
  // `since_start` is held by reference here and must live until that frame.
  auto arm = [window, &since_start, quit] {
    // frameSwapped can come from the render thread; the window as context brings the handler to
    // the window's own thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&since_start, quit] {
          report_ready_frame(since_start);
          if (quit) quit_after_settling();
        },
        Qt::SingleShotConnection);
  };
  if (!state.is_loading()) {
    arm();
    return;
  }
  QObject::connect(
      &state, &AppState::isLoadingChanged, window,
      [&state, arm] {
        if (!state.is_loading()) arm();
      },
      Qt::SingleShotConnection);
}

}  // namespace

long resident_kilobytes() { return status_kilobytes("VmRSS:"); }
long peak_resident_kilobytes() { return status_kilobytes("VmHWM:"); }

long long milliseconds_since_process_start() {
  // Field 22 of /proc/self/stat is the start time in clock ticks after boot;
  // the command name (field 2) may hold spaces, so count from its ')'.
  const QByteArray stat = read_proc("/proc/self/stat");
  const qsizetype name_end = stat.lastIndexOf(')');
  const QByteArray uptime = read_proc("/proc/uptime");
  if (name_end < 0 || uptime.isEmpty()) return -1;
  // Skipping ") " makes field 3 entry 0, so field 22 is entry 19 and at least 20 entries are
  // needed.
  const QList<QByteArray> fields = stat.mid(name_end + 2).split(' ');
  if (fields.size() < 20) return -1;
  // At 100 ticks a second, a start at 250000 ticks is 2500 s after boot; with an uptime of 2501.25
  // s the result is 1250 ms.
  const double started = fields[19].toDouble() / static_cast<double>(sysconf(_SC_CLK_TCK));
  const double now = uptime.split(' ').value(0).toDouble();
  return static_cast<long long>((now - started) * 1000.0);
}

void install_first_frame_report(QQuickWindow* window, const QElapsedTimer& since_start) {
  if (qgetenv("TRAVIK_STARTUP_PROBE").isEmpty()) return;
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window, [&since_start] { report_first_frame(since_start); },
      Qt::SingleShotConnection);
}

void install_startup_probe(QQuickWindow* window, const QElapsedTimer& since_start, AppState& state) {
  const QByteArray probe = qgetenv("TRAVIK_STARTUP_PROBE");
  const QString screenshot = QString::fromLocal8Bit(qgetenv("TRAVIK_SCREENSHOT"));
  if (probe.isEmpty() && screenshot.isEmpty()) return;
  // A requested screenshot ends the application itself, so "quit" is ignored then, or it could end
  // the run before the image is saved.
  if (!probe.isEmpty()) watch_ready_frame(window, since_start, state, probe == "quit" && screenshot.isEmpty());
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [=] {
        if (!probe.isEmpty()) report_first_frame(since_start);
        if (!screenshot.isEmpty()) {
          QTimer::singleShot(kScreenshotDelayMilliseconds, window, [window, screenshot] {
            // The exit status tells a calling script whether the image was saved: 0 for yes, 1 for
            // no.
            int status = window->grabWindow().save(screenshot) ? 0 : 1;
            QCoreApplication::exit(status);
          });
        }
      },
      Qt::SingleShotConnection);
}

}  // namespace travik::app
