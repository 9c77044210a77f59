#include "app/features/onboarding/onboarding_view_model.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/features/onboarding/onboarding_profile_store.h"
#include "app/features/onboarding/onboarding_texts.h"
#include "tests/app/features/onboarding/recording_mirror.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace travik::features::onboarding {
namespace {

using Step = OnboardingViewModel::Step;
using Phase = sharing::StarterDeckService::Phase;
using testing::ScriptedReply;

// sha256sum tests/fixtures/anki/ankihub-small.apkg
constexpr const char* kFixtureDigest = "a2fbf8f89f666ef25bc55448cbcefbbfeb6b39e35d5333c319071be9240d1424";

std::string fixture_package() {
  std::ifstream in(testing::fixtures_dir() / "anki" / "ankihub-small.apkg", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Counts the packages that reach the core; each import reports `cards`.
class CountingImporter : public sharing::DeckImporter {
 public:
  explicit CountingImporter(int cards) : cards_(cards) {}
  std::expected<facade::FfiShareImportResult, sharing::DescribedFailure> import_code(
      const std::string&, const std::string&) const override {
    return std::unexpected(sharing::DescribedFailure{"not used"});
  }
  std::expected<facade::FfiShareImportResult, sharing::DescribedFailure> import_archive(
      const std::string&, const std::string&) const override {
    return std::unexpected(sharing::DescribedFailure{"not used"});
  }
  std::expected<facade::FfiImportResult, sharing::DescribedFailure> import_package(const std::string&,
                                                                                   const std::string&) const override {
    std::lock_guard lock(mutex_);
    ++calls_;
    facade::FfiImportResult result;
    result.cards_imported = cards_;
    return result;
  }
  std::expected<facade::FfiDeck, sharing::DescribedFailure> create_empty_deck(const std::string& name,
                                                                              const std::string&) const override {
    std::lock_guard lock(mutex_);
    empty_decks_.push_back(name);
    held_.push_back(name);
    return facade::FfiDeck{};
  }
  bool holds_deck_named(const std::string& name, const std::string&) const override {
    std::lock_guard lock(mutex_);
    return std::find(held_.begin(), held_.end(), name) != held_.end();
  }
  // A deck of this name is in the store, as after an earlier first run.
  void hold(const std::string& name) {
    std::lock_guard lock(mutex_);
    held_.push_back(name);
  }
  int calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<std::string> empty_decks() const {
    std::lock_guard lock(mutex_);
    return empty_decks_;
  }

 private:
  int cards_;
  mutable std::mutex mutex_;
  mutable int calls_ = 0;
  mutable std::vector<std::string> empty_decks_;
  mutable std::vector<std::string> held_;
};

class FakeAccount : public OnboardingAccount {
 public:
  bool signed_in() const override { return is_signed_in; }
  void sign_out() override { ++sign_outs; }
  bool is_signed_in = false;
  int sign_outs = 0;
};

class CountingPermission : public ReminderPermission {
 public:
  void request(int daily_hour, std::function<void(bool)> done) override {
    ++requests;
    hour = daily_hour;
    pending = std::move(done);
  }
  int requests = 0;
  int hour = -1;
  std::function<void(bool)> pending;
};

struct Event {
  QString name;
  QVariantMap properties;
  bool operator==(const Event&) const = default;
};

struct QtApplication {
  QtApplication() { app::test::ensure_qt_application(); }
};

class OnboardingViewModelTest : public ::testing::Test {
 protected:
  std::unique_ptr<OnboardingViewModel> view_model(bool with_backend = true, int cards = 7) {
    sharing::StarterDeckService::Parts parts;
    if (with_backend) {
      parts.backend_url = QString::fromStdString(server.base_url());
      parts.get = [this](const QNetworkRequest& request) { return network.get(request); };
    }
    importer = std::make_shared<CountingImporter>(cards);
    auto shared = importer;
    parts.importers = [shared]() -> std::shared_ptr<const sharing::DeckImporter> { return shared; };
    parts.temp_directory = downloads.path();
    parts.catalogue_directory = catalogue;
    starter = std::make_unique<sharing::StarterDeckService>(std::move(parts));
    return make_view_model();
  }
  // A view model over the same settings file, as after a relaunch.
  std::unique_ptr<OnboardingViewModel> make_view_model() {
    OnboardingViewModel::Parts parts;
    parts.settings_file = settings_file();
    parts.starter = starter.get();
    parts.analytics = [this](const QString& name, const QVariantMap& properties) {
      events.push_back({name, properties});
    };
    parts.mirror = mirror;
    parts.account = account;
    parts.reminders = permission;
    parts.clock = app::AppClock([this] { return now; });
    parts.delay = [this](int milliseconds, std::function<void()> then) {
      delays.push_back(milliseconds);
      delayed.push_back(std::move(then));
    };
    parts.open_store_page = [this](std::function<void(bool)> done) {
      ++store_pages_asked;
      done(software_centre_handles_page);
    };
    return std::make_unique<OnboardingViewModel>(std::move(parts));
  }
  int store_pages_asked = 0;
  bool software_centre_handles_page = false;
  QString settings_file() const { return folder.filePath("settings.ini"); }
  QVariant stored(const QString& key) const { return QSettings(settings_file(), QSettings::IniFormat).value(key); }
  void store(const QString& key, const QVariant& value) {
    QSettings(settings_file(), QSettings::IniFormat).setValue(key, value);
  }
  void serve_deck() {
    const std::string url = server.base_url() + "/storage/v1/object/public/starter-decks/spanish.apkg";
    server.enqueue(ScriptedReply::json(200, R"({"schema_version":1,"decks":{"spanish":{"url":")" + url +
                                                R"(","size_bytes":7645,"sha256":")" + kFixtureDigest +
                                                R"(","version":3,"card_count":40,"display_name":"Spanish"}}})"));
    server.enqueue(ScriptedReply::text(200, fixture_package()));
  }
  bool wait_for_install_end(OnboardingViewModel& vm) {
    QDeadlineTimer deadline(10000);
    while (vm.installing() || starter->phase() == Phase::FetchingManifest || starter->phase() == Phase::Downloading ||
           starter->phase() == Phase::Importing) {
      if (deadline.hasExpired()) return false;
      app::test::process_events();
    }
    for (int i = 0; i < 5; ++i) app::test::process_events();  // a second install would have begun by now
    return true;
  }
  // A view model at the subject step, answered 18 or older.
  std::unique_ptr<OnboardingViewModel> at_subject(bool with_backend = true, int cards = 7) {
    auto vm = view_model(with_backend, cards);
    vm->completeAgeGate("adult");
    vm->exploreWithoutAccount();
    events.clear();
    return vm;
  }

