// The state of the first run: the step shown, the learner's answers, the
// age answer, the starter-deck install and the flow's analytics events.
//
// Steps: age question -> (under 13: block screen) -> sign-in -> subject ->
// goal -> starter deck -> tour -> rating -> reminders. The age answer is
// kept on the device only: "age_gate_completed" carries no bracket, and an
// under-13 answer sends nothing and holds for 24 hours. The profile
// (subject, goal) is saved when the flow ends with a subject chosen,
// whether a deck was installed or not.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "app/features/sharing/starter_deck_service.h"
#include "app/shell/account/age_bracket.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "onboarding_neighbours.h"
#include "onboarding_profile_store.h"
#include "software_centre_page.h"

namespace travik::features::onboarding {

class OnboardingViewModel : public app::AsyncViewModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // The install service shared with the download step.
  Q_PROPERTY(travik::features::sharing::StarterDeckService* starterService READ starter_service WRITE
                 set_starter_service NOTIFY starterServiceChanged)
  Q_PROPERTY(Step step READ step NOTIFY stepChanged)
  // The stored age answer's raw value; empty when none.
  Q_PROPERTY(QString ageBracket READ age_bracket NOTIFY stepChanged)
  // "", "curated" or "other"; the subject id or the text as typed.
  Q_PROPERTY(QString subjectKind READ subject_kind NOTIFY answersChanged)
  Q_PROPERTY(QString subjectValue READ subject_value NOTIFY answersChanged)
  // The curated name, or the custom text trimmed; empty when none.
  Q_PROPERTY(QString subjectLabel READ subject_label NOTIFY answersChanged)
  Q_PROPERTY(QString intentType READ intent_type NOTIFY answersChanged)
  Q_PROPERTY(QString intentValue READ intent_value NOTIFY answersChanged)
  Q_PROPERTY(bool hasIntentValue READ has_intent_value NOTIFY answersChanged)
  // The goal question for the subject: kind ("testDate", "proficiency",
  // "freeText"), title and symbol.
  Q_PROPERTY(QVariantMap goalQuestion READ goal_question_map NOTIFY answersChanged)
  // The install as the download step shows it.
  Q_PROPERTY(int downloadPhase READ download_phase NOTIFY downloadChanged)
  Q_PROPERTY(double downloadProgress READ download_progress NOTIFY downloadChanged)
  Q_PROPERTY(bool installing READ installing NOTIFY downloadChanged)
  // Why the install failed is the base's `error`, set before downloadChanged.
  Q_PROPERTY(QString lastErrorCode READ last_error_code NOTIFY downloadChanged)
  // The installed deck's card count; -1 when none (or 0 imported).
  Q_PROPERTY(int deckCardCount READ deck_card_count NOTIFY downloadChanged)
  Q_PROPERTY(bool signedIn READ signed_in NOTIFY signedInChanged)
  // The cloud backup's phase, by name (AccountSyncActions::phase_name()).
  Q_PROPERTY(QString syncPhase READ sync_phase NOTIFY syncPhaseChanged)
  // The rating step's feedback mail link; empty without a support address.
  Q_PROPERTY(QString feedbackUrl READ feedback_url NOTIFY servicesChanged)
  // Ratings asked for (4 or 5 stars, 0.45 s after the tap), and whether the
  // desktop's software centre took Travik's page (only where a program
  // handles such links; otherwise nothing opens and this stays false).
  Q_PROPERTY(int storeReviewRequests READ store_review_requests NOTIFY storeReviewRequested)
  Q_PROPERTY(bool storePageOpened READ store_page_opened NOTIFY storePageOpenedChanged)
  // The hour of the daily reminder the reminders step offers (0-23; the
  // stored hour at first), and the labels of the 24 hours.
  Q_PROPERTY(int reminderHour READ reminder_hour WRITE set_reminder_hour NOTIFY reminderHourChanged)
  Q_PROPERTY(QStringList hourLabels READ hour_labels CONSTANT)
  // Set when the subject's deck was in the store already: what the download
  // step says instead of a fresh install's words.
  Q_PROPERTY(QString deckWasThere MEMBER deck_was_there_ NOTIFY downloadChanged)

 public:
  enum class Step { AgeGate, CoppaBlocked, Auth, Subject, Intent, Download, Tour, Rating, Reminders };
  Q_ENUM(Step)

  using Analytics = std::function<void(const QString& event, const QVariantMap& properties)>;
  using Delay = std::function<void(int milliseconds, std::function<void()> then)>;

  struct Parts {
    QString settings_file;
    QPointer<sharing::StarterDeckService> starter;
    Analytics analytics;
    std::shared_ptr<ProfileMirror> mirror = std::make_shared<SignedOutProfileMirror>();
    std::shared_ptr<OnboardingAccount> account = std::make_shared<SignedOutAccount>();
    std::shared_ptr<ReminderPermission> reminders = std::make_shared<ServiceReminderPermission>();
    std::optional<app::AppClock> clock;  // none: the services' (AsyncViewModel::clock)
    Delay delay;                         // default: a single-shot timer
    // Opens Travik's page in the software centre; answers whether it opened.
    std::function<void(std::function<void(bool opened)>)> open_store_page = open_software_centre_page;
    // Where the sync phase of the backup line comes from; none: "idle".
    QPointer<app::SyncActionsSlot> sync;
  };

