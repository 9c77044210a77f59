#include "app/shell/mascot_view_model.h"

#include <QDate>
#include <QTime>

#include "app/shell/travik_mood.h"

namespace travik::app {

void MascotViewModel::connect_core(DatabaseSource database, ErrorLog log_error, QString app_version) {
  database_ = std::move(database);
  log_error_ = std::move(log_error);
  app_version_ = std::move(app_version);
}

void MascotViewModel::refresh(const QString& context) {
  if (!database_) return;
  auto db = database_();
  if (!db) {
    if (log_error_) log_error_("Database not available");
    return;
  }
  facade::FfiMascotContext request;
  request.user_id = "local";
  request.hour = QTime::currentTime().hour();
  request.today = QDate::currentDate().toString(Qt::ISODate).toStdString();
  request.current_surface = context.toStdString();
  request.app_version = app_version_.toStdString();
  auto state = db->get_mascot_state_v2(request);
  if (!state) {
    if (log_error_) log_error_(QString::fromStdString(state.error().display()));
    return;
  }
  const QString mood = QString::fromStdString(state->mood);
  mood_ = is_travik_mood(mood) ? mood : QString(kDefaultMood);
  dialogue_ = QString::fromStdString(state->dialogue);
  emit changed();
}

}  // namespace travik::app