  // The carried starter decks the service falls back on; empty: none.
  QString catalogue;
  QtApplication application;
  QTemporaryDir folder;
  QTemporaryDir downloads;
  testing::LlmTestServer server;
  QNetworkAccessManager network;
  std::shared_ptr<CountingImporter> importer;
  std::unique_ptr<sharing::StarterDeckService> starter;
  std::shared_ptr<RecordingMirror> mirror = std::make_shared<RecordingMirror>();
  std::shared_ptr<FakeAccount> account = std::make_shared<FakeAccount>();
  std::shared_ptr<CountingPermission> permission = std::make_shared<CountingPermission>();
  QDateTime now = QDateTime(QDate(2026, 1, 10), QTime(14, 0), Qt::UTC);
  std::vector<Event> events;
  std::vector<int> delays;
  std::vector<std::function<void()>> delayed;
};

TEST_F(OnboardingViewModelTest, FirstStepFollowsTheStoredAnswer) {
  const struct {
    QVariant stored;
    Step step;
    const char* bracket;
  } cases[] = {{"under13", Step::CoppaBlocked, "under13"},
               {"teen", Step::Auth, "teen"},
               {"adult", Step::Auth, "adult"},
               {"Teen ", Step::AgeGate, ""},
               {"TEEN", Step::AgeGate, ""},
               {QVariant(), Step::AgeGate, ""}};
  view_model();
  for (const auto& c : cases) {
    store("travik.user.ageBracket", c.stored);
    auto vm = make_view_model();
    EXPECT_EQ(vm->step(), c.step) << c.stored.toString().toStdString();
    EXPECT_EQ(vm->age_bracket(), c.bracket);
  }
}

