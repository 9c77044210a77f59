/*
 * Connects what a running instance receives over its socket to the application's own entry points.
 */
#include "app/shell/links/later_starts.h"

#include <QUrl>

#include "app/shell/app_notifications.h"
#include "app/shell/links/single_instance.h"
#include "app/shell/travik_app.h"

namespace travik::app {

// The lock callback keeps a reference to `app` that no connection ends, so `app` must outlive the
// answering of questions.
void take_later_starts(SingleInstance& instance, TravikApp& app) {
  // The desktop's search lists decks only while the lock is open.
  instance.answer_lock_questions([&app] { return app.lock()->is_unlocked(); });
  // A start with nothing to open sends an empty list, which opens nothing here.
  QObject::connect(&instance, &SingleInstance::argumentsReceived, &app, [&app](const QStringList& received) {
    for (const QString& item : received) app.openUrl(QUrl(item));
  });
  QObject::connect(&instance, &SingleInstance::reminderDue, &app,
                   [&app](const QString& id) { app.deliver_reminder(id); });
  QObject::connect(&instance, &SingleInstance::reminderTapped, &app,
                   [&app] { app.notifications()->post(notification_name::notificationTapped); });
}

}  // namespace travik::app
