// The study preferences the settings screen edits: daily limits, learning
// and relearning steps, intervals, desired retention, leech threshold and
// the review timer. They are loaded from the core when the screen opens and
// saved by themselves 400 ms after the last edit (one save per burst of
// clicks or keys); a pending save is flushed when the screen is hidden or
// left, when it goes, and before a load. Loads and saves run in the order
// they were asked on one worker that every settings screen shares, so a
// screen opened while the last one's save runs reads what it wrote.
// Fitting the scheduler's weights and restoring them run on other workers.
#pragma once

#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "app/features/settings/preferences_store.h"

namespace travik::features::settings {

class SettingsViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int newCardsPerDay READ new_cards_per_day WRITE set_new_cards_per_day NOTIFY preferencesChanged)
  Q_PROPERTY(int maxReviewsPerDay READ max_reviews_per_day WRITE set_max_reviews_per_day NOTIFY preferencesChanged)
  Q_PROPERTY(QString learningSteps READ learning_steps WRITE set_learning_steps NOTIFY preferencesChanged)
  Q_PROPERTY(QString relearningSteps READ relearning_steps WRITE set_relearning_steps NOTIFY preferencesChanged)
  // "Enter minutes separated by commas, e.g. 1, 10" while the field's text
  // is no list (it is not saved); empty otherwise.
  Q_PROPERTY(QString learningStepsError READ learning_steps_error NOTIFY preferencesChanged)
  Q_PROPERTY(QString relearningStepsError READ relearning_steps_error NOTIFY preferencesChanged)
  Q_PROPERTY(int graduatingInterval READ graduating_interval WRITE set_graduating_interval NOTIFY preferencesChanged)
  Q_PROPERTY(int easyInterval READ easy_interval WRITE set_easy_interval NOTIFY preferencesChanged)
  Q_PROPERTY(double desiredRetention READ desired_retention WRITE set_desired_retention NOTIFY preferencesChanged)
  Q_PROPERTY(int retentionPercent READ retention_percent NOTIFY preferencesChanged)
  Q_PROPERTY(int maxInterval READ max_interval WRITE set_max_interval NOTIFY preferencesChanged)
  Q_PROPERTY(int leechThreshold READ leech_threshold WRITE set_leech_threshold NOTIFY preferencesChanged)
  Q_PROPERTY(bool showTimer READ show_timer WRITE set_show_timer NOTIFY preferencesChanged)
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY stateChanged)
  Q_PROPERTY(bool isSaving READ is_saving NOTIFY stateChanged)
  Q_PROPERTY(bool isOptimizing READ is_optimizing NOTIFY stateChanged)
  Q_PROPERTY(QString optimizeSummary READ optimize_summary NOTIFY stateChanged)

 public:
  static constexpr int kAutosaveDelayMs = 400;

  explicit SettingsViewModel(QObject* parent = nullptr);
  // For tests: the store instead of the services' core, and the worker
  // that keeps its loads and saves in order (it must have one thread).
  SettingsViewModel(PreferencesSource store, QThreadPool* ordered, QObject* parent = nullptr);
  ~SettingsViewModel() override;

  int new_cards_per_day() const { return prefs_.new_cards_per_day; }
  int max_reviews_per_day() const { return prefs_.max_reviews_per_day; }
  QString learning_steps() const { return learning_text_; }
  QString relearning_steps() const { return relearning_text_; }
  QString learning_steps_error() const;
  QString relearning_steps_error() const;
  int graduating_interval() const { return prefs_.graduating_interval; }
  int easy_interval() const { return prefs_.easy_interval; }
  double desired_retention() const { return prefs_.desired_retention; }
  int retention_percent() const;
  int max_interval() const { return prefs_.max_interval; }
  int leech_threshold() const { return prefs_.leech_threshold; }
  bool show_timer() const { return prefs_.show_timer; }
  bool is_loading() const { return loading_; }
  bool is_saving() const { return saves_in_flight_ > 0; }
  bool is_optimizing() const { return optimizing_; }
  QString optimize_summary() const { return summary_; }

  void set_new_cards_per_day(int value);
  void set_max_reviews_per_day(int value);
  void set_learning_steps(const QString& text);
  void set_relearning_steps(const QString& text);
  void set_graduating_interval(int value);
  void set_easy_interval(int value);
  void set_desired_retention(double value);
  void set_max_interval(int value);
  void set_leech_threshold(int value);
  void set_show_timer(bool value);

  Q_INVOKABLE void load();
  Q_INVOKABLE void save();
  // The ten defaults, saved once.
  Q_INVOKABLE void resetToDefaults();
  Q_INVOKABLE void optimizeFsrsParameters();
  Q_INVOKABLE void resetFsrsParameters();
  // Saves now what waits for the autosave (the screen is hidden, left or
  // going).
  Q_INVOKABLE void flush();

  static facade::FfiUserPreferences defaults();

 signals:
  void preferencesChanged();
  void stateChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  template <typename T>
  void assign(T& field, T value);
  void edited();
  void show(const facade::FfiUserPreferences& prefs);
  void set_state(bool& flag, bool value);
  void finish_save();
  QThreadPool* ordered();

  PreferencesSource store_;
  QPointer<QThreadPool> ordered_;
  facade::FfiUserPreferences prefs_ = defaults();
  QString learning_text_ = "1, 10";
  QString relearning_text_ = "10";
  QTimer autosave_;
  bool suppress_autosave_ = false;
  bool loading_ = false;
  int saves_in_flight_ = 0;
  bool optimizing_ = false;
  QString summary_;
};

}  // namespace travik::features::settings