TEST_F(OnboardingViewModelTest, AgeAnswerIsStoredAndReported) {
  const struct {
    QString bracket;
    Step next;
    QString is_minor;
  } cases[] = {{"under13", Step::CoppaBlocked, "true"}, {"teen", Step::Auth, "true"}, {"adult", Step::Auth, "false"}};
  view_model();
  for (const auto& c : cases) {
    QSettings(settings_file(), QSettings::IniFormat).clear();
    events.clear();
    auto vm = make_view_model();
    vm->completeAgeGate(c.bracket);
    EXPECT_EQ(vm->step(), c.next) << c.bracket.toStdString();
    EXPECT_EQ(stored("travik.user.ageBracket").toString(), c.bracket);
    EXPECT_EQ(events, (std::vector<Event>{{"age_gate_completed", {{"bracket", c.bracket}, {"is_minor", c.is_minor}}}}));
  }
}

TEST_F(OnboardingViewModelTest, Under13AnswerSignsTheAccountOutAndClosesTheAgeGate) {
  account->is_signed_in = true;
  auto child = view_model();
  child->completeAgeGate("under13");
  EXPECT_EQ(child->step(), Step::CoppaBlocked);
  EXPECT_EQ(account->sign_outs, 1);
  child->completeAgeGate("adult");  // the age gate is not shown any more
  EXPECT_EQ(stored("travik.user.ageBracket").toString(), "under13");
}

TEST_F(OnboardingViewModelTest, SignedOutUnder13AnswerSignsNothingOut) {
  auto vm = view_model();
  vm->completeAgeGate("under13");
  EXPECT_EQ(account->sign_outs, 0);
}

TEST_F(OnboardingViewModelTest, GoBackReturnsToTheAgeQuestionAtOnce) {
  auto vm = view_model();
  vm->completeAgeGate("under13");
  auto relaunched = make_view_model();
  EXPECT_EQ(relaunched->step(), Step::CoppaBlocked);
  relaunched->returnToAgeGate();
  EXPECT_EQ(relaunched->step(), Step::AgeGate);
  EXPECT_EQ(relaunched->age_bracket(), "");
  EXPECT_FALSE(stored("travik.user.ageBracket").isValid());
  EXPECT_EQ(make_view_model()->step(), Step::AgeGate);
}

TEST_F(OnboardingViewModelTest, InstallsTheSubjectsDeckOnceAndReportsIt) {
  serve_deck();
  auto vm = at_subject();
  vm->chooseCurated("spanish");
  vm->continueToGoal();
  vm->setIntent("proficiency", "Fluency");
  vm->startDownload();
  vm->startDownload();  // a second press while the first runs
  EXPECT_EQ(vm->step(), Step::Download);
  ASSERT_TRUE(wait_for_install_end(*vm));
  EXPECT_EQ(starter->phase(), Phase::Success);
  EXPECT_EQ(importer->calls(), 1);
  EXPECT_EQ(vm->deck_card_count(), 7);
  EXPECT_EQ(
      events,
      (std::vector<Event>{{"onboarding_completed", {{"subject", "curated:spanish"}, {"intent_type", "proficiency"}}}}));
}

