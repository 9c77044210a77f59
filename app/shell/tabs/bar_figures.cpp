/*
 * Keeps the streak and gems in AppState in step with the signed-in user. A reading runs on the
 * pool's thread and posts its result back, where apply checks that it is still current before
 * touching the state. The constructor reads nothing, so the first figures need a call to refresh
 * or a change of user.
 */
#include "app/shell/tabs/bar_figures.h"

namespace travik::app {

BarFigures::BarFigures(AppState& state, AccountSession& session, CoreSource core, LogWriter log_error, QObject* parent)
    : QObject(parent),
      state_(state),
      session_(session),
      core_(std::move(core)),
      log_error_(std::move(log_error)),
      user_id_(session.user_id()) {
  // One thread makes readings run one after another.
  pool_.setMaxThreadCount(1);
  connect(&session_, &AccountSession::identityChanged, this, &BarFigures::follow_user);
}

void BarFigures::follow_user() {
  const std::string user_id = session_.user_id();
  // The signal may come without a new user id; the figures then stay.
  if (user_id == user_id_) return;
  user_id_ = user_id;
  state_.set_streak(0);
  state_.set_gems(0);
  refresh();
}

void BarFigures::refresh() {
  const std::string user_id = session_.user_id();
  // follow_user stores the new id and calls back here, where the ids now match, so this goes one
  // level deep.
  if (user_id != user_id_) return follow_user();
  const quint64 generation = ++generation_;
  // No database: nothing to show, as on the home screen.
  auto db = core_ ? core_() : nullptr;
  if (!db) return;
  pool_.start([this, db, post = post_.poster(), generation, user_id] {
    // The figures the home screen shows: a streak already lost reads 0.
    auto read = db->get_dashboard_critical(user_id);
    if (!read) {
      const QString problem = QString::fromStdString(read.error().message());
      post([this, problem] {
        if (log_error_) log_error_("the signed-in user's figures were not read: " + problem, "BarFigures::refresh");
      });
      return;
    }
    const Figures figures{read->stats.streak, read->stats.gems};
    post([this, generation, user_id, figures] { apply(generation, user_id, figures); });
  });
}

void BarFigures::apply(quint64 generation, const std::string& user_id, const Figures& figures) {
  // If a reading for one user starts as generation 1 and a change of user starts generation 2, the
  // first result is dropped here.
  if (generation != generation_ || session_.user_id() != user_id) return;
  state_.set_streak(figures.streak);
  state_.set_gems(figures.gems);
}

}  // namespace travik::app
