/*
 * Steers the first run from the age gate through sign-in, subject, goal, download, tour, rating
 * and reminders, and holds the answers given on the way. Step changes go through set_step(), and
 * several methods check step_ first, so a late or repeated call does nothing. startDownload() sets
 * installing_, and the starter service's signals clear it; the profile is stored only once the
 * deck is there. Outside services come in as parts_ or through adopt_services(). answerReminders()
 * leads to finish(), which ends the flow.
 */
#include "onboarding_view_model.h"

#include <QSettings>

#include "app/shell/analytics_service.h"
#include "app/system/notification_rules.h"
#include "grapheme_text.h"
#include "onboarding_rules.h"
#include "session_onboarding_account.h"
#include "session_profile_mirror.h"
#include "app/ui/text/core_text.h"

namespace travik::features::onboarding {
namespace {

using Phase = sharing::StarterDeckService::Phase;
using ErrorKind = sharing::StarterDeckError::Kind;

constexpr int kInstallTimeoutSeconds = 60;
constexpr int kPacingCards = 50;
constexpr int kStoreReviewDelayMs = 450;

using ui::q;

}  // namespace

OnboardingViewModel::OnboardingViewModel(QObject* parent) : OnboardingViewModel(Parts{}, parent) {}

OnboardingViewModel::OnboardingViewModel(Parts parts, QObject* parent)
    : AsyncViewModel(parent), parts_(std::move(parts)) {
  if (parts_.clock) set_clock(*parts_.clock);
  if (!parts_.delay) {
    parts_.delay = [this](int milliseconds, std::function<void()> then) {
      // With `this` as context, the timer is dropped if the model is destroyed first.
      QTimer::singleShot(milliseconds, this, std::move(then));
    };
  }
  if (parts_.starter) {
    auto* starter = parts_.starter.data();
    // Cleared before the call, because set_starter_service() returns early for the service it
    // already holds and would then connect no signals.
    parts_.starter = nullptr;
    set_starter_service(starter);
  }
  // Without a path of its own the model takes the file from services(), so the first step then
  // waits for componentComplete().
  if (!parts_.settings_file.isEmpty()) load_initial_step();
  follow_sync();
}

void OnboardingViewModel::follow_sync() {
  if (!parts_.sync) return;
  // The callback may come after the model is gone, hence the QPointer.
  parts_.sync->follow_progress([self = QPointer(this)](app::AccountSyncActions::Phase, const QString&) {
    if (self) emit self->syncPhaseChanged();
  });
  emit syncPhaseChanged();
}

QString OnboardingViewModel::sync_phase() const {
  return parts_.sync ? parts_.sync->phase_name() : QStringLiteral("idle");
}

void OnboardingViewModel::componentComplete() { load_initial_step(); }

QString OnboardingViewModel::settings_file() const {
  return parts_.settings_file.isEmpty() ? app::settings_file_of(services()) : parts_.settings_file;
}

// Replaces a part only where `services` offers its counterpart; otherwise the part given at
// construction stays in use.
void OnboardingViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  if (services && services->analytics()) {
    QPointer<app::AnalyticsService> analytics = services->analytics();
    parts_.analytics = [analytics](const QString& event, const QVariantMap& properties) {
      if (analytics) analytics->track(event, properties);
    };
  }
  if (services && services->reminders()) {
    parts_.reminders = std::make_shared<ServiceReminderPermission>(services->reminders());
  }
  if (services && services->account_session()) {
    app::AccountSession* session = services->account_session();
    parts_.account = std::make_shared<SessionOnboardingAccount>(session, services->account());
    if (services->backend()) parts_.mirror = std::make_shared<SessionProfileMirror>(session, services->backend());
    connect(session, &app::AccountSession::identityChanged, this, &OnboardingViewModel::signedInChanged);
  }
  // Comparing the slots avoids following the same one twice, which would announce each phase
  // twice.
  if (services && services->sync_slot() && parts_.sync != services->sync_slot()) {
    parts_.sync = services->sync_slot();
    follow_sync();
  }
  emit signedInChanged();
}