// The download screen asks for a download as it appears, which is while
// the step changes: that request must find the install already running.
TEST_F(OnboardingViewModelTest, TheDownloadScreenAppearingStartsNoSecondInstall) {
  serve_deck();
  auto vm = at_subject();
  vm->chooseCurated("spanish");
  QObject::connect(vm.get(), &OnboardingViewModel::stepChanged, vm.get(), [&vm] {
    if (vm->step() == Step::Download && vm->download_phase() == 0 && !vm->installing()) vm->startDownload();
  });
  int manifest_fetches = 0;
  QObject::connect(starter.get(), &sharing::StarterDeckService::phaseChanged, vm.get(), [&] {
    if (starter->phase() == Phase::FetchingManifest) ++manifest_fetches;
  });
  vm->startDownload();
  ASSERT_TRUE(wait_for_install_end(*vm));
  EXPECT_EQ(starter->phase(), Phase::Success);
  EXPECT_EQ(manifest_fetches, 1);
  const auto requests = server.requests();
  EXPECT_EQ(
      std::ranges::count_if(requests, [](const auto& request) { return request.target.ends_with("manifest.json"); }),
      1);
  EXPECT_EQ(importer->calls(), 1);
}

TEST_F(OnboardingViewModelTest, FailedManifestThenRetryInstallsOneDeck) {
  server.enqueue(ScriptedReply::json(500, R"({"message":"down"})"));
  serve_deck();
  auto vm = at_subject();
  vm->chooseCurated("spanish");
  vm->startDownload();
  ASSERT_TRUE(wait_for_install_end(*vm));
  EXPECT_EQ(vm->download_phase(), static_cast<int>(Phase::Failure));
  EXPECT_EQ(vm->last_error_code(), "manifest_fetch_failed");
  EXPECT_TRUE(vm->error().startsWith("Could not reach the deck server: ")) << vm->error().toStdString();
  EXPECT_EQ(events.back(),
            (Event{"onboarding_failed", {{"subject", "curated:spanish"}, {"reason", "manifest_fetch_failed"}}}));
  vm->startDownload();
  vm->startDownload();
  ASSERT_TRUE(wait_for_install_end(*vm));
  EXPECT_EQ(starter->phase(), Phase::Success);
  EXPECT_EQ(importer->calls(), 1);
  EXPECT_EQ(vm->error(), "");
}

TEST_F(OnboardingViewModelTest, DecksThatCannotExistFailAtOnceAsUnavailable) {
  auto vm = at_subject(false);
  vm->chooseCurated("mcat");
  vm->startDownload();
  EXPECT_EQ(vm->download_phase(), static_cast<int>(Phase::Failure));
  EXPECT_EQ(vm->last_error_code(), "manifest_not_published");
  EXPECT_FALSE(vm->installing());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].properties.value("reason").toString(), "manifest_not_published");
  EXPECT_TRUE(server.requests().empty());
}

// "Other" promises a blank deck: one is made, named after what the learner
// typed (trimmed), with or without Travik's server, and the tour follows.
TEST_F(OnboardingViewModelTest, ACustomSubjectStartsWithABlankDeckOfItsName) {
  for (const bool backend : {true, false}) {
    events.clear();
    auto vm = at_subject(backend);
    vm->chooseOther("  Piano ");
    vm->startDownload();
    ASSERT_TRUE(wait_for_install_end(*vm)) << backend;
    EXPECT_EQ(vm->download_phase(), static_cast<int>(Phase::Success)) << backend;
    EXPECT_EQ(importer->empty_decks(), std::vector<std::string>{"Piano"}) << backend;
    EXPECT_EQ(importer->calls(), 0) << backend;
    EXPECT_EQ(vm->error(), "");
    EXPECT_EQ(vm->deck_card_count(), -1);  // the tour paces 50 cards
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "onboarding_completed");
    vm->continueToTour();
    EXPECT_EQ(vm->step(), Step::Tour);
  }
  EXPECT_TRUE(server.requests().empty());

  // Blank text names no deck: refused at once, nothing left running.
  auto vm = at_subject();
  vm->chooseOther(" \n ");
  vm->startDownload();
  EXPECT_EQ(vm->download_phase(), static_cast<int>(Phase::Failure));
  EXPECT_EQ(vm->last_error_code(), "no_curated_deck_for_other");
  EXPECT_FALSE(vm->installing());
  EXPECT_EQ(importer->empty_decks(), std::vector<std::string>{});
}

