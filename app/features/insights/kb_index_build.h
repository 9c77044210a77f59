// The step-by-step build of the knowledge index the insights tab runs: one
// step on a worker, a 1-s pause, the next step, until a step says the run
// ends (done, the daily budget, an error) or the learner cancels. The first
// automatic build on the gateway waits for the learner's consent to send
// card text, asked once and kept in the settings. One run at a time; a
// cancel lets a running step finish and starts no other. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/facade/ai_provider_types.h"
#include "index_status.h"
#include "insights_core.h"
#include "timer_debounce.h"

namespace travik::features::insights {

class KbIndexBuild : public QObject {
  Q_OBJECT

 public:
  using Stepped = CoreResult<facade::FfiKbIndexStepResult>;
  using Route = std::function<facade::FfiAiProviderConfig()>;

  struct Setup {
    // Runs `work` on a worker and hands its result to `done` on the main
    // thread; drops it once the owner is gone.
    std::function<void(std::function<Stepped()> work, std::function<void(Stepped&)> done)> run;
    // The signed-in user, read as each step starts.
    std::function<std::string()> user_id;
    std::function<void(const QString& text, const QString& context)> log;
    // The application's settings file (AppServices::settings_file()), read
    // at each use.
    std::function<QString()> settings_file;
  };

  explicit KbIndexBuild(Setup setup, QObject* parent = nullptr);
  ~KbIndexBuild() override;

  void set_core(std::shared_ptr<InsightsCore> core) { core_ = std::move(core); }
  // The AI route, asked once per run.
  void set_route(Route route) { route_ = std::move(route); }
  bool has_route() const { return static_cast<bool>(route_); }
  // Where the consent answer and the local server's settings are kept (an
  // INI file); none: the setup's file.
  void set_settings_file(QString file) { settings_file_ = std::move(file); }
  // The 1-s pause between steps.
  void set_pause(std::unique_ptr<StatsDebounce> pause) { pause_ = std::move(pause); }

  bool running() const { return running_; }
  bool needs_consent() const { return needs_consent_; }
  bool route_is_local() const { return route_local_; }
  // False until a start has asked the route, and where it cannot index.
  bool available() const { return available_.value_or(false); }
  KbIndexHaltState halt() const { return halt_; }

  // Starts a run unless one runs, the database is closed or the route
  // cannot index; `automatic` asks for consent first.
  void start(bool automatic);
  // The learner's answer; yes starts a run.
  void answer_consent(bool allowed);
  void cancel();

 signals:
  // Anything the accessors read changed.
  void changed();
  // A step stored labels: the tiles and the index's readers are stale.
  void stepStored();

 private:
  QString settings_file() const;
  void run_step(quint64 run, const facade::FfiAiProviderConfig& config);
  void step_finished(quint64 run, const facade::FfiAiProviderConfig& config, const Stepped& step);
  void end_run();

  Setup setup_;
  std::shared_ptr<InsightsCore> core_;
  Route route_;
  std::unique_ptr<StatsDebounce> pause_;
  QString settings_file_;

  bool running_ = false;
  bool cancelled_ = false;
  bool pausing_ = false;
  std::optional<bool> available_;
  bool needs_consent_ = false;
  bool route_local_ = false;
  KbIndexHaltState halt_ = KbIndexHaltState::none;
  quint64 run_id_ = 0;
};

}  // namespace travik::features::insights