QString OnboardingViewModel::feedback_url() const {
  if (!services() || !services()->backend()) return {};
  return feedback_mail_url(services()->backend()->support_email());
}

void OnboardingViewModel::set_starter_service(sharing::StarterDeckService* service) {
  if (parts_.starter == service) return;
  // Signals of the former service must stop here, or its late result could be taken for the new
  // one's install.
  if (parts_.starter) disconnect(parts_.starter, nullptr, this, nullptr);
  parts_.starter = service;
  if (service) {
    connect(service, &sharing::StarterDeckService::phaseChanged, this, &OnboardingViewModel::on_starter_phase);
    connect(service, &sharing::StarterDeckService::progressChanged, this, &OnboardingViewModel::downloadChanged);
    connect(service, &sharing::StarterDeckService::installed, this,
            [this](const QString&, int cards) { on_installed(cards); });
  }
  emit starterServiceChanged();
  emit downloadChanged();
}

// The first step follows the stored answer: under 13 is blocked, a teen or
// an adult starts at sign-in, anything else is asked.
void OnboardingViewModel::load_initial_step() {
  const QSettings settings(settings_file(), QSettings::IniFormat);
  age_bracket_ = app::age_bracket_from_raw(settings.value(app::kAgeBracketKey).toString());
  if (!age_bracket_) {
    set_step(Step::AgeGate);
  } else if (*age_bracket_ == app::AgeBracket::under13) {
    set_step(Step::CoppaBlocked);
  } else {
    set_step(Step::Auth);
  }
  // set_step() is silent when the step stays the same; this tells listeners that the stored answer
  // was read even then.
  emit stepChanged();
}

void OnboardingViewModel::set_step(Step step) {
  if (step_ == step) return;
  // Stored before the signal, since listeners may read the step or call back into the model during
  // the emit.
  step_ = step;
  emit stepChanged();
}

void OnboardingViewModel::track(const QString& event, const QVariantMap& properties) const {
  if (parts_.analytics) parts_.analytics(event, properties);
}

QString OnboardingViewModel::age_bracket() const {
  return age_bracket_ ? app::age_bracket_raw(*age_bracket_) : QString();
}

// Takes one answer, and only at the gate. It is written to the settings before the step moves, so
// a restart begins where this answer leads.
void OnboardingViewModel::completeAgeGate(const QString& bracket) {
  auto answer = app::age_bracket_from_raw(bracket);
  if (!answer || step_ != Step::AgeGate) return;
  age_bracket_ = answer;
  QSettings(settings_file(), QSettings::IniFormat).setValue(app::kAgeBracketKey, bracket);
  track("age_gate_completed", {{"bracket", bracket}, {"is_minor", app::counts_as_minor(*answer) ? "true" : "false"}});
  if (*answer != app::AgeBracket::under13) return set_step(Step::Auth);
  set_step(Step::CoppaBlocked);
  // The step is already CoppaBlocked when the session ends, so anything reacting to the sign-out
  // finds the flow blocked.
  if (parts_.account->signed_in()) parts_.account->sign_out();
}

void OnboardingViewModel::returnToAgeGate() {
  if (step_ != Step::CoppaBlocked) return;
  age_bracket_.reset();
  // With the answer left in the file, the next load_initial_step() would block again.
  QSettings(settings_file(), QSettings::IniFormat).remove(app::kAgeBracketKey);
  set_step(Step::AgeGate);
}

void OnboardingViewModel::exploreWithoutAccount() {
  if (step_ == Step::Auth) set_step(Step::Subject);
}

QString OnboardingViewModel::subject_kind() const {
  if (!subject_) return {};
  return std::holds_alternative<sharing::SubjectId>(*subject_) ? "curated" : "other";
}

QString OnboardingViewModel::subject_value() const {
  if (!subject_) return {};
  if (const auto* curated = std::get_if<sharing::SubjectId>(&*subject_)) return q(sharing::subject_raw_value(*curated));
  return QString::fromStdString(std::get<sharing::OtherSubject>(*subject_).text);
}

