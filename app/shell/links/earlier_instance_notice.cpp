/*
 * Shows a window while a second thread repeats the look for an earlier instance. A look that
 * decides posts its result to the window's thread, where it ends the event loop; `giveUp` ends the
 * same loop without a result. Only that thread touches `outcome`, so it needs no lock.
 */
#include "app/shell/links/earlier_instance_notice.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <atomic>
#include <thread>

#include "app/shell/startup_probe.h"
#include "app/ui/design_system.h"

namespace travik::app {
namespace {

Q_LOGGING_CATEGORY(startLog, "com.travik.app.start")

constexpr std::chrono::milliseconds kNoticeRetry{250};

}  // namespace

EarlierInstance wait_with_notice(SingleInstance& instance, const QStringList& items, const QString& settings_file,
                                 const QElapsedTimer& since_start) {
  qCInfo(startLog) << "Another Travik holds this user's instance and does not answer: waiting for it to end";
  QQmlApplicationEngine engine;
  ui::register_design_system(engine, settings_file);
  engine.load(QUrl("qrc:/travik/shell/EarlierInstanceNotice.qml"));
  auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!window) {
    qCWarning(startLog) << "The notice window could not be made";
    return EarlierInstance::not_answering;
  }
  install_first_frame_report(window, since_start);

  QEventLoop loop;
  // The signal belongs to the QML root object and has no C++ declaration, hence the connection by
  // name.
  QObject::connect(window, SIGNAL(giveUp()), &loop, SLOT(quit()));
  std::optional<EarlierInstance> outcome;
  std::atomic<bool> given_up = false;
  // The looks block (a connection, a greeting not coming): never on the
  // window's thread.
  std::thread looker([&] {
    while (!given_up.load()) {
      if (const auto found = look_for_earlier_instance(instance, items)) {
        // Queued, so a look that decides before loop.exec() has begun still ends the loop: the
        // call waits until the loop runs.
        QMetaObject::invokeMethod(
            &loop,
            [&outcome, &loop, found] {
              outcome = found;
              loop.quit();
            },
            Qt::QueuedConnection);
        return;
      }
      std::this_thread::sleep_for(kNoticeRetry);
    }
  });
  loop.exec();
  given_up = true;
  // The thread uses this function's locals by reference, so it must end before they do; this can
  // last one look plus one pause.
  looker.join();
  return outcome.value_or(EarlierInstance::not_answering);
}

}  // namespace travik::app
