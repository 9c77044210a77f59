#include "app/shell/mascot_view_model.h"

#include <QThreadPool>

#include "app/mascot/logic/accessory.h"
#include "app/mascot/logic/mood.h"

namespace travik::app {

MascotViewModel::MascotViewModel(QObject* parent) : QObject(parent) {}

void MascotViewModel::connect_core(DatabaseSource database, ErrorLog log_error, QString app_version,
                                   QThreadPool* pool) {
  database_ = std::move(database);
  pool_ = pool;
  log_error_ = std::move(log_error);
  app_version_ = std::move(app_version);
}

QString MascotViewModel::known_mood(const QString& mood) {
  const auto known = mascot::mood_from_raw(mood.toStdString()).value_or(mascot::Mood::thinking);
  return QString::fromUtf8(mascot::raw_value(known).data(), static_cast<qsizetype>(mascot::raw_value(known).size()));
}

QString MascotViewModel::fallback_mood(int hour) {
  if (hour >= 6 && hour <= 11) return QStringLiteral("encouraging");
  if (hour >= 12 && hour <= 22) return QStringLiteral("happy");
  return QStringLiteral("sleeping");
}

void MascotViewModel::apply_fallback(int hour) {
  mood_ = fallback_mood(hour);
  const auto line = mascot::traits(*mascot::mood_from_raw(mood_.toStdString())).default_dialogue;
  dialogue_ = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  emit changed();
  emit refreshed();
}

void MascotViewModel::apply_state(const facade::FfiMascotState& state) {
  mood_ = known_mood(QString::fromStdString(state.mood));
  dialogue_ = QString::fromStdString(state.dialogue);
  state_ = state;
  emit changed();
  emit refreshed();
}

void MascotViewModel::refresh(const QString& context) {
  const QDateTime now = clock_.now_local();
  const int hour = now.time().hour();
  auto db = database_ && pool_ ? database_() : nullptr;
  if (!db) {
    ++refresh_generation_;  // an answer still on its way is older than this
    apply_fallback(hour);
    return;
  }
  facade::FfiMascotContext request;
  request.user_id = user_source_ ? user_source_() : std::string(kLocalUserId);
  request.hour = hour;
  request.today = now.date().toString(Qt::ISODate).toStdString();
  request.current_surface = context.toStdString();
  request.app_version = app_version_.toStdString();
  const uint64_t generation = ++refresh_generation_;
  auto post = main_thread_.poster();
  pool_->start([db, request, generation, post, this] {
    auto state = db->get_mascot_state_v2(request);
    // Runs only while this model exists (MainThreadPost drops it otherwise).
    post([this, state = std::move(state), generation, hour = request.hour] {
      if (generation != refresh_generation_) return;
      if (!state) {
        if (log_error_) log_error_("get_mascot_state_v2 failed: " + QString::fromStdString(state.error().display()));
        apply_fallback(hour);
        return;
      }
      apply_state(*state);
    });
  });
}

void MascotViewModel::loadEquippedAccessories() {
  auto db = database_ && pool_ ? database_() : nullptr;
  const uint64_t generation = ++items_generation_;
  if (!db) {
    equipped_accessories_.clear();
    emit changed();
    return;
  }
  auto post = main_thread_.poster();
  pool_->start([db, generation, post, this, user = user_source_ ? user_source_() : std::string(kLocalUserId)] {
    auto items = db->get_equipped_items(user);
    post([this, items = std::move(items), generation] {
      if (generation != items_generation_) return;
      equipped_accessories_.clear();
      if (!items) {
        if (log_error_) log_error_("get_equipped_items failed: " + QString::fromStdString(items.error().display()));
      } else {
        for (const auto& item : *items)
          if (mascot::accessory_from_item_id(item.item_name))
            equipped_accessories_.append(QString::fromStdString(item.item_name));
      }
      emit changed();
    });
  });
}

}  // namespace travik::app
