#include "app/shell/travik_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/shell/backend/backend_config.h"
#include "app/shell/links/later_starts.h"
#include "app/shell/links/single_instance.h"
#include "app/shell/links/url_route.h"
#include "app/shell/updates/revocation_cache.h"
#include "tests/app/shell/app_paths_in.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/links/as_later_start.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/plugins/test_plugins.h"
#include "tests/support/scoped_data_home.h"

namespace travik::app {
namespace {

struct AppFixture : ::testing::Test {
  // The widget folder lives under the data home: a private one per test.
  travik::testing::ScopedDataHome data_home;
  QTemporaryDir root;
  AppPaths paths;

  void SetUp() override {
    test::ensure_qt_application();
    ASSERT_TRUE(root.isValid());
    paths = test::app_paths_in(root);
  }
  std::unique_ptr<TravikApp> make() {
    return std::make_unique<TravikApp>(paths, UiScreenRequest{}, AppClock::system());
  }
  // The start-up task (or a retry) to its end: the loading screen gone.
  static void start(TravikApp& app) {
    app.run_startup();
    ASSERT_TRUE(test::wait_until([&] { return !app.app_state()->is_loading(); }));
  }
  static void retry(TravikApp& app) {
    app.retryDatabaseOpen();
    ASSERT_TRUE(test::wait_until([&] { return !app.app_state()->is_loading(); }));
  }
  // A database file SQLite refuses to open.
  void write_unreadable_database() {
    QDir().mkpath(paths.data_dir);
    QFile garbage(paths.data_dir + "/travik.db");
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
  }
  // A configuration file naming `backend` as the online service.
  void configure_backend(const testing::LlmTestServer& backend) {
    QDir().mkpath(root.filePath("config"));
    QFile config(paths.config_file);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QString(R"({"SupabaseURL":"%1","SupabaseAnonKey":"anon"})")
                     .arg(QString::fromStdString(backend.base_url()))
                     .toUtf8());
  }
  // The revocation list's request among those `backend` received.
  static bool asked_for_revocations(const testing::LlmTestServer& backend) {
    return std::ranges::any_of(backend.requests(), [](const auto& request) {
      return request.target == "/storage/v1/object/public/plugins/revocations.json";
    });
  }
};

TEST_F(AppFixture, StartUpOpensTheDatabaseBesideItsMediaFolder) {
  auto app = make();
  EXPECT_TRUE(app->app_state()->is_loading());
  app->run_startup();
  // The open runs on a worker behind the loading screen, not on this thread.
  EXPECT_TRUE(app->app_state()->is_loading());
  EXPECT_EQ(app->core().db(), nullptr);
  ASSERT_TRUE(test::wait_until([&] { return !app->app_state()->is_loading(); }));
  EXPECT_EQ(app->app_state()->error(), "");
  EXPECT_NE(app->core().db(), nullptr);
  EXPECT_TRUE(QFile::exists(paths.data_dir + "/travik.db"));
  EXPECT_TRUE(QDir(paths.data_dir + "/media").exists());
  EXPECT_FALSE(app->onboarding_completed());  // an empty database
  EXPECT_FALSE(app->backend_configured());    // no configuration file: runs local
  EXPECT_TRUE(QFile::exists(paths.data_dir + "/updater-state.txt"));
}

TEST_F(AppFixture, ExistingDecksCompleteOnboarding) {
  {
    auto first = make();
    start(*first);
    ASSERT_TRUE(first->core().db()->create_deck("local", "Spanish", "").has_value());
  }
  auto app = make();
  start(*app);
  EXPECT_TRUE(app->onboarding_completed());
}

TEST_F(AppFixture, BlockedMediaFolderShowsTheErrorWithoutADatabase) {
  QDir().mkpath(paths.data_dir);
  QFile blocker(paths.data_dir + "/media");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto app = make();
  start(*app);
  // The alert says which folder and why.
  EXPECT_EQ(app->app_state()->error(),
            "The folder \"" + paths.data_dir + "/media\" could not be created: " + std::strerror(ENOTDIR));
  EXPECT_EQ(app->core().db(), nullptr);
  app->continueWithoutData();
  EXPECT_EQ(app->app_state()->error(), "");
}

TEST_F(AppFixture, RejectedDatabaseFileCanBeRetriedOnceRemoved) {
  write_unreadable_database();
  auto app = make();
  start(*app);
  EXPECT_TRUE(app->app_state()->error().startsWith("Database failed to open: "))
      << app->app_state()->error().toStdString();
  // The alert names the file, so the learner can find it.
  EXPECT_TRUE(app->database_error_message().endsWith("\n\nDatabase file: " +
                                                     QDir::toNativeSeparators(paths.data_dir + "/travik.db")))
      << app->database_error_message().toStdString();
  retry(*app);
  EXPECT_TRUE(app->app_state()->error().startsWith("Database failed to open: "));
  QFile::remove(paths.data_dir + "/travik.db");
  retry(*app);
  EXPECT_EQ(app->app_state()->error(), "");
  EXPECT_NE(app->core().db(), nullptr);
}

TEST_F(AppFixture, LegacyProviderChoiceBecomesOllamaOnce) {
  {
    QSettings settings(paths.settings_file, QSettings::IniFormat);
    settings.setValue("ai_provider", "openai");
  }
  make();
  {
    QSettings settings(paths.settings_file, QSettings::IniFormat);
    EXPECT_EQ(settings.value("ai_provider").toString(), "ollama");
    EXPECT_TRUE(settings.value("byok_keychain_purged_v1").toBool());
    EXPECT_TRUE(settings.value("travik.analytics.installLogged").toBool());
    settings.setValue("ai_provider", "anthropic");
  }
  make();
  QSettings settings(paths.settings_file, QSettings::IniFormat);
  EXPECT_EQ(settings.value("ai_provider").toString(), "anthropic");
}

TEST_F(AppFixture, OpenedLinksAreRoutedAndQueuedUntilReady) {
  auto app = make();
  app->openUrl(QUrl("travik://add-friend?handle=amy"));
  app->openUrl(QUrl("travik://deck?slug=spanish"));
  EXPECT_EQ(app->deeplinks().queued().size(), 2u);  // no database, no onboarding yet
  start(*app);
  app->completeOnboarding();
  app->windowDidAppear();
  // The lock answers (no PIN here): links wait for it as well.
  ASSERT_TRUE(test::wait_until([&] { return app->lock()->is_unlocked(); }));
  EXPECT_EQ(app->deeplinks().queued().size(), 2u);  // no screen takes them yet

  std::vector<DeeplinkIntent> delivered;
  app->deeplinks().add_receiver(DeeplinkIntent::Kind::friend_invite,
                                [&](const DeeplinkIntent& intent) { delivered.push_back(intent); });
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].payload, "amy");
  EXPECT_EQ(app->deeplinks().queued().size(), 1u);
}