TEST_F(OnboardingViewModelTest, NoSubjectNoDownload) {
  auto vm = at_subject();
  vm->startDownload();
  EXPECT_EQ(vm->step(), Step::Subject);
  EXPECT_TRUE(events.empty());
}

TEST_F(OnboardingViewModelTest, RestartAtSubjectClearsTheAnswers) {
  auto vm = at_subject(false);
  vm->chooseCurated("gre");
  vm->setIntent("test_date", "2026-02-01T17:00:00Z");
  vm->startDownload();
  vm->restartAtSubject();
  EXPECT_EQ(vm->step(), Step::Subject);
  EXPECT_EQ(vm->subject_kind(), "");
  EXPECT_EQ(vm->intent_type(), "skipped");
  EXPECT_FALSE(vm->has_intent_value());
  EXPECT_EQ(vm->error(), "");
  EXPECT_EQ(vm->last_error_code(), "");
  EXPECT_EQ(vm->download_phase(), static_cast<int>(Phase::Idle));
}

TEST_F(OnboardingViewModelTest, TourPacingComesFromTheDeckOrFiftyCards) {
  testing::ScopedTimeZone zone("UTC");
  serve_deck();
  auto vm = at_subject(true, 0);
  vm->chooseCurated("gre");
  vm->setIntent("test_date", QDateTime(QDate(2026, 1, 20), QTime(17, 0), Qt::UTC).toString(Qt::ISODate));
  vm->chooseCurated("spanish");
  vm->startDownload();
  ASSERT_TRUE(wait_for_install_end(*vm));
  EXPECT_EQ(vm->deck_card_count(), -1);  // nothing imported: no deck count
  EXPECT_EQ(vm->tourCardsPerDay(), 5);   // 50 cards over 10 days
}

// "Skip setup" after a tile leaves no profile; an install stores one, once.
TEST_F(OnboardingViewModelTest, TheProfileIsStoredWhenTheDeckInstallsAndOnlyThen) {
  auto skipped = at_subject(false);
  skipped->chooseCurated("mcat");
  skipped->finish();
  EXPECT_EQ(OnboardingProfileStore(settings_file(), *mirror).load(), std::nullopt);
  EXPECT_TRUE(mirror->rows.empty());

  auto vm = at_subject(false);
  vm->chooseOther(QString("\u2603").repeated(300));
  vm->setIntent("free_text", "Play a Chopin nocturne");
  vm->startDownload();
  ASSERT_TRUE(wait_for_install_end(*vm));
  const auto profile = OnboardingProfileStore(settings_file(), *mirror).load();
  ASSERT_TRUE(profile);
  EXPECT_EQ(std::get<sharing::OtherSubject>(profile->subject).text, QString("\u2603").repeated(280).toStdString());
  EXPECT_EQ(profile->intent_type, IntentType::free_text);
  EXPECT_EQ(profile->intent_value, QString("Play a Chopin nocturne"));
  EXPECT_EQ(profile->completed_at, now);
  vm->finish();
  EXPECT_EQ(mirror->rows.size(), 1u);
}

// A first run replayed over decks it made before: the deck in the store is
// the learner's, so the flow goes on as after an install and nothing is
// made twice.
TEST_F(OnboardingViewModelTest, AReplayedFirstRunUsesTheDeckAlreadyThere) {
  serve_deck();
  auto vm = at_subject();
  importer->hold("Spanish");
  importer->hold("Piano");
  vm->chooseCurated("spanish");
  vm->startDownload();
  ASSERT_TRUE(wait_for_install_end(*vm));
  EXPECT_EQ(vm->download_phase(), static_cast<int>(Phase::Success));
  EXPECT_EQ(vm->property("deckWasThere").toString(), "Spanish is installed already.");
  EXPECT_EQ(vm->error(), "");
  EXPECT_EQ(importer->calls(), 0);
  EXPECT_TRUE(OnboardingProfileStore(settings_file(), *mirror).load());
  EXPECT_EQ(events.back().name, "onboarding_completed");
  vm->continueToTour();
  EXPECT_EQ(vm->step(), Step::Tour);

  auto other = at_subject();
  importer->hold("Piano");
  other->chooseOther(" Piano");
  other->startDownload();
  ASSERT_TRUE(wait_for_install_end(*other));
  EXPECT_EQ(other->download_phase(), static_cast<int>(Phase::Success));
  EXPECT_EQ(importer->empty_decks(), std::vector<std::string>{});
  EXPECT_EQ(other->property("deckWasThere").toString(), "Piano is installed already.");
  other->restartAtSubject();
  EXPECT_EQ(other->property("deckWasThere").toString(), "");
}

