#include "app/features/settings/settings_view_model.h"

#include <QThreadPool>
#include <QDebug>

#include "app/features/settings/settings_texts.h"
#include "app/features/settings/step_list.h"

namespace travik::features::settings {

namespace {

using facade::FfiUserPreferences;

QString step_error(const QString& text) { return step_list_to_stored(text) ? QString() : QString(kStepListHint); }

QString save_failure(const QString& error) { return "Failed to save settings: " + error; }

}  // namespace

FfiUserPreferences SettingsViewModel::defaults() {
  FfiUserPreferences prefs;
  prefs.new_cards_per_day = 20;
  prefs.max_reviews_per_day = 200;
  prefs.learning_steps = "[1, 10]";
  prefs.relearning_steps = "[10]";
  prefs.graduating_interval = 1;
  prefs.easy_interval = 4;
  prefs.desired_retention = 0.9;
  prefs.max_interval = 36500;
  prefs.leech_threshold = 8;
  prefs.show_timer = false;
  return prefs;
}

SettingsViewModel::SettingsViewModel(QObject* parent) : SettingsViewModel(PreferencesSource{}, nullptr, parent) {}

SettingsViewModel::SettingsViewModel(PreferencesSource store, QThreadPool* ordered, QObject* parent)
    : AsyncViewModel(parent), store_(std::move(store)), ordered_(ordered) {
  autosave_.setSingleShot(true);
  autosave_.setInterval(kAutosaveDelayMs);
  connect(&autosave_, &QTimer::timeout, this, &SettingsViewModel::save);
}

SettingsViewModel::~SettingsViewModel() {
  // The last edit is not lost with the screen: it is written, after the
  // calls before it, on a worker that holds its own handle of the store.
  // With no screen left to show it, a failure goes to the application log.
  if (!autosave_.isActive() || !store_) return;
  auto store = store_();
  if (!store) return;
  ordered()->start([store, prefs = prefs_] {
    if (auto saved = store->update(prefs); !saved) qWarning().noquote() << save_failure(saved.error());
  });
}

void SettingsViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  if (services) {
    store_ = facade_preferences(services->core_source(), [services] { return app::current_user_id_of(services); });
    ordered_ = services->ordered_worker();
  }
}

QString SettingsViewModel::learning_steps_error() const { return step_error(learning_text_); }
QString SettingsViewModel::relearning_steps_error() const { return step_error(relearning_text_); }
int SettingsViewModel::retention_percent() const { return truncated_percent(prefs_.desired_retention); }

// ---- edits ----

template <typename T>
void SettingsViewModel::assign(T& field, T value) {
  field = value;
  emit preferencesChanged();
  edited();
}

// Every edit, also one to the same value, restarts the wait; edits made
// while a load or a reset assigns the fields do not count.
void SettingsViewModel::edited() {
  if (suppress_autosave_) return;
  autosave_.start();
}

void SettingsViewModel::set_new_cards_per_day(int value) { assign(prefs_.new_cards_per_day, value); }
void SettingsViewModel::set_max_reviews_per_day(int value) { assign(prefs_.max_reviews_per_day, value); }
void SettingsViewModel::set_graduating_interval(int value) { assign(prefs_.graduating_interval, value); }
void SettingsViewModel::set_easy_interval(int value) { assign(prefs_.easy_interval, value); }
void SettingsViewModel::set_desired_retention(double value) { assign(prefs_.desired_retention, value); }
void SettingsViewModel::set_max_interval(int value) { assign(prefs_.max_interval, value); }
void SettingsViewModel::set_leech_threshold(int value) { assign(prefs_.leech_threshold, value); }
void SettingsViewModel::set_show_timer(bool value) { assign(prefs_.show_timer, value); }

// A list that is no list is shown with its hint and not saved: the value
// saved stays the last good one. Every key still restarts the wait, so a
// list typed key by key is saved once, whole.
void SettingsViewModel::set_learning_steps(const QString& text) {
  learning_text_ = text;
  emit preferencesChanged();
  if (auto stored = step_list_to_stored(text)) prefs_.learning_steps = stored->toStdString();
  edited();
}