  // The screen's view model: the settings file and analytics come from the
  // engine and `services`.
  explicit OnboardingViewModel(QObject* parent = nullptr);
  OnboardingViewModel(Parts parts, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  sharing::StarterDeckService* starter_service() const { return parts_.starter; }
  void set_starter_service(sharing::StarterDeckService* service);

  Step step() const { return step_; }
  QString age_bracket() const;
  QString subject_kind() const;
  QString subject_value() const;
  QString subject_label() const;
  QString intent_type() const { return intent_type_raw(intent_type_); }
  QString intent_value() const { return intent_value_.value_or(QString()); }
  bool has_intent_value() const { return intent_value_.has_value(); }
  QVariantMap goal_question_map() const;
  int download_phase() const;
  double download_progress() const;
  bool installing() const { return installing_; }
  QString last_error_code() const { return last_error_code_; }
  int deck_card_count() const { return cards_imported_ > 0 ? cards_imported_ : -1; }
  bool signed_in() const { return parts_.account->signed_in(); }
  QString sync_phase() const;
  QString feedback_url() const;
  int store_review_requests() const { return store_review_requests_; }
  bool store_page_opened() const { return store_page_opened_; }
  int reminder_hour() const;
  void set_reminder_hour(int hour);
  QStringList hour_labels() const;

  // The age answer ("under13", "teen", "adult"); any other text is ignored.
  Q_INVOKABLE void completeAgeGate(const QString& bracket);
  // Back from the block screen: the stored answer goes.
  Q_INVOKABLE void returnToAgeGate();
  // The sign-in step's "Explore without an account".
  Q_INVOKABLE void exploreWithoutAccount();
  // The subject step came on screen: "onboarding_started".
  Q_INVOKABLE void subjectStepShown() { track("onboarding_started"); }
  Q_INVOKABLE void chooseCurated(const QString& subject_id);
  Q_INVOKABLE void chooseOther(const QString& text);
  // The subject step's "Continue": to the goal when a subject is held.
  Q_INVOKABLE void continueToGoal();
  // The goal's answer; `value` is dropped for "skipped" and cut to 280
  // characters for a free text.
  Q_INVOKABLE void setIntent(const QString& type, const QString& value);
  // A day picked on the goal step's calendar (month 1-12).
  Q_INVOKABLE void setTestDate(int year, int month, int day);
  // Installs the subject's starter deck; nothing while one runs.
  Q_INVOKABLE void startDownload();
  // The dashboard panel's install: the subject with no goal.
  Q_INVOKABLE void installStarterDeck(const QString& subject_id);
  Q_INVOKABLE void restartAtSubject();
  // The error alert's "Cancel": the error goes, the step stays.
  Q_INVOKABLE void dismissError();
  // The download step's one-time success celebration: the first-run welcome.
  Q_INVOKABLE void celebrateInstall();
  // The download step's way on to the tour, after a success or a failure
  // ("Use Travik offline"); nothing while an install runs.
  Q_INVOKABLE void continueToTour();
  Q_INVOKABLE void skipTour();
  Q_INVOKABLE void completeTour();
  // Cards a day for the goal; -1 when there is no estimate.
  Q_INVOKABLE int cardsPerDay(int total_cards) const;
  // The tour's plan: cards a day from the installed deck (or 50 cards).
  Q_INVOKABLE int tourCardsPerDay() const;
  // The rating step: a star, the feedback link, and leaving.
  Q_INVOKABLE void rate(int stars);
  Q_INVOKABLE void feedbackOpened();
  Q_INVOKABLE void finishRating(int stars);
  // The reminders step's answer (turning on asks for the daily reminder at
  // `reminderHour` and the streak heads-up); the flow ends once it is given.
  Q_INVOKABLE void answerReminders(bool turn_on);
  // Ends the flow; the profile was stored when the deck installed.
  Q_INVOKABLE void finish();

 signals:
  void starterServiceChanged();
  void signedInChanged();
  void syncPhaseChanged();
  void stepChanged();
  void answersChanged();
  void downloadChanged();
  void storeReviewRequested();
  void storePageOpenedChanged();
  void reminderHourChanged();
  // The flow is over: the window shows the application.
  void finished();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void follow_sync();
  QString settings_file() const;
  void load_initial_step();
  void set_step(Step step);
  void track(const QString& event, const QVariantMap& properties = {}) const;
  void fail_install(const sharing::StarterDeckError& error);
  void on_starter_phase();
  void on_installed(int cards_imported);
  void install_succeeded(int cards_imported);

  Parts parts_;
  Step step_ = Step::AgeGate;
  std::optional<app::AgeBracket> age_bracket_;
  std::optional<SubjectChoice> subject_;
  IntentType intent_type_ = IntentType::skipped;
  std::optional<QString> intent_value_;
  // The install in flight, its subject, and a failure decided here (a
  // custom subject, no backend) rather than by the service.
  bool installing_ = false;
  std::optional<SubjectChoice> installing_subject_;
  bool local_failure_ = false;
  QString deck_was_there_;
  QString last_error_code_;
  int cards_imported_ = 0;
  int store_review_requests_ = 0;
  // The software centre is asked once a run: further high ratings only count.
  bool store_page_asked_ = false;
  bool store_page_opened_ = false;
  bool reminders_requested_ = false;
  std::optional<int> reminder_hour_;  // none: the stored hour
  bool finished_ = false;
};

}  // namespace travik::features::onboarding