TEST_F(OnboardingViewModelTest, TheDashboardPanelStoresTheProfileWhenItsDeckInstalls) {
  serve_deck();
  auto panel = view_model();
  panel->setIntent("free_text", "left from before");
  panel->installStarterDeck("spanish");
  ASSERT_TRUE(wait_for_install_end(*panel));
  const auto profile = OnboardingProfileStore(settings_file(), *mirror).load();
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->subject, SubjectChoice(sharing::SubjectId::spanish));
  EXPECT_EQ(profile->intent_type, IntentType::skipped);
  EXPECT_EQ(profile->intent_value, std::nullopt);
  EXPECT_EQ(mirror->rows.size(), 1u);
  EXPECT_EQ(events.back().name, "onboarding_completed");
}

TEST_F(OnboardingViewModelTest, FreeTextGoalKeeps280Characters) {
  auto vm = at_subject();
  vm->setIntent("free_text", QString(300, 'g'));
  EXPECT_EQ(vm->intent_value(), QString(280, 'g'));
  vm->setIntent("skipped", "ignored");
  EXPECT_FALSE(vm->has_intent_value());
}

// A sync service whose phases the test publishes.
class ScriptedSync : public app::NoSyncActions {
 public:
  QString phase_name() const override { return phase; }
  void follow_progress(Progress progress) override { followers.push_back(std::move(progress)); }
  void publish(const QString& next) {
    phase = next;
    for (const auto& follower : followers) follower(Phase::idle, {});
  }
  QString phase = "idle";
  std::vector<Progress> followers;
};

// The success screen's backup line reads the sync phase of the moment.
TEST_F(OnboardingViewModelTest, TheBackupLineFollowsTheSyncPhase) {
  app::SyncActionsSlot slot;
  ScriptedSync sync;
  OnboardingViewModel::Parts parts;
  parts.settings_file = settings_file();
  parts.account = account;
  parts.sync = &slot;
  account->is_signed_in = true;
  OnboardingViewModel vm(std::move(parts));
  const OnboardingTexts texts;
  const auto line = [&] { return texts.backupStatus(vm.signed_in(), vm.sync_phase()).value("text").toString(); };
  EXPECT_EQ(line(), "Preparing your backup\u2026") << "no sync service yet";

  slot.fill(&sync);
  int changes = 0;
  QObject::connect(&vm, &OnboardingViewModel::syncPhaseChanged, [&] { ++changes; });
  const std::pair<const char*, const char*> course[] = {
      {"startingBackup", "Backing up your decks\u2026"},
      {"uploading", "Backing up your decks\u2026"},
      {"complete", "Backed up to your account."},
      {"linkedExisting", "Linked to your account."},
      {"failedOffline", "Backup will resume when you reconnect."},
      {"idle", "Preparing your backup\u2026"},
  };
  for (const auto& [phase, text] : course) {
    sync.publish(phase);
    EXPECT_EQ(line(), QString::fromUtf8(text)) << phase;
  }
  EXPECT_EQ(changes, 6);
  account->is_signed_in = false;
  sync.publish("complete");
  EXPECT_EQ(line(), "Working offline \u2014 your decks live on this device.");
  slot.fill(nullptr);
}

