/*
 * Runs one refresh at a time as a chain: refresh_local reads the user's counts on the pool, its
 * continuation starts refresh_friends, and finish stamps the time and releases the callbacks. Both
 * halves go on to their continuation after a failed read too, so a bad answer does not stall the
 * chain. refreshing_, next_days_ and the two callback lists decide whether a request starts at
 * once or waits, and generation_ lets clear cut off a chain that is still under way.
 */
#include "social_stats_service.h"

#include <QThreadPool>

#include "app/shell/frame/app_services.h"

namespace travik::features::social {

SocialStatsService::SocialStatsService(SocialStatsSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
  if (!setup_.session) return;
  connect(setup_.session, &app::AccountSession::authEvent, this, [this](app::AccountSession::AuthEvent event, bool) {
    using E = app::AccountSession::AuthEvent;
    switch (event) {
      case E::initial_session:
      case E::signed_in:
      case E::token_refreshed:
      case E::user_updated: refresh(30); return;
      case E::signed_out:
      case E::user_deleted: clear(); return;
      default: return;
    }
  });
}

SocialStatsService* SocialStatsService::of(app::AppServices& services) {
  // The service is a direct child of `services`, so this finds the one an earlier call made, and
  // the parent deletes it.
  if (auto* existing = services.findChild<SocialStatsService*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  SocialStatsSetup setup{
      .client = services.backend(),
      .session = services.account_session(),
      .core = services.core_source(),
      .log_info = app::log_writer(services.logger(), app::LogLevel::info),
      .clock = services.clock(),
      .pool = services.waiting_pool(),
  };
  // refresh_friends uses the client without a null test, so there has to be one; `services` owns
  // it.
  if (!setup.client) setup.client = new app::BackendClient(app::BackendConfig{}, &services);
  return new SocialStatsService(std::move(setup), &services);
}

std::optional<std::string> SocialStatsService::user_id() const {
  if (!setup_.session || !setup_.session->signed_in()) return std::nullopt;
  return setup_.session->user_id();
}

void SocialStatsService::refresh(int days, std::function<void()> then) {
  // The span is replaced but the callbacks pile up: with 30 running, asking for 7 and then 90
  // leaves next_days_ at 90, and both callbacks run after the 90-day refresh.
  if (refreshing_) {
    next_days_ = days;
    if (then) next_waiting_.push_back(std::move(then));
    return;
  }
  if (then) waiting_.push_back(std::move(then));
  run(days);
}

void SocialStatsService::run(int days) {
  refreshing_ = true;
  days_ = days;
  emit refreshingChanged();
  // Compared again after each half: once clear has raised generation_, the old chain stops short
  // of finish and so cannot end a newer refresh.
  const quint64 generation = generation_;
  refresh_local(days, [this, days, generation] {
    if (generation != generation_) return;
    refresh_friends(days, [this, generation] {
      if (generation == generation_) finish();
    });
  });
}

void SocialStatsService::finish() {
  // Marks the end of the chain, even when a read failed and the earlier counts stayed.
  last_refreshed_at_ = setup_.clock.now_utc();
  // Moved out first, because a callback may call refresh and so change these lists during the
  // loop.
  auto done = std::move(waiting_);
  waiting_.clear();
  if (next_days_) {
    const int days = *next_days_;
    next_days_.reset();
    waiting_ = std::move(next_waiting_);
    next_waiting_.clear();
    // refreshing_ is still true here, so a refresh asked for by a callback queues behind the run
    // about to start.
    emit refreshed();
    for (auto& then : done) then();
    run(days);
    return;
  }
  // Lowered before the callbacks, so a refresh asked for by one of them starts at once.
  refreshing_ = false;
  emit refreshingChanged();
  emit refreshed();
  for (auto& then : done) then();
}

void SocialStatsService::clear() {
  ++generation_;
  next_days_.reset();
  // Callbacks of a cut-off refresh still run, after the state is emptied: SocialTabViewModel
  // lowers its loading count in one.
  auto done = std::move(waiting_);
  done.insert(done.end(), next_waiting_.begin(), next_waiting_.end());
  waiting_.clear();
  next_waiting_.clear();
  local_counts_.clear();
  emit localCountsChanged();
  friend_counts_.clear();
  emit friendCountsChanged();
  last_refreshed_at_.reset();
  if (refreshing_) {
    refreshing_ = false;
    emit refreshingChanged();
  }
  for (auto& then : done) then();
}

void SocialStatsService::refresh_local(int days, std::function<void()> then) {
  const auto user = user_id();
  if (!user) {
    if (!local_counts_.isEmpty()) {
      local_counts_.clear();
      emit localCountsChanged();
    }
    return then();
  }
  // With no pool or no open store the earlier counts stay and the chain moves on to the friends.
  auto core = setup_.core && setup_.pool ? setup_.core() : nullptr;
  if (!core) return then();
  const QDate today = setup_.clock.today_local();
  // For 7 days and today 2024-03-10 this asks from 2024-03-03, one day more than the seven the tab
  // shows; rebuild_social_tab leaves out the extra day.
  const std::string first = today.addDays(-days).toString(Qt::ISODate).toStdString();
  const std::string last = today.toString(Qt::ISODate).toStdString();
  auto poster = post_.poster();
  QPointer<SocialStatsService> self(this);
  // The worker holds its own shared_ptr to the database, which keeps it alive during the read;
  // `self` is tested only in the posted function.
  setup_.pool->start([core, user = *user, first, last, poster, self, then] {
    auto stats = core->get_review_stats_scoped(user, std::nullopt, first, last);
    poster([self, stats = std::move(stats), then] {
      if (!self) return;
      if (!stats) {
        if (self->setup_.log_info)
          self->setup_.log_info("SocialStatsService: get_review_stats_scoped unavailable: " +
                                    QString::fromStdString(stats.error().message()),
                                "SocialStatsService::refresh_local");
      } else {
        QList<LocalDayCount> counts;
        for (const auto& day : *stats) counts.push_back({QString::fromStdString(day.date), day.count});
        // An equal answer emits nothing, which spares listeners a rebuild.
        if (counts != self->local_counts_) {
          self->local_counts_ = std::move(counts);
          emit self->localCountsChanged();
        }
      }
      then();
    });
  });
}

void SocialStatsService::refresh_friends(int days, std::function<void()> then) {
  if (!user_id()) {
    if (!friend_counts_.isEmpty()) {
      friend_counts_.clear();
      emit friendCountsChanged();
    }
    return then();
  }
  QPointer<SocialStatsService> self(this);
  setup_.client->call("get_friend_review_counts", {{"days", days}}, [self, then](app::BackendResult result) {
    if (!self) return;
    const auto document = app::json_of(result);
    const auto counts = document ? decode_friend_counts(*document) : std::nullopt;
    // Empty both when the call failed and when its answer could not be decoded; `why` tells the
    // two apart.
    if (!counts) {
      QString why = "the answer could not be read";
      if (!result) why = result.error().message.isEmpty() ? "no answer" : result.error().message;
      if (self->setup_.log_info)
        self->setup_.log_info("SocialStatsService: get_friend_review_counts unavailable: " + why,
                              "SocialStatsService::refresh_friends");
    } else if (*counts != self->friend_counts_) {
      self->friend_counts_ = *counts;
      emit self->friendCountsChanged();
    }
    then();
  });
}

}  // namespace travik::features::social
