#include "software_centre_page.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace travik::features::onboarding {
namespace {

constexpr int kQueryLimitMs = 5000;
constexpr qint64 kAnswerLimit = 4096;

}  // namespace

QUrl software_centre_page_url() { return QUrl(QStringLiteral("appstream://travik.desktop")); }

bool software_centre_knows_travik() {
  return !QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("metainfo/travik.metainfo.xml"))
              .isEmpty();
}

void open_software_centre_page(std::function<void(bool opened)> done) {
  // Without Travik's metainfo a software centre has no page to show.
  if (!software_centre_knows_travik()) {
    QTimer::singleShot(0, [done = std::move(done)] { done(false); });
    return;
  }
  auto* process = new QProcess;
  // Whichever comes first answers; the rest find the answer given.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
  auto finish = [process, answer](bool handled) {
    if (!*answer) return;
    const auto reply = std::move(*answer);
    *answer = nullptr;
    process->deleteLater();
    // A program that cannot start may say so inside start(): the answer
    // still comes a turn later.
    QTimer::singleShot(0,
                       [reply, handled] { reply(handled && QDesktopServices::openUrl(software_centre_page_url())); });
  };
  QObject::connect(process, &QProcess::finished, process, [process, finish](int code, QProcess::ExitStatus status) {
    const QByteArray handler = process->readAllStandardOutput().left(kAnswerLimit).trimmed();
    finish(status == QProcess::NormalExit && code == 0 && !handler.isEmpty());
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) finish(false);
  });
  QTimer::singleShot(kQueryLimitMs, process, [process, finish] {
    process->kill();
    finish(false);
  });
  process->start(QStringLiteral("xdg-mime"),
                 {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/appstream")});
}

}  // namespace travik::features::onboarding