// Tour, rating and reminders, from a finished install.
class LaterStepsTest : public OnboardingViewModelTest {
 protected:
  std::unique_ptr<OnboardingViewModel> at_tour() {
    serve_deck();
    auto vm = at_subject();
    vm->chooseCurated("spanish");
    vm->startDownload();
    EXPECT_TRUE(wait_for_install_end(*vm));
    vm->continueToTour();
    events.clear();
    return vm;
  }
};

TEST_F(LaterStepsTest, SkippingTheTourGoesStraightToReminders) {
  auto vm = at_tour();
  vm->skipTour();
  EXPECT_EQ(vm->step(), Step::Reminders);
  EXPECT_EQ(events, (std::vector<Event>{{"onboarding_tour_finished", {{"completed", "false"}}},
                                        {"onboarding_reminders_shown", {}}}));
}

TEST_F(LaterStepsTest, FinishedTourAsksForARatingThenReminders) {
  auto vm = at_tour();
  vm->completeTour();
  EXPECT_EQ(vm->step(), Step::Rating);
  vm->rate(5);
  vm->rate(2);
  vm->feedbackOpened();
  vm->finishRating(2);
  EXPECT_EQ(vm->step(), Step::Reminders);
  EXPECT_EQ(events, (std::vector<Event>{{"onboarding_tour_finished", {{"completed", "true"}}},
                                        {"onboarding_rating_selected", {{"stars", "5"}}},
                                        {"onboarding_rating_selected", {{"stars", "2"}}},
                                        {"onboarding_rating_feedback_opened", {}},
                                        {"onboarding_rating_dismissed", {{"stars", "2"}}},
                                        {"onboarding_reminders_shown", {}}}));
  // Only the five stars asked for a store review, 0.45 s after the tap.
  EXPECT_EQ(delays, std::vector<int>{450});
  EXPECT_EQ(vm->store_review_requests(), 0);
  delayed[0]();
  EXPECT_EQ(vm->store_review_requests(), 1);
}

// A high rating opens Travik's page where the desktop's software centre
// handles it, once a run; elsewhere nothing opens and the screen is told so.
TEST_F(LaterStepsTest, AHighRatingOpensTheSoftwareCentreWhereOneHandlesIt) {
  for (const bool handled : {true, false}) {
    software_centre_handles_page = handled;
    store_pages_asked = 0;
    delayed.clear();
    auto vm = at_tour();
    vm->completeTour();
    int changes = 0;
    QObject::connect(vm.get(), &OnboardingViewModel::storePageOpenedChanged, [&] { ++changes; });
    vm->rate(3);
    vm->rate(4);
    vm->rate(5);
    EXPECT_EQ(store_pages_asked, 0) << handled;
    for (auto& then : delayed) then();
    EXPECT_EQ(vm->store_review_requests(), 2) << handled;
    EXPECT_EQ(store_pages_asked, 1) << handled;
    EXPECT_EQ(vm->store_page_opened(), handled);
    EXPECT_EQ(changes, handled ? 1 : 0);
  }
}

TEST_F(LaterStepsTest, NotNowMarksThePromptSeenWithoutAsking) {
  auto vm = at_tour();
  vm->skipTour();
  int finished = 0;
  QObject::connect(vm.get(), &OnboardingViewModel::finished, [&] { ++finished; });
  vm->answerReminders(false);
  EXPECT_EQ(permission->requests, 0);
  EXPECT_TRUE(stored("travik.onboarding.reminder_priming_seen").toBool());
  EXPECT_EQ(finished, 1);
  ASSERT_TRUE(OnboardingProfileStore(settings_file(), *mirror).load());
}

TEST_F(LaterStepsTest, TurnOnAsksOnceAndFinishesAfterTheAnswer) {
  auto vm = at_tour();
  vm->skipTour();
  int finished = 0;
  QObject::connect(vm.get(), &OnboardingViewModel::finished, [&] { ++finished; });
  vm->answerReminders(true);
  vm->answerReminders(true);
  EXPECT_EQ(permission->requests, 1);
  EXPECT_EQ(permission->hour, 19);
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(stored("travik.onboarding.reminder_priming_seen").isValid());
  permission->pending(false);
  EXPECT_TRUE(stored("travik.onboarding.reminder_priming_seen").toBool());
  EXPECT_EQ(finished, 1);
}