QString OnboardingViewModel::subject_label() const {
  if (!subject_) return {};
  auto label = sharing::subject_choice_display_name(*subject_);
  return label ? QString::fromStdString(*label) : QString();
}

void OnboardingViewModel::chooseCurated(const QString& subject_id) {
  auto id = sharing::subject_from_raw_value(subject_id.toStdString());
  // An unknown id leaves the earlier choice in place.
  if (!id) return;
  subject_ = *id;
  emit answersChanged();
}

void OnboardingViewModel::chooseOther(const QString& text) {
  // The text is kept as typed, even blank; startDownload() refuses blank text, and saving the
  // profile cuts long text.
  subject_ = sharing::OtherSubject{text.toStdString()};
  emit answersChanged();
}

void OnboardingViewModel::continueToGoal() {
  if (subject_ && step_ == Step::Subject) set_step(Step::Intent);
}

QVariantMap OnboardingViewModel::goal_question_map() const {
  const GoalQuestion question = goal_question(subject_);
  return {{"kind", question.kind}, {"title", question.title}, {"symbol", question.symbol}};
}

void OnboardingViewModel::setIntent(const QString& type, const QString& value) {
  auto intent = intent_type_from_raw(type);
  // An unknown type changes nothing. A skipped goal drops its value, so text from an earlier
  // choice cannot end up in the profile.
  if (!intent) return;
  intent_type_ = *intent;
  if (*intent == IntentType::skipped) {
    intent_value_.reset();
  } else {
    intent_value_ = *intent == IntentType::free_text ? grapheme_prefix(value, kFreeTextLimit) : value;
  }
  emit answersChanged();
}

void OnboardingViewModel::setTestDate(int year, int month, int day) {
  const QDate date(year, month, day);
  // A day that does not exist, such as 30 February, leaves the earlier goal as it was.
  if (date.isValid()) setIntent("test_date", test_date_value(date));
}

int OnboardingViewModel::cardsPerDay(int total_cards) const {
  // -1 stands for no estimate, as OnboardingTexts::planBody() expects.
  return cards_per_day(intent_type_, intent_value_, total_cards, clock().now_utc()).value_or(-1);
}

int OnboardingViewModel::tourCardsPerDay() const {
  // Without a positive deck count the estimate assumes kPacingCards: with a test 10 days off, (50
  // + 9) / 10 = 5 cards a day.
  return cardsPerDay(deck_card_count() > 0 ? deck_card_count() : kPacingCards);
}

int OnboardingViewModel::download_phase() const {
  // Two local findings override the service's own phase: a refusal made here counts as a failure,
  // and a deck already in the store counts as a success although the service reported a failure.
  if (local_failure_) return static_cast<int>(Phase::Failure);
  if (!deck_was_there_.isEmpty()) return static_cast<int>(Phase::Success);
  return static_cast<int>(parts_.starter ? parts_.starter->phase() : Phase::Idle);
}

double OnboardingViewModel::download_progress() const { return parts_.starter ? parts_.starter->progress() : 0; }

void OnboardingViewModel::startDownload() {
  if (!subject_ || installing_) return;
  // The install keeps its own copy of the subject, so choosing another one meanwhile does not
  // alter what is stored and tracked for this deck.
  installing_subject_ = subject_;
  set_error({});
  last_error_code_.clear();
  local_failure_ = false;
  deck_was_there_.clear();
  // The download screen asks for a download when it appears and none runs,
  // and it appears during set_step: the install is under way, or refused,
  // before the step changes, so that request finds it.
  const bool custom = std::holds_alternative<sharing::OtherSubject>(*subject_);
  if (custom && (!parts_.starter || subject_value().trimmed().isEmpty())) {
    // No deck can be named after blank text.
    fail_install(sharing::StarterDeckError(ErrorKind::no_curated_deck_for_other));
  } else if (!custom && (!parts_.starter || !parts_.starter->available())) {
    // Without Travik's server no starter deck can exist here.
    fail_install(sharing::StarterDeckError(ErrorKind::manifest_not_published));
  } else {
    // A subject in the learner's own words starts with a blank deck of that
    // name, made here as a curated subject's deck is installed.
    installing_ = true;
    emit downloadChanged();
    if (custom)
      parts_.starter->installEmptyDeck(subject_value());
    else
      parts_.starter->install(subject_value());
  }
  set_step(Step::Download);
}

