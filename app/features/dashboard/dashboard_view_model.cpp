/*
 * Feeds the home screen from snapshots that a worker loads through the dashboard core. A load's
 * answer arrives in apply(), which replaces the decks, numbers, heatmap and forecast, emits the
 * change signals and passes the results to the neighbours. Deck actions run in the background too;
 * once one that changes decks succeeds, it forces a new load and posts a tagged event, so that
 * on_event() skips the echo. Tree rows are rebuilt from the flat deck list and the set of
 * collapsed ids. The goal and the widget prompt's dismissal live in an INI file instead of the
 * snapshot.
 */
#include "dashboard_view_model.h"

#include <QSettings>
#include <QUrl>
#include <algorithm>

#include "count_texts.h"
#include "day_keys.h"
#include "delete_dialog_texts.h"
#include "facade_dashboard_core.h"
#include "forecast_overload.h"
#include "hero_rules.h"
#include "social_neighbours.h"
#include "streak_card_info.h"
#include "system_neighbours.h"
#include "app/ui/decks/deck_name_order.h"
#include "app/ui/decks/move_sheet_rows.h"
#include "app/ui/text/core_text.h"

namespace travik::features {

using dashboard::DashboardDeck;
using dashboard::DashboardSnapshot;

namespace {

constexpr char kGoalKey[] = "dailyGoalTarget";
constexpr int kDefaultGoal = 20;
// Posts of this view model carry it, so its own changes do not reload twice.
constexpr char kSourceKey[] = "source";
constexpr char kSource[] = "dashboard";

using ui::q;

// The counts are cast to qint64 because int64_t is a plain long on some platforms, and QVariant
// has no unambiguous constructor for that type. The keys are the ones the deckRows property
// promises, so a renamed key breaks its readers without a compile error.
QVariantMap row_map(const dashboard::DeckTreeRow& row, bool collapsed) {
  const DashboardDeck& d = row.deck;
  return {{"id", q(d.id)},
          {"name", q(d.name)},
          {"displayName", q(dashboard::display_name(d))},
          {"description", q(d.description)},
          {"parentId", q(d.parent_id)},
          {"depth", row.depth},
          {"hasChildren", row.has_children},
          {"collapsed", collapsed},
          {"cardCount", qint64(d.card_count)},
          {"dueCount", qint64(d.due_count)},
          {"reviewDueCount", qint64(d.review_due_count)},
          {"newCount", qint64(d.new_count)},
          {"learningCount", qint64(d.learning_count)},
          {"estMinutes", qint64(d.est_minutes)},
          {"masteryPct", d.mastery_pct}};
}

// The switch has no default, so a compiler that checks enum switches can report an added tone that
// lacks a case. The return after it covers a value outside the enumerators.
QString tone_name(dashboard::ValueTone tone) {
  switch (tone) {
    case dashboard::ValueTone::success: return "success";
    case dashboard::ValueTone::warning: return "warning";
    case dashboard::ValueTone::text_primary: return "primary";
    case dashboard::ValueTone::destructive: return "destructive";
    case dashboard::ValueTone::text_muted: return "muted";
  }
  return "primary";
}

// QDate hands out signed ints while the chrono month and day take unsigned, hence the casts. An
// invalid QDate reports 0 for its parts and so gives a year_month_day that is not ok().
std::chrono::year_month_day ymd(const QDate& date) {
  return std::chrono::year_month_day{std::chrono::year{date.year()}, std::chrono::month{unsigned(date.month())},
                                     std::chrono::day{unsigned(date.day())}};
}

// The application events after which the dashboard shows stale data.
bool reloads_on(const QString& name) {
  namespace n = app::notification_name;
  // An event that is not listed here leaves the dashboard's data as it is, so a new kind of deck
  // or card change has to be added to this test before it causes a reload.
  return name == n::reviewSessionCompleted || name == n::cardsApproved || name == n::starterDeckInstalled ||
         name == n::deckImported || name == n::localDataAdopted || name == n::deckMutated || name == n::cardMutated ||
         name == n::localDayChanged;
}

}  // namespace

DashboardViewModel::DashboardViewModel(QObject* parent)
    : AsyncViewModel(parent), neighbours_(std::make_shared<dashboard::LocalNeighbours>()) {}

// Both constructors start with local neighbours, and set_neighbours() ignores null, so the other
// methods use neighbours_ without a check. The core has no such stand-by: without one it stays
// null until services are adopted, which is why the actions test it first.
DashboardViewModel::DashboardViewModel(std::shared_ptr<dashboard::DashboardCore> core, QThreadPool* pool,
                                       QObject* parent)
    : AsyncViewModel(parent, pool),
      core_(std::move(core)),
      neighbours_(std::make_shared<dashboard::LocalNeighbours>()) {}

// Moves the subscriptions from the previous services to the new ones. The old connections go
// first, since otherwise posts from services no longer in use would still trigger reloads here.
void DashboardViewModel::adopt_services(app::AppServices* services, app::AppServices* previous) {
  if (previous && previous->events()) disconnect(previous->events(), nullptr, this, nullptr);
  if (previous && previous->account_session()) disconnect(previous->account_session(), nullptr, this, nullptr);
  if (services) {
    // Recorded before the identity signal is connected, so that follow_signed_in_user() has a user
    // to compare with and a signal that names the same user does not cause a reload.
    followed_user_ = services->current_user_id();
    if (auto* session = services->account_session()) {
      connect(session, &app::AccountSession::identityChanged, this, &DashboardViewModel::follow_signed_in_user,
              Qt::QueuedConnection);
    }
    // A core passed to the constructor stays in place; the facade's core is built only when there
    // is none.
    if (!core_) core_ = std::make_shared<dashboard::FacadeDashboardCore>(services->core_source());
    if (services->system()) neighbours_ = std::make_shared<dashboard::SystemNeighbours>(*services->system());
    // The social layer wraps whichever neighbours were chosen above, so it has to come after the
    // system ones are set. The friends watch starts last because it must observe the finished
    // chain.
    neighbours_ = dashboard::SocialNeighbours::over(neighbours_, *services);
    watch_friends();
    if (services->events()) {
      connect(services->events(), &app::NotificationCenter::posted, this, &DashboardViewModel::on_event);
    }
  }
}

// The running watch belongs to the old neighbours, so replacing them needs a fresh watch and a
// fresh friends list.
void DashboardViewModel::set_neighbours(std::shared_ptr<dashboard::DashboardNeighbours> neighbours) {
  if (!neighbours) return;
  neighbours_ = std::move(neighbours);
  watch_friends();
}

// Deleting the old watch object ends the old watch and also drops a rebuild still queued on it,
// because Qt discards queued calls whose context object is gone. That dropped call can no longer
// clear friends_rebuild_queued_, so the direct rebuild at the end is needed: it resets the flag,
// and without it later changes could be ignored.
void DashboardViewModel::watch_friends() {
  delete friends_watch_;
  friends_watch_ = new QObject(this);
  neighbours_->watch_friends(friends_watch_, [this] {
    // Several changes within one turn of the event loop share a single rebuild: the first sets the
    // flag and queues the call, the following ones return here until the rebuild has cleared it.
    if (friends_rebuild_queued_) return;
    friends_rebuild_queued_ = true;
    QMetaObject::invokeMethod(
        friends_watch_, [this] { rebuild_friends_this_week(); }, Qt::QueuedConnection);
  });
  rebuild_friends_this_week();
}

void DashboardViewModel::rebuild_friends_this_week() {
  friends_rebuild_queued_ = false;
  std::set<std::string> week_keys;
  const auto today = ymd(clock().today_local());
  // Seven keys, today included: on 10 May, back runs from 0 to 6 and gives 10 May down to 4 May.
  for (int back = 0; back < 7; ++back) week_keys.insert(dashboard::day_key(today, -back));
  auto week = dashboard::top_friends_this_week(neighbours_->friends(), neighbours_->friend_counts(), week_keys);
  // An unchanged list emits nothing, so views bound to it are not refreshed for changes that leave
  // the week's ranking as it was.
  if (week == friends_this_week_) return;
  friends_this_week_ = std::move(week);
  emit friendsThisWeekChanged();
}

QVariantList DashboardViewModel::friends_this_week() const {
  QVariantList rows;
  for (const auto& f : friends_this_week_) {
    rows.push_back(QVariantMap{{"id", QString::fromStdString(f.id)},
                               {"handle", QString::fromStdString(f.handle)},
                               {"total7d", qint64(f.total_7d)}});
  }
  return rows;
}

std::string DashboardViewModel::user_id() const { return app::current_user_id_of(services()); }

QString DashboardViewModel::settings_file() const {
  if (!settings_file_.isEmpty()) return settings_file_;
  return app::settings_file_of(services());
}

// Handles posts from the rest of the application. Posts tagged with this model's own source are
// skipped, because the action that sent them has already started its reload.
void DashboardViewModel::on_event(const QString& name, const QVariantMap& info) {
  if (!reloads_on(name) || info.value(kSourceKey).toString() == kSource) return;
  // The session's own streak update is the one that saw the milestone or
  // the freeze; the dashboard's later update of the same day finds neither.
  if (name == app::notification_name::reviewSessionCompleted &&
      info.contains(app::notification_name::streakResultKey)) {
    const QVariantMap result = info.value(app::notification_name::streakResultKey).toMap();
    // A missing or non-numeric entry converts to 0 and a missing flag to false, so an incomplete
    // result reads as no milestone and no freeze. Only a milestone above 0 is passed to the
    // neighbours.
    const int64_t milestone = result.value("milestoneReached").toLongLong();
    if (milestone > 0) neighbours_->streak_milestone_reached(milestone);
    publish_streak_celebration(result.value("streakFreezeUsed").toBool(), milestone,
                               result.value("streak").toLongLong());
  }
  load(true);
}

void DashboardViewModel::follow_signed_in_user() {
  const std::string user = app::current_user_id_of(services());
  // The session can report a change that leaves the user id the same; only a different id is worth
  // a new load.
  if (user == followed_user_) return;
  followed_user_ = user;
  load(true);
}

QVariantList DashboardViewModel::all_decks() const {
  QVariantList list;
  for (const auto& d : decks_) {
    list.append(QVariantMap{{"id", q(d.id)},
                            {"name", q(d.name)},
                            {"displayName", q(dashboard::display_name(d))},
                            {"parentId", q(d.parent_id)}});
  }
  return list;
}

// The pointer refers into decks_, so the id is copied out at once and the pointer is not kept past
// this call.
QString DashboardViewModel::next_study_deck_id() const {
  const DashboardDeck* deck = dashboard::next_study_deck(decks_);
  return deck ? q(deck->id) : QString();
}

QVariantList DashboardViewModel::forecast() const {
  QVariantList days;
  for (const auto& day : forecast_) {
    days.append(QVariantMap{{"date", q(day.date)}, {"count", qint64(day.count)}, {"overloaded", day.is_overloaded}});
  }
  return days;
}

QVariantList DashboardViewModel::heatmap_counts() const {
  QVariantList counts;
  counts.reserve(qsizetype(heatmap_.size()));
  for (const auto& day : heatmap_) counts.append(qint64(day.count));
  return counts;
}

// Days with a count of 0 do not qualify, so a full year of empty heatmap days still gives false.
// One past review, one scheduled review or one card studied today is enough.
bool DashboardViewModel::has_activity() const {
  const auto any = [](const auto& days) {
    return std::any_of(days.begin(), days.end(), [](const auto& d) { return d.count > 0; });
  };
  return any(heatmap_) || any(forecast_) || stats_.studied_today > 0;
}

// The file is read on the first call and the value is cached from then on, also for the rules that
// call this from const methods. The settings file therefore has to be chosen before the first
// read; a later switch does not refresh the cached goal.
int DashboardViewModel::daily_goal_target() const {
  if (!daily_goal_) {
    QSettings settings(settings_file(), QSettings::IniFormat);
    daily_goal_ = settings.value(kGoalKey, kDefaultGoal).toInt();
  }
  return *daily_goal_;
}

void DashboardViewModel::set_daily_goal_target(int target) {
  // The getter fills the cache first, so the comparison is with the stored or default goal. With
  // nothing stored, setting 20 writes nothing and emits nothing, while setting 30 does both.
  if (daily_goal_target() == target) return;
  daily_goal_ = target;
  QSettings settings(settings_file(), QSettings::IniFormat);
  settings.setValue(kGoalKey, target);
  emit dailyGoalTargetChanged();
}

// Unlike the goal, this is read from the file on each call, so it follows a change of file or user
// settings at once. A missing key means the prompt was not dismissed.
bool DashboardViewModel::widget_prompt_done() const {
  return QSettings(settings_file(), QSettings::IniFormat).value("widgetPromptDone", false).toBool();
}

void DashboardViewModel::set_widget_prompt_done(bool done) {
  if (widget_prompt_done() == done) return;
  QSettings(settings_file(), QSettings::IniFormat).setValue("widgetPromptDone", done);
  emit widgetPromptDoneChanged();
}

void DashboardViewModel::set_show_diff_report(bool show) { import_.set_report_shown(show); }

// The first load emits no loadingChanged at its start, because is_loading_ is true from
// construction. A failed load also counts as ended, so after an error only a forced call tries
// again.
void DashboardViewModel::load(bool force) {
  if (!force && has_loaded_once_) return;
  if (!core_) return;
  if (!is_loading_) {
    is_loading_ = true;
    emit loadingChanged();
  }
  set_error({});
  run_load<std::optional<DashboardSnapshot>>(
      [core = core_, user = user_id()]() -> app::Outcome<std::optional<DashboardSnapshot>> {
        auto loaded = core->load(user);
        if (!loaded) return std::unexpected(q(loaded.error()));
        return std::move(*loaded);
      },
      [this](std::optional<DashboardSnapshot>& snapshot) { apply(snapshot); },
      [this](const QString&) { finish_load(); });
}

// Takes over a finished load. set_decks() may emit deckRowsChanged before the new numbers are
// stored, so a handler of that signal must not expect fresh stats; statsChanged comes once they
// are all in place.
void DashboardViewModel::apply(std::optional<DashboardSnapshot>& snapshot) {
  // No database: an empty dashboard with zero numbers and no error.
  if (snapshot) stats_loaded_ = true;
  DashboardSnapshot data = snapshot ? std::move(*snapshot) : DashboardSnapshot{};
  set_decks(std::move(data.decks));
  stats_ = data.stats;
  heatmap_ = std::move(data.heatmap);
  forecast_ = std::move(data.forecast);
  // The flags are written into forecast_ itself, so this must come before statsChanged makes the
  // views read the forecast again.
  dashboard::mark_overloaded_days(forecast_);
  streak_at_risk_message_ = q(data.streak_at_risk_message.value_or(""));
  emit statsChanged();
  refresh_widget_snapshot();
  neighbours_->index_decks(decks_);
  // Comes last so that whoever reacts to the end of loading finds the new data already in place.
  finish_load();
}

void DashboardViewModel::finish_load() {
  is_loading_ = false;
  has_loaded_once_ = true;
  emit loadingChanged();
}

void DashboardViewModel::set_decks(std::vector<DashboardDeck> decks) {
  // A reload that brings identical decks keeps the rows and emits nothing, which spares the view a
  // rebuild of the whole tree.
  if (decks == decks_) return;
  decks_ = std::move(decks);
  rebuild_rows();
}

// Rows are derived anew from the flat list. The collapsed state is kept by deck id outside the
// rows, so it survives a reload; an id whose deck is gone just matches no row.
void DashboardViewModel::rebuild_rows() {
  deck_rows_.clear();
  for (const auto& row : dashboard::visible_deck_rows(decks_, collapsed_, ui::locale_deck_name_order())) {
    deck_rows_.append(row_map(row, collapsed_.contains(row.deck.id)));
  }
  emit deckRowsChanged();
}

void DashboardViewModel::toggleCollapsed(const QString& id) {
  const std::string key = id.toStdString();
  // erase() returns how many ids it removed: 1 means the deck was collapsed and is now open, 0
  // means it was open, and the id is inserted to collapse it.
  if (!collapsed_.erase(key)) collapsed_.insert(key);
  rebuild_rows();
}

// The snapshot holds no date of the last review, so the day is inferred from the stats. On 1 May,
// the answer "yesterday" becomes 30 April; "none" leaves the date unset.
void DashboardViewModel::refresh_widget_snapshot() {
  std::optional<QDate> last_review;
  switch (dashboard::widget_review_day(stats_)) {
    case dashboard::WidgetReviewDay::today: last_review = clock().today_local(); break;
    case dashboard::WidgetReviewDay::yesterday: last_review = clock().today_local().addDays(-1); break;
    case dashboard::WidgetReviewDay::none: break;
  }
  neighbours_->write_widget_snapshot(stats_.total_due, stats_.streak, stats_.longest_streak, stats_.gems, last_review);
}

void DashboardViewModel::publish_streak_celebration(bool freeze_used, int64_t milestone, int64_t streak) {
  celebrations_.publish_streak(freeze_used, milestone, streak);
  emit streakCelebrationChanged();
}

void DashboardViewModel::consumeStreakCelebration() {
  if (celebrations_.consume_streak()) emit streakCelebrationChanged();
}

// The day key, the user and the settings file are looked up on each call, so a change of day or
// account is taken into account. stats_loaded_ tells the tracker whether the numbers come from a
// real snapshot or are still the initial zeros.
QVariantMap DashboardViewModel::checkCelebrations(int daysSinceReview, bool milestoneShowing) {
  return celebrations_.check(settings_file(), user_id(), dashboard::day_key(ymd(clock().today_local())), stats_,
                             stats_loaded_, daysSinceReview, milestoneShowing);
}

// The message is cleared before the core is asked, so the warning disappears without waiting for
// the worker. Without an available core the dismissal stays local.
void DashboardViewModel::dismissStreakAlert() {
  if (!streak_at_risk_message_.isEmpty()) {
    streak_at_risk_message_.clear();
    emit statsChanged();
  }
  if (!core_ || !core_->available()) return;
  run_action<bool>(
      [core = core_, user = user_id()]() -> app::Outcome<bool> {
        const auto dismissed = core->dismiss_streak_alert(user);
        if (!dismissed) return std::unexpected(q(dismissed.error()));
        return true;
      },
      [](bool&) {});
}

void DashboardViewModel::createDeck(const QString& name, const QString& description) {
  if (!core_) return;
  set_error({});
  run_action<bool>(
      [core = core_, user = user_id(), name = name.toStdString(),
       description = description.toStdString()]() -> app::Outcome<bool> {
        const auto created = core->create_deck(user, name, description);
        if (!created) return std::unexpected(q(created.error()));
        return true;
      },
      [this](bool&) {
        load(true);
        if (services() && services()->events()) {
          services()->events()->post(app::notification_name::deckMutated, {{kSourceKey, kSource}});
        }
      });
}

bool DashboardViewModel::moveDeck(const QString& id, const QString& parentId) {
  const std::string deck_id = id.toStdString();
  const std::string parent_id = parentId.toStdString();
  const auto find = [this](const std::string& wanted) {
    return std::find_if(decks_.begin(), decks_.end(), [&](const DashboardDeck& d) { return d.id == wanted; });
  };
  const auto deck = find(deck_id);
  // The order matters: the lookup result is tested against end() before its parent_id is read. A
  // true result only means that the move was started; its outcome comes with moveFinished.
  if (!core_ || deck == decks_.end() || deck_id == parent_id || deck->parent_id == parent_id) return false;
  // An empty parent id stands for the top level and matches no deck, so it has to skip this
  // lookup.
  if (!parent_id.empty() && find(parent_id) == decks_.end()) return false;
  run_action<bool>(
      [core = core_, deck_id, parent_id]() -> app::Outcome<bool> {
        const auto moved = core->set_deck_parent(deck_id, parent_id);
        if (!moved) return std::unexpected(q(moved.error()));
        return true;
      },
      [this](bool&) {
        load(true);
        if (services() && services()->events()) {
          services()->events()->post(app::notification_name::deckMutated, {{kSourceKey, kSource}});
        }
        emit moveFinished({});
      },
      [this](const QString& error) {
        // The caller shows the refusal; the screen's error stays as it was.
        set_error({});
        emit moveFinished(error);
      });
  return true;
}

QVariantList DashboardViewModel::moveDestinations(const QString& id) const {
  const std::string deck_id = id.toStdString();
  const auto deck = std::find_if(decks_.begin(), decks_.end(), [&](const DashboardDeck& d) { return d.id == deck_id; });
  // An unknown id yields an empty parent, the same value a top-level deck has.
  const std::string parent_id = deck == decks_.end() ? std::string() : deck->parent_id;
  return ui::move_sheet_rows(ui::deck_nodes(decks_), deck_id, parent_id);
}

void DashboardViewModel::deleteDeck(const QString& id) {
  if (!core_) return;
  const std::string deck_id = id.toStdString();
  run_action<bool>(
      [core = core_, deck_id]() -> app::Outcome<bool> {
        const auto deleted = core->delete_deck(deck_id);
        if (!deleted) return std::unexpected(q(deleted.error()));
        return true;
      },
      [this, deck_id](bool&) {
        // Runs only after the core has confirmed the deletion, so a failure leaves the rows alone.
        remove_subtree(deck_id);
        // The totals, the forecast and any load already under way still
        // count the deleted cards: a newer load replaces them all.
        load(true);
        if (services() && services()->events()) {
          services()->events()->post(app::notification_name::deckMutated, {{kSourceKey, kSource}});
        }
      });
}

// importing_ counts running imports, and isLoading also depends on the current load. The signal is
// sent only when the combined state flips: going from 0 to 1 while idle emits, going from 1 to 2
// or starting during a load does not.
void DashboardViewModel::set_importing(int delta) {
  const bool before = is_loading();
  importing_ += delta;
  if (before != is_loading()) emit loadingChanged();
}

// Called from the initializer of import_, while members declared after it do not exist yet. The
// hooks may therefore only be stored here, not run; they look up services when called, so services
// adopted later are found.
dashboard::DashboardImport::Hooks DashboardViewModel::import_hooks() {
  dashboard::DashboardImport::Hooks hooks;
  using Hooks = dashboard::DashboardImport::Hooks;
  hooks.run = [this](dashboard::DashboardImport::Work work, Hooks::Done done, Hooks::Failed failed) {
    run_action<dashboard::DeckFileImport>(std::move(work), std::move(done), std::move(failed));
  };
  hooks.importing = [this](int delta) { set_importing(delta); };
  hooks.show_error = [this](const QString& message) { set_error(message); };
  hooks.imported = [this] {
    load(true);
    if (services() && services()->events()) {
      services()->events()->post(app::notification_name::deckImported, {{kSourceKey, kSource}});
    }
  };
  hooks.report_changed = [this] { emit importReportChanged(); };
  hooks.logger = [this]() -> app::TravikLogger* { return services() ? services()->logger() : nullptr; };
  return hooks;
}

void DashboardViewModel::importFile(const QUrl& file) { import_.start(core_, user_id(), file); }

void DashboardViewModel::dismissImportReport() { import_.dismiss(); }

QString DashboardViewModel::compactCount(qint64 count) const { return q(dashboard::compact_count(count)); }
QString DashboardViewModel::percentText(double mastery) const { return q(dashboard::percent_text(mastery)); }
QString DashboardViewModel::minutesText(qint64 minutes) const { return q(dashboard::minutes_text(minutes)); }

QVariantMap DashboardViewModel::deleteDialogTexts(const QString& id) const {
  const auto texts = dashboard::delete_dialog_texts(decks_, id.toStdString());
  return {{"title", q(texts.title)},
          {"message", q(texts.message)},
          {"confirm", q(texts.confirm)},
          {"cancel", q(texts.cancel)}};
}

QVariantMap DashboardViewModel::retentionTile() const {
  const auto tile = dashboard::retention_tile(stats_);
  return {{"value", q(tile.value_text)}, {"tone", tone_name(tile.tone)}, {"spoken", q(tile.spoken)}};
}

QVariantMap DashboardViewModel::dueTile() const {
  const auto tile = dashboard::due_tile(stats_);
  return {{"value", q(tile.value_text)}, {"enabled", tile.enabled}, {"spoken", q(tile.spoken)}, {"hint", q(tile.hint)}};
}

bool DashboardViewModel::dailyGoalMet() const { return dashboard::daily_goal_met(stats_, daily_goal_target()); }
bool DashboardViewModel::showsWidgetPrompt() const {
  return dashboard::shows_widget_prompt(stats_, daily_goal_target(), widget_prompt_done());
}
QString DashboardViewModel::heroHeadline() const { return q(dashboard::hero_headline(stats_, daily_goal_target())); }
QString DashboardViewModel::heroSubtitle() const { return q(dashboard::hero_subtitle(stats_, daily_goal_target())); }

// Computed on each call from the current stats, heatmap and date. It is a method without a change
// signal, so a view has to call it again after statsChanged.
QVariantMap DashboardViewModel::streakCard() const {
  return dashboard::streak_card_info(stats_.streak, stats_.longest_streak, heatmap_, ymd(clock().today_local()));
}

void DashboardViewModel::remove_subtree(const std::string& id) {
  std::set<std::string> gone{id};
  // The descendants are pointers into decks_, so their ids are copied into the set before
  // set_decks() replaces the vector. The set starts with the deck itself, which therefore goes
  // together with its subtree.
  for (const DashboardDeck* d : dashboard::descendants_of(decks_, id)) gone.insert(d->id);
  std::vector<DashboardDeck> kept;
  for (const auto& d : decks_) {
    if (!gone.contains(d.id)) kept.push_back(d);
  }
  set_decks(std::move(kept));
}

}  // namespace travik::features
