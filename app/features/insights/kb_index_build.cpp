/*
 * Runs the index build as a chain of callbacks: start checks the route and, for an automatic
 * start, the stored consent, then run_step hands one step to a worker, and step_finished either
 * ends the run or sets the pause that leads to the next step. The flags running_, cancelled_ and
 * pausing_ hold the run's state, and run_id_ ties each callback to the run that started it.
 */
#include "kb_index_build.h"

#include <QPointer>
#include <QSettings>

#include "app/shell/ai/ai_config.h"

namespace travik::features::insights {

namespace {

constexpr auto kStepPause = std::chrono::milliseconds(1000);
const char* const kIndexConsentKey = "travik.insights.indexConsent";

}  // namespace

KbIndexBuild::KbIndexBuild(Setup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), pause_(std::make_unique<TimerDebounce>()) {}

KbIndexBuild::~KbIndexBuild() {
  // Steps still on a worker report to nobody: their outcome is dropped.
  if (pause_) pause_->cancel();
}

QString KbIndexBuild::settings_file() const {
  if (!settings_file_.isEmpty()) return settings_file_;
  return setup_.settings_file ? setup_.settings_file() : QString();
}

void KbIndexBuild::answer_consent(bool allowed) {
  QSettings(settings_file(), QSettings::IniFormat).setValue(kIndexConsentKey, allowed);
  needs_consent_ = false;
  if (!allowed) available_ = false;
  emit changed();
  // The answer is stored by now, so this start skips the consent look-up; it still asks the route
  // again.
  if (allowed) start(false);
}

void KbIndexBuild::start(bool automatic) {
  if (running_ || !core_ || !core_->available() || !route_) return;
  const facade::FfiAiProviderConfig config = route_();
  // The gateway, or a local model server the learner set up, labels cards.
  // With neither, nothing runs and the chip says what is needed.
  available_ = app::ai_config::has_model_route(config, settings_file());
  route_local_ = config.provider != "gateway";
  if (!*available_) {
    halt_ = KbIndexHaltState::noModel;
    emit changed();
    return;
  }
  // Cleared here as well as at the run's start, because the consent branches below return before
  // that and would leave the old halt showing.
  if (halt_ == KbIndexHaltState::noModel) halt_ = KbIndexHaltState::none;
  if (automatic) {
    const QVariant consent = QSettings(settings_file(), QSettings::IniFormat).value(kIndexConsentKey);
    if (!consent.isValid()) {
      needs_consent_ = true;
      emit changed();
      return;
    }
    if (!consent.toBool()) {
      // Declined: nothing runs, so no chip promises progress.
      available_ = false;
      emit changed();
      return;
    }
  }
  running_ = true;
  cancelled_ = false;
  halt_ = KbIndexHaltState::none;
  emit changed();
  run_step(++run_id_, config);
}

void KbIndexBuild::run_step(quint64 run, const facade::FfiAiProviderConfig& config) {
  QPointer<KbIndexBuild> self(this);
  // The worker gets its own copies of the core pointer, the configuration and the user id, so it
  // reads no member of this object.
  setup_.run([core = core_, config, user = setup_.user_id()] { return core->kb_index_run_step(user, config); },
             [self, run, config](Stepped& step) {
               if (self) self->step_finished(run, config, step);
             });
}

void KbIndexBuild::step_finished(quint64 run, const facade::FfiAiProviderConfig& config, const Stepped& step) {
  if (run != run_id_ || !running_) return;
  if (!step) {
    if (setup_.log)
      setup_.log("[insights] kb_index_run_step failed: " + QString::fromStdString(step.error()),
                 "KbIndexBuild::step_finished");
    halt_ = KbIndexHaltState::transientError;
    end_run();
    return;
  }
  emit stepStored();
  const auto verdict = step_verdict(*step);
  if (!verdict.continues) {
    halt_ = verdict.halt;
    end_run();
    return;
  }
  // Checked after the verdict, so a cancelled run whose last step ended it anyway keeps that
  // step's halt state.
  if (cancelled_) {
    end_run();
    return;
  }
  pausing_ = true;
  QPointer<KbIndexBuild> self(this);
  pause_->restart(kStepPause, [self, run, config] {
    if (!self || run != self->run_id_) return;
    self->pausing_ = false;
    self->run_step(run, config);
  });
}

void KbIndexBuild::cancel() {
  if (!running_) return;
  cancelled_ = true;
  // During a pause no step is out that could end the run, so it ends here. Otherwise running_
  // stays true until step_finished, and start does nothing meanwhile.
  if (pausing_) {
    pause_->cancel();
    end_run();
  }
}

void KbIndexBuild::end_run() {
  running_ = false;
  pausing_ = false;
  emit changed();
}

}  // namespace travik::features::insights
