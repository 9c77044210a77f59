#include "app/shell/startup_probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <cstdio>

namespace travik::app {
namespace {
constexpr int kScreenshotDelayMilliseconds = 1500;  // lets entrance animations settle
}

long resident_kilobytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

void install_startup_probe(QQuickWindow* window, const QElapsedTimer& since_start) {
  const QByteArray probe = qgetenv("TRAVIK_STARTUP_PROBE");
  const QString screenshot = QString::fromLocal8Bit(qgetenv("TRAVIK_SCREENSHOT"));
  if (probe.isEmpty() && screenshot.isEmpty()) return;
  auto reported = std::make_shared<bool>(false);
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [=] {
    if (*reported) return;
    *reported = true;
    if (!probe.isEmpty()) {
      std::printf("[TravikApp] first frame after %lld ms, resident memory %ld MB\n",
                  static_cast<long long>(since_start.elapsed()), resident_kilobytes() / 1024);
      std::fflush(stdout);
      if (probe == "quit" && screenshot.isEmpty()) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    if (!screenshot.isEmpty()) {
      QTimer::singleShot(kScreenshotDelayMilliseconds, window, [window, screenshot] {
        int status = window->grabWindow().save(screenshot) ? 0 : 1;
        QCoreApplication::exit(status);
      });
    }
  });
}

}  // namespace travik::app
