/*
 * Loads the shareable decks on a worker and publishes the outcome as a phase with its rows. load()
 * takes the user and a copy of the read function, the worker filters the result through
 * shareable_decks, and the callbacks store it with set_state(). The read and user functions come
 * from the constructor or are rebuilt whenever services are adopted.
 */
#include "friend_deck_picker_view_model.h"

#include "app/shell/travik_logger.h"
#include "core/facade/travik_database.h"
#include "social_tab_rebuild.h"

namespace travik::features::social {

FriendDeckPickerViewModel::FriendDeckPickerViewModel(QObject* parent) : AsyncViewModel(parent) {}

FriendDeckPickerViewModel::FriendDeckPickerViewModel(DecksRead read, std::function<std::string()> user_id,
                                                     QThreadPool* pool, app::TravikLogger* logger, QObject* parent)
    : AsyncViewModel(parent, pool), read_(std::move(read)), user_id_(std::move(user_id)), logger_(logger) {}

void FriendDeckPickerViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  read_ = {};
  user_id_ = {};
  logger_ = services ? services->logger() : nullptr;
  if (services) {
    // The QPointer turns null if the services are destroyed first, so this function never holds a
    // dangling pointer.
    user_id_ = [services = QPointer<app::AppServices>(services)] { return app::current_user_id_of(services.data()); };
    // The database is looked up at each read: none while it is not open.
    auto core = services->core_source();
    read_ = [core](const std::string& user) -> facade::FfiResult<facade::FfiDashboardData> {
      auto db = core ? core() : nullptr;
      if (!db) return std::unexpected(facade::FfiError::database("the database is not open"));
      return db->get_dashboard_data(user);
    };
  }
}

// Loading wins over the other states, and as loading_ starts true the phase is "loading" even
// before the first load().
QString FriendDeckPickerViewModel::phase() const {
  if (loading_) return "loading";
  if (failed_) return "error";
  return decks_.empty() ? "empty" : "content";
}

QVariantList FriendDeckPickerViewModel::decks() const {
  QVariantList rows;
  for (const auto& deck : decks_) {
    rows.push_back(QVariantMap{{"id", deck.id},
                               {"name", deck.display_name},
                               {"cardCount", deck.card_count},
                               {"countText", card_count_text(deck.card_count)},
                               {"accessibleName", share_deck_label(deck)}});
  }
  return rows;
}

// The three values change together before the single signal, because phase and decks both notify
// through phaseChanged.
void FriendDeckPickerViewModel::set_state(bool loading, bool failed, std::vector<PickerDeck> decks) {
  loading_ = loading;
  failed_ = failed;
  decks_ = std::move(decks);
  emit phaseChanged();
}

void FriendDeckPickerViewModel::load() {
  // The rows already held are handed back, so they stay available while the new read runs.
  set_state(true, false, std::move(decks_));
  if (!read_) return set_state(false, true, {});
  // The user is settled here, before the work goes to the pool; without a user function the local
  // user id is used.
  const std::string user = user_id_ ? user_id_() : std::string(app::kLocalUserId);
  // The worker gets its own copy of the read function, so adopting other services meanwhile does
  // not change the one it is calling.
  run_load<std::vector<PickerDeck>>(
      [read = read_, user]() -> app::Outcome<std::vector<PickerDeck>> {
        auto data = read(user);
        if (!data)
          return std::unexpected("Couldn't load your decks: " + QString::fromStdString(data.error().display()));
        return shareable_decks(data->decks);
      },
      [this](std::vector<PickerDeck>& decks) { set_state(false, false, std::move(decks)); },
      [this](const QString& failure) {
        if (logger_) logger_->error(failure, "FriendDeckPickerViewModel::load");
        set_state(false, true, {});
      });
}

}  // namespace travik::features::social