// Showing the window asks for notification permission only for a first run
// that ended without its reminder step: once onboarding and the tour are
// behind, and never again once the step was answered or in screenshot mode.
TEST_F(AppFixture, WindowShownAsksForRemindersOnlyAfterAnUnansweredFirstRun) {
  struct Case {
    const char* name;
    QVariant completed, tour_seen, priming_seen;
    bool screenshot;
    bool asks;
  };
  const Case cases[] = {
      {"fresh install", {}, {}, {}, false, false},
      {"onboarding open", false, 1, {}, false, false},
      {"tour not seen", true, 0, {}, false, false},
      {"reminder step never shown", true, 1, {}, false, true},
      {"reminder step answered", true, 1, true, false, false},
      {"screenshot mode", true, 1, {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(paths.settings_file);
    {
      QSettings settings(paths.settings_file, QSettings::IniFormat);
      if (c.completed.isValid()) settings.setValue("travik.onboarding.completed", c.completed);
      if (c.tour_seen.isValid()) settings.setValue("travik.tour.version.seen", c.tour_seen);
      if (c.priming_seen.isValid()) settings.setValue("travik.onboarding.reminder_priming_seen", c.priming_seen);
    }
    UiScreenRequest launch;
    launch.present = c.screenshot;
    TravikApp app(paths, launch, AppClock::system());
    EXPECT_EQ(app.asks_reminders_on_show(), c.asks);
  }
}

// The first run's end counts as "tour seen"; its reminder step answered, the
// window's first show asks nothing more.
TEST_F(AppFixture, FirstRunWithItsReminderStepIsNotAskedAgain) {
  auto app = make();
  EXPECT_FALSE(app->asks_reminders_on_show());
  app->settings().setValue("travik.onboarding.reminder_priming_seen", true);
  app->completeOnboarding();
  EXPECT_FALSE(app->asks_reminders_on_show());
  app->settings().remove("travik.onboarding.reminder_priming_seen");
  EXPECT_TRUE(app->asks_reminders_on_show());
}

TEST_F(AppFixture, UnaskedSignInCallbackIsDropped) {
  auto app = make();
  app->openUrl(QUrl("travik://oauth-callback?code=secret-code"));
  EXPECT_FALSE(app->sign_in()->pending());
  for (const LogEntry& entry : app->logger()->entries()) EXPECT_FALSE(entry.message.contains("secret-code"));

  app->sign_in()->begin();
  app->openUrl(QUrl("travik://oauth-callback?code=secret-code"));
  EXPECT_FALSE(app->sign_in()->pending());  // taken once
}

TEST_F(AppFixture, OpenedDeckFileBecomesAPrivateCopy) {
  auto app = make();
  const QString source = root.filePath("Spanish Deck.apkg");
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("deck");
  file.close();

  // The copy is made off the main thread; it becomes the pending import
  // once it is there.
  QSignalSpy offered(app->app_state(), &AppState::pendingImportChanged);
  app->openUrl(QUrl::fromLocalFile(source));
  ASSERT_TRUE(offered.wait(10000));
  const QString copy = app->app_state()->pending_import();
  EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("travik-import-"));
  EXPECT_TRUE(copy.endsWith(".apkg"));
  EXPECT_NE(QFileInfo(copy).absolutePath(), QFileInfo(source).absolutePath());
  EXPECT_EQ(app->app_state()->pending_import_name(), "Spanish Deck.apkg");  // what the sheet shows
  EXPECT_TRUE(QFile::exists(copy));

  // A file that cannot be copied leaves the pending import alone and says so.
  QSignalSpy toasts(app->app_state(), &AppState::activeToastChanged);
  app->openUrl(QUrl::fromLocalFile(root.filePath("missing.apkg")));
  ASSERT_TRUE(toasts.wait(10000));
  EXPECT_EQ(app->app_state()->pending_import(), copy);
  EXPECT_EQ(app->app_state()->active_toast().value("message").toString(),
            "Couldn't open that file. Try importing it from Settings.");

  // Once the import sheet lets go, the private copy goes; the learner's
  // own file never does.
  app->releaseImportFile(source);
  EXPECT_TRUE(QFile::exists(source));
  app->releaseImportFile(copy);
  EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(AppFixture, TabRequestsPopTheStackAndStepWithinBounds) {
  auto app = make();
  AppState* state = app->app_state();
  QSignalSpy pops(state, &AppState::popToRoot);
  state->selectTab("dashboard");  // the visible tab: back to its root
  EXPECT_EQ(pops.count(), 1);
  state->stepTab("previous");
  EXPECT_EQ(state->selected_tab(), NavigationItem::dashboard);
  state->set_selected_tab(NavigationItem::shop);
  EXPECT_FALSE(state->transition_from_leading());
  state->stepTab("previous");
  EXPECT_EQ(state->selected_tab(), NavigationItem::trbrain);
  EXPECT_TRUE(state->transition_from_leading());
  state->set_review_session_active(true);
  state->stepTab("next");
  EXPECT_EQ(state->selected_tab(), NavigationItem::trbrain);

  app->notifications()->post("travik.notificationTapped");
  EXPECT_EQ(state->selected_tab(), NavigationItem::trbrain);  // delivered later, on the main thread
  test::process_events();
  EXPECT_EQ(state->selected_tab(), NavigationItem::dashboard);
}

// What a later start of Travik hands the running one reaches the
// application: a deck's link (the desktop search), a click on a reminder a
// timer showed by itself.
TEST_F(AppFixture, LaterStartsHandTheirLinksAndTapsToTheRunningApplication) {
  auto app = make();
  SingleInstance running(root.filePath("travik.sock"));
  ASSERT_TRUE(running.listen());
  take_later_starts(running, *app);
  const SingleInstance later(root.filePath("travik.sock"));
  QStringList posted;
  QObject::connect(app->notifications(), &NotificationCenter::posted,
                   [&](const QString& name, const QVariantMap&) { posted << name; });
  ASSERT_TRUE(test::as_later_start([&] { return later.forward_to_running({open_deck_url("d1").toString()}); }));
  ASSERT_TRUE(test::wait_until([&] { return !app->deeplinks().queued().empty(); }));
  EXPECT_EQ(app->deeplinks().queued().back().payload, "d1");

  ASSERT_TRUE(test::as_later_start([&] { return later.forward_reminder_tap(); }));
  EXPECT_TRUE(test::wait_until([&] { return posted.contains("travik.notificationTapped"); }));
}

TEST_F(AppFixture, StartUpRefreshesTheRevocationListFromTheConfiguredBackend) {
  testing::PublisherKey publisher;
  testing::LlmTestServer backend;
  const std::string list = publisher.signed_revocation_list(3, nlohmann::json::array());
  // Start-up also asks which sign-in methods the backend offers, and the two
  // requests race; each gets the list, which the sign-in check reads as
  // offering nothing extra.
  backend.enqueue(testing::ScriptedReply::json(200, list));
  backend.enqueue(testing::ScriptedReply::json(200, list));
  configure_backend(backend);
  {
    QSettings settings(paths.settings_file, QSettings::IniFormat);
    settings.setValue(kTrustedPublisherKeysKey, QString::fromStdString(publisher.public_b64()));
  }

  auto app = make();
  start(*app);  // start-up does not wait for the list
  QElapsedTimer waited;
  waited.start();
  while (!cached_revocation_list(app->settings()) && waited.elapsed() < 20000) test::process_events();
  EXPECT_EQ(cached_revocation_list(app->settings()), list);
  EXPECT_EQ(cached_revocation_version(app->settings()), 3u);
  EXPECT_TRUE(asked_for_revocations(backend));
}

// "Retry" after a failed open runs start-up's steps, the revocation list's
// refresh among them, which a failed open never reaches.
TEST_F(AppFixture, RetryAfterAFailedOpenRefreshesTheRevocationListToo) {
  testing::PublisherKey publisher;
  testing::LlmTestServer backend;
  const std::string list = publisher.signed_revocation_list(4, nlohmann::json::array());
  for (int i = 0; i < 3; ++i) backend.enqueue(testing::ScriptedReply::json(200, list));
  configure_backend(backend);
  QSettings(paths.settings_file, QSettings::IniFormat)
      .setValue(kTrustedPublisherKeysKey, QString::fromStdString(publisher.public_b64()));
  write_unreadable_database();

  auto app = make();
  start(*app);
  ASSERT_EQ(app->core().db(), nullptr);
  QFile::remove(paths.data_dir + "/travik.db");
  retry(*app);
  ASSERT_NE(app->core().db(), nullptr);
  QElapsedTimer waited;
  waited.start();
  while (!cached_revocation_list(app->settings()) && waited.elapsed() < 20000) test::process_events();
  EXPECT_EQ(cached_revocation_list(app->settings()), list);
  EXPECT_TRUE(asked_for_revocations(backend));
}

TEST(BackendConfigTest, ReadsTheDocumentedKeys) {
  BackendConfig config = parse_backend_config(
      R"({"SupabaseURL":" https://p.supabase.co/ ","SupabaseAnonKey":"k","WebDomain":"Example.ORG"})");
  EXPECT_TRUE(config.backend_configured());
  EXPECT_EQ(config.backend_url("/rest/v1/x"), "https://p.supabase.co/rest/v1/x");
  EXPECT_EQ(config.web_domain, "example.org");
  EXPECT_FALSE(parse_backend_config("[]").backend_configured());
  EXPECT_FALSE(parse_backend_config("[]").problem.isEmpty());
  EXPECT_FALSE(load_backend_config("/nonexistent/travik.json").backend_configured());
}

}  // namespace
}  // namespace travik::app