void OnboardingViewModel::installStarterDeck(const QString& subject_id) {
  // The id is checked first because chooseCurated() ignores an unknown one, and startDownload()
  // would then install the earlier subject.
  if (installing_ || !sharing::subject_from_raw_value(subject_id.toStdString())) return;
  chooseCurated(subject_id);
  setIntent("skipped", {});
  startDownload();
}

// Reports a refusal decided before the service was asked. installing_ stays false, so the learner
// can retry or go on to the tour; installing_subject_ must be set, as startDownload() does.
void OnboardingViewModel::fail_install(const sharing::StarterDeckError& error) {
  local_failure_ = true;
  set_error(q(error.user_text()));
  last_error_code_ = q(error.analytics_code());
  emit downloadChanged();
  track("onboarding_failed", {{"subject", onboarding_subject_tag(*installing_subject_)}, {"reason", last_error_code_}});
}

void OnboardingViewModel::on_starter_phase() {
  // Only a failure of an install begun here is handled. Other phase changes, success included,
  // just refresh the screen; completion waits for the installed signal.
  if (installing_ && parts_.starter->phase() == Phase::Failure) {
    installing_ = false;
    // A deck of that name is in the store already (a replayed first run):
    // the learner has it, so the flow goes on as after an install.
    if (parts_.starter->failure_code() == "already_installed") {
      deck_was_there_ = parts_.starter->failure_text();
      // Nothing was imported this time, so the count is 0, but the profile is stored as after an
      // install.
      return install_succeeded(0);
    }
    set_error(parts_.starter->failure_text());
    last_error_code_ = parts_.starter->failure_code();
    emit downloadChanged();
    const QString reason = last_error_code_.isEmpty() ? QString("unknown") : last_error_code_;
    track("onboarding_failed", {{"subject", onboarding_subject_tag(*installing_subject_)}, {"reason", reason}});
    return;
  }
  emit downloadChanged();
}

void OnboardingViewModel::on_installed(int cards_imported) {
  // Skips installs not started here; clearing the flag also makes a repeated signal harmless to
  // the stored profile and the completion event.
  if (!installing_) return;
  installing_ = false;
  install_succeeded(cards_imported);
}

void OnboardingViewModel::install_succeeded(int cards_imported) {
  cards_imported_ = cards_imported;
  emit downloadChanged();
  // Subject comes from the install, the goal from the current answers. As this runs only with a
  // deck in place, a failed install stores no profile.
  OnboardingProfile profile{*installing_subject_, intent_type_, intent_value_, clock().now_utc()};
  OnboardingProfileStore(settings_file(), *parts_.mirror).save(profile);
  track("onboarding_completed",
        {{"subject", onboarding_subject_tag(*installing_subject_)}, {"intent_type", intent_type_raw(intent_type_)}});
}

void OnboardingViewModel::restartAtSubject() {
  // A running install still needs the goal for its profile, so the answers are not cleared under
  // it.
  if (installing_) return;
  set_step(Step::Subject);
  subject_.reset();
  intent_type_ = IntentType::skipped;
  intent_value_.reset();
  set_error({});
  last_error_code_.clear();
  local_failure_ = false;
  deck_was_there_.clear();
  cards_imported_ = 0;
  emit answersChanged();
  emit downloadChanged();
}

void OnboardingViewModel::dismissError() {
  if (error().isEmpty()) return;
  // Only the message goes; local_failure_ and the error code stay, so download_phase() does not
  // turn into success.
  set_error({});
  emit downloadChanged();
}

