// The quit of the application, as one moment every piece of waiting work
// hears. The window's close, Ctrl+Q, SIGTERM and SIGINT all end in
// TravikApp::quit(), which begins it; then, before the event loop ends:
//   - every model call of the open database ends, its connection closed,
//     storing nothing half-made, and no later one starts
//     (TravikDatabase::stop_ai_calls);
//   - what waits on a thread of its own ends it (a sync run: SyncService);
//   - later starts of Travik no longer hand themselves to this process,
//     which is going (SingleInstance::stop_listening), and the process has
//     a deadline (quit_deadline.h).
// Writes to the database already under way finish; a pool's destruction
// then waits only for work that no longer waits on anything outside.
#pragma once

#include <QObject>
#include <atomic>

namespace travik::app {

class AppQuit : public QObject {
  Q_OBJECT

 public:
  explicit AppQuit(QObject* parent = nullptr) : QObject(parent) {}

  // On the main thread: emits `began` the first time; later calls do nothing.
  void begin() {
    if (begun_.exchange(true)) return;
    emit began();
  }
  // From any thread.
  bool begun() const { return begun_.load(); }

 signals:
  void began();

 private:
  std::atomic<bool> begun_{false};
};

}  // namespace travik::app