// The step offers the stored hour and asks for the one chosen there; an
// hour outside the day is refused.
TEST_F(LaterStepsTest, TurnOnAsksForTheChosenHour) {
  {
    QSettings file(settings_file(), QSettings::IniFormat);
    file.setValue("travik.notif.dailyReminder.hour", 8);
  }
  auto vm = at_tour();
  vm->skipTour();
  EXPECT_EQ(vm->reminder_hour(), 8);
  EXPECT_EQ(vm->hour_labels().size(), 24);
  vm->set_reminder_hour(24);
  vm->set_reminder_hour(-1);
  EXPECT_EQ(vm->reminder_hour(), 8);
  vm->set_reminder_hour(7);
  EXPECT_EQ(vm->reminder_hour(), 7);
  vm->answerReminders(true);
  EXPECT_EQ(permission->hour, 7);
}

// A first run that ends without a starter deck still shows the tour and
// asks the rating and reminder questions before it ends.
TEST_F(OnboardingViewModelTest, WithoutAStarterDeckTheTourRatingAndRemindersStillFollow) {
  const struct {
    const char* name;
    bool backend;
    const char* subject;  // curated raw value, or free text
    bool failing_server;
  } cases[] = {{"no deck server", false, "mcat", false}, {"failed install", true, "spanish", true}};
  for (const auto& c : cases) {
    if (c.failing_server) server.enqueue(ScriptedReply::json(500, R"({"message":"down"})"));
    auto vm = at_subject(c.backend);
    if (sharing::subject_from_raw_value(c.subject))
      vm->chooseCurated(c.subject);
    else
      vm->chooseOther(c.subject);
    vm->startDownload();
    ASSERT_TRUE(wait_for_install_end(*vm)) << c.name;
    ASSERT_EQ(vm->download_phase(), static_cast<int>(Phase::Failure)) << c.name;
    int finished = 0;
    QObject::connect(vm.get(), &OnboardingViewModel::finished, [&] { ++finished; });

    vm->continueToTour();  // "Use Travik offline"
    EXPECT_EQ(vm->step(), Step::Tour) << c.name;
    vm->completeTour();
    EXPECT_EQ(vm->step(), Step::Rating) << c.name;
    vm->finishRating(4);
    EXPECT_EQ(vm->step(), Step::Reminders) << c.name;
    EXPECT_EQ(finished, 0) << c.name;
    vm->answerReminders(false);
    EXPECT_EQ(finished, 1) << c.name;
    EXPECT_EQ(importer->calls(), 0) << c.name;
  }
}

TEST_F(OnboardingViewModelTest, NoWayOnToTheTourWhileTheInstallRuns) {
  serve_deck();
  auto vm = at_subject();
  vm->chooseCurated("spanish");
  vm->startDownload();
  ASSERT_TRUE(vm->installing());
  vm->continueToTour();
  EXPECT_EQ(vm->step(), Step::Download);
  ASSERT_TRUE(wait_for_install_end(*vm));
  vm->continueToTour();
  EXPECT_EQ(vm->step(), Step::Tour);
}

TEST_F(OnboardingViewModelTest, WithoutABackendTheCarriedDeckInstalls) {
  catalogue = ":/travik/starter_decks";
  auto vm = at_subject(false);
  vm->chooseCurated("german");
  vm->startDownload();
  ASSERT_TRUE(wait_for_install_end(*vm));
  EXPECT_EQ(starter->phase(), Phase::Success) << vm->error().toStdString();
  EXPECT_EQ(importer->calls(), 1);
  EXPECT_EQ(vm->deck_card_count(), 7);  // what the counting importer reports
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace travik::features::onboarding