void SettingsViewModel::set_relearning_steps(const QString& text) {
  relearning_text_ = text;
  emit preferencesChanged();
  if (auto stored = step_list_to_stored(text)) prefs_.relearning_steps = stored->toStdString();
  edited();
}

void SettingsViewModel::show(const FfiUserPreferences& prefs) {
  suppress_autosave_ = true;
  prefs_ = prefs;
  learning_text_ = step_list_for_display(QString::fromStdString(prefs.learning_steps));
  relearning_text_ = step_list_for_display(QString::fromStdString(prefs.relearning_steps));
  emit preferencesChanged();
  suppress_autosave_ = false;
}

void SettingsViewModel::set_state(bool& flag, bool value) {
  if (flag == value) return;
  flag = value;
  emit stateChanged();
}

// ---- core calls ----

// Loads and saves queue on the one ordered worker: a load reads every save
// asked before it, this screen's pending edit (written first) and the last
// edit of a screen that was left.
void SettingsViewModel::load() {
  auto store = store_ ? store_() : nullptr;
  if (!store) return;
  flush();
  set_state(loading_, true);
  run_load<FfiUserPreferences>(
      [store]() -> app::Outcome<FfiUserPreferences> {
        auto prefs = store->get();
        if (!prefs) return std::unexpected("Failed to load settings: " + prefs.error());
        return *prefs;
      },
      [this](FfiUserPreferences& prefs) {
        show(prefs);
        set_state(loading_, false);
      },
      [this](const QString&) { set_state(loading_, false); }, ordered());
}

// Each save writes the values as they stand now; on the ordered worker the
// last one asked lands last.
void SettingsViewModel::save() {
  autosave_.stop();
  auto store = store_ ? store_() : nullptr;
  if (!store) return;
  if (saves_in_flight_++ == 0) emit stateChanged();
  run_action<bool>(
      [store, prefs = prefs_]() -> app::Outcome<bool> {
        if (auto saved = store->update(prefs); !saved) return std::unexpected(save_failure(saved.error()));
        return true;
      },
      [this](bool&) { finish_save(); }, [this](const QString&) { finish_save(); }, ordered());
}

void SettingsViewModel::finish_save() {
  if (--saves_in_flight_ == 0) emit stateChanged();
}

void SettingsViewModel::flush() {
  if (autosave_.isActive()) save();
}

// Without one (its owner is gone) the view model's pool still saves, unordered.
QThreadPool* SettingsViewModel::ordered() { return ordered_ ? ordered_.data() : worker_pool(); }

void SettingsViewModel::resetToDefaults() {
  FfiUserPreferences prefs = defaults();
  show(prefs);
  // The field shows the steps as the learner types them.
  learning_text_ = "1, 10";
  relearning_text_ = "10";
  emit preferencesChanged();
  save();
}

void SettingsViewModel::optimizeFsrsParameters() {
  auto store = store_ ? store_() : nullptr;
  if (!store || optimizing_) return;
  set_state(optimizing_, true);
  summary_.clear();
  emit stateChanged();
  run_action<QString>(
      [store]() -> app::Outcome<QString> {
        auto result = store->optimize();
        if (!result) return std::unexpected(result.error());
        return settings::optimize_summary(*result);
      },
      [this](QString& summary) {
        summary_ = summary;
        set_state(optimizing_, false);
        emit stateChanged();
      },
      [this](const QString&) { set_state(optimizing_, false); });
}

void SettingsViewModel::resetFsrsParameters() {
  auto store = store_ ? store_() : nullptr;
  if (!store || optimizing_) return;
  set_state(optimizing_, true);
  run_action<bool>(
      [store]() -> app::Outcome<bool> {
        if (auto reset = store->reset_weights(); !reset) return std::unexpected(reset.error());
        return true;
      },
      [this](bool&) {
        summary_ = "Reset to default FSRS parameters.";
        set_state(optimizing_, false);
        emit stateChanged();
      },
      [this](const QString&) { set_state(optimizing_, false); });
}

}  // namespace travik::features::settings