void OnboardingViewModel::celebrateInstall() {
  if (services() && services()->reminders()) services()->reminders()->fire_first_login_welcome_if_needed({});
}

void OnboardingViewModel::continueToTour() {
  // With a deck or without one (a custom subject, no deck server, a failed
  // install), but not while an install still runs.
  if (step_ != Step::Download || installing_) return;
  set_step(Step::Tour);
  track("onboarding_tour_started");
}

void OnboardingViewModel::skipTour() {
  if (step_ != Step::Tour) return;
  track("onboarding_tour_finished", {{"completed", "false"}});
  // Skipping the tour also passes over the rating step, which completeTour() leads to.
  set_step(Step::Reminders);
  track("onboarding_reminders_shown");
}

void OnboardingViewModel::completeTour() {
  if (step_ != Step::Tour) return;
  set_step(Step::Rating);
  track("onboarding_tour_finished", {{"completed", "true"}});
}

void OnboardingViewModel::rate(int stars) {
  if (stars < 1 || stars > 5) return;
  track("onboarding_rating_selected", {{"stars", QString::number(stars)}});
  // One to three stars are only tracked; four or five also lead to the store request.
  if (stars < 4) return;
  // The rating goes to the desktop's software centre, where one handles
  // Travik's page; elsewhere the request is only counted.
  QPointer<OnboardingViewModel> self = this;
  parts_.delay(kStoreReviewDelayMs, [self] {
    if (!self) return;
    // Requests are counted each time, but the page is asked for once: rating 5 and then 4 counts
    // two requests and calls open_store_page once.
    ++self->store_review_requests_;
    emit self->storeReviewRequested();
    if (self->store_page_asked_ || !self->parts_.open_store_page) return;
    self->store_page_asked_ = true;
    self->parts_.open_store_page([self](bool opened) {
      // The answer may arrive after the model is gone, so `self` is checked again.
      if (!self || !opened) return;
      self->store_page_opened_ = true;
      emit self->storePageOpenedChanged();
    });
  });
}

void OnboardingViewModel::feedbackOpened() { track("onboarding_rating_feedback_opened"); }

void OnboardingViewModel::finishRating(int stars) {
  if (step_ != Step::Rating) return;
  track("onboarding_rating_dismissed", {{"stars", QString::number(stars)}});
  set_step(Step::Reminders);
  track("onboarding_reminders_shown");
}

int OnboardingViewModel::reminder_hour() const {
  // An hour picked here wins over the stored setting. It stays in memory and reaches the reminders
  // through answerReminders().
  if (reminder_hour_) return *reminder_hour_;
  return system::read_notification_settings(QSettings(settings_file(), QSettings::IniFormat)).daily_reminder_hour;
}

void OnboardingViewModel::set_reminder_hour(int hour) {
  if (hour < 0 || hour > 23 || hour == reminder_hour()) return;
  reminder_hour_ = hour;
  emit reminderHourChanged();
}

QStringList OnboardingViewModel::hour_labels() const { return system::reminder_hour_labels(); }

void OnboardingViewModel::answerReminders(bool turn_on) {
  // The first answer counts; a second press while the permission request is open is ignored.
  if (reminders_requested_) return;
  reminders_requested_ = true;
  auto answered = [self = QPointer<OnboardingViewModel>(this)] {
    if (!self) return;
    // Written before finish(), so whoever reacts to finished() already finds the question marked
    // as seen.
    QSettings(self->settings_file(), QSettings::IniFormat).setValue(system::kReminderPrimingSeenKey, true);
    self->finish();
  };
  if (!turn_on) return answered();
  // The outcome is not used: a refused permission ends the flow just as a granted one does.
  parts_.reminders->request(reminder_hour(), [answered](bool) { answered(); });
}

void OnboardingViewModel::finish() {
  if (finished_) return;
  // Set before the emit, so a listener that calls back in cannot make the signal fire twice.
  finished_ = true;
  emit finished();
}

}  // namespace travik::features::onboarding
