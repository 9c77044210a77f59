/*
 * Publishes the mascot's mood, line, worn items and study facts from the core's answers. Both
 * loads take the same path: get the database on the calling thread, run the query on the pool,
 * then publish through an apply function that emits `changed`. With no source, pool or database no
 * load is started, and a failed query is logged and replaced by its fallback, with the error text
 * cleared. Until connect_core has run, the core is not asked at all.
 */
#include "app/shell/mascot_view_model.h"

#include <QThreadPool>

#include "app/mascot/logic/accessory.h"
#include "app/mascot/logic/mood.h"

namespace travik::app {

MascotViewModel::MascotViewModel(QObject* parent) : AsyncViewModel(parent) {}

void MascotViewModel::connect_core(DatabaseSource database, AppClock clock, LogWriter log_error, QString app_version,
                                   QThreadPool* pool) {
  database_ = std::move(database);
  set_clock(std::move(clock));
  pool_ = pool;
  log_error_ = std::move(log_error);
  app_version_ = std::move(app_version);
}

// The text goes to the enum and back, so what comes out is the enum's own spelling, never the
// caller's.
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
  // The lookup is dereferenced unchecked: each text fallback_mood can return must be one that
  // mood_from_raw knows.
  const auto line = mascot::traits(*mascot::mood_from_raw(mood_.toStdString())).default_dialogue;
  dialogue_ = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  emit changed();
  emit refreshed();
}

void MascotViewModel::apply_state(const facade::FfiMascotState& state) {
  mood_ = known_mood(QString::fromStdString(state.mood));
  dialogue_ = QString::fromStdString(state.dialogue);
  // Stored before `changed` goes out, because the fact getters read straight from it.
  state_ = state;
  emit changed();
  emit refreshed();
}

void MascotViewModel::refresh(const QString& context) {
  // Read once, so that the hour and the date sent belong to the same moment even when the call
  // falls on midnight.
  const QDateTime now = clock().now_local();
  const int hour = now.time().hour();
  auto db = database_ && pool_ ? database_() : nullptr;
  if (!db) {
    supersede(refresh_load_);  // an answer still on its way is older than this
    apply_fallback(hour);
    return;
  }
  facade::FfiMascotContext request;
  request.user_id = user_source_ ? user_source_() : std::string(kLocalUserId);
  request.hour = hour;
  request.today = now.date().toString(Qt::ISODate).toStdString();
  request.current_surface = context.toStdString();
  request.app_version = app_version_.toStdString();
  // The worker's function holds its own copies of the database pointer and the request, so it
  // reads no member of this object and keeps the database alive until the query returns. The error
  // handler captures `hour`, so a failure that arrives late still falls back to the hour that was
  // asked about.
  run_load<facade::FfiMascotState>(
      refresh_load_,
      [db, request]() -> Outcome<facade::FfiMascotState> {
        auto state = db->get_mascot_state_v2(request);
        if (!state) return std::unexpected(QString::fromStdString(state.error().display()));
        return std::move(*state);
      },
      [this](facade::FfiMascotState& state) { apply_state(state); },
      [this, hour](const QString& problem) {
        set_error({});  // the hour's mood stands in; nothing to show
        if (log_error_) log_error_("get_mascot_state_v2 failed: " + problem, "MascotViewModel::refresh");
        apply_fallback(hour);
      },
      pool_);
}

void MascotViewModel::loadEquippedAccessories() {
  auto db = database_ && pool_ ? database_() : nullptr;
  if (!db) {
    // An earlier load that finished after the clearing below would otherwise put its items back.
    supersede(items_load_);
    equipped_accessories_.clear();
    emit changed();
    return;
  }
  using Items = std::vector<facade::FfiUserItem>;
  // The user is looked up while the capture is built, on the calling thread; the worker only sees
  // the resulting string.
  run_load<Items>(
      items_load_,
      [db, user = user_source_ ? user_source_() : std::string(kLocalUserId)]() -> Outcome<Items> {
        auto items = db->get_equipped_items(user);
        if (!items) return std::unexpected(QString::fromStdString(items.error().display()));
        return std::move(*items);
      },
      [this](Items& items) { apply_items(items); },
      [this](const QString& problem) {
        set_error({});  // the mascot shows nothing worn; nothing to show
        if (log_error_) log_error_("get_equipped_items failed: " + problem, "MascotViewModel::loadEquippedAccessories");
        apply_items({});
      },
      pool_);
}

// Rebuilds the list from nothing, so the empty vector passed after a failed load takes everything
// off.
void MascotViewModel::apply_items(const std::vector<facade::FfiUserItem>& items) {
  equipped_accessories_.clear();
  for (const auto& item : items)
    if (mascot::accessory_from_item_id(item.item_name))
      equipped_accessories_.append(QString::fromStdString(item.item_name));
  emit changed();
}

}  // namespace travik::app
