// The plugin revocation list at start-up: what the settings keep between
// launches, and a refresh against a local server that publishes a signed
// list.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>

#include "app/shell/updates/revocation_cache.h"
#include "app/shell/travik_core.h"
#include "app/shell/travik_logger.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/plugins/test_plugins.h"

namespace travik::app {
namespace {

using facade::FfiRevocationResult;

// Each test gets its own temporary folder and INI file, so nothing carries over from one test to
// the next. The settings are declared after the folder and are therefore destroyed first, which
// lets QSettings write its pending changes while the folder still exists.
struct SettingsFixture : ::testing::Test {
  QTemporaryDir dir;
  std::unique_ptr<QSettings> settings;

  void SetUp() override {
    test::ensure_qt_application();
    ASSERT_TRUE(dir.isValid());
    settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
  }
};

TEST_F(SettingsFixture, StoredVersionIsReadBackAsSent) {
  struct Case {
    QVariant stored;
    uint64_t sent;
  };
  // Whatever cannot be read as a non-negative number is sent as 0: a missing key, -5 and plain
  // text alike. The last row is 2^64 - 1, which does not fit a signed 64-bit integer, so the
  // reading has to go through an unsigned conversion to return it whole.
  const std::vector<Case> cases = {
      {QVariant(), 0},
      {QVariant(qint64(-5)), 0},
      {QVariant(qint64(0)), 0},
      {QVariant(qint64(7)), 7},
      {QVariant(QString("not a number")), 0},
      {QVariant(QString("18446744073709551615")), std::numeric_limits<uint64_t>::max()},
  };
  for (const Case& c : cases) {
    if (c.stored.isValid()) {
      settings->setValue(kRevocationVersionKey, c.stored);
    } else {
      // An invalid QVariant stands for a missing key. The key has to be removed here because every
      // case writes to the same settings object.
      settings->remove(kRevocationVersionKey);
    }
    EXPECT_EQ(cached_revocation_version(*settings), c.sent) << c.stored.toString().toStdString();
  }
}

TEST_F(SettingsFixture, OnlyAnAppliedResultIsStored) {
  struct Case {
    const char* name;
    FfiRevocationResult result;
    bool stored;
    std::optional<QString> line;
  };
  // Two separate rules meet in this table. Only an applied result is stored, whether or not it
  // revokes a plugin, and a log line is returned only when there is something to tell: blocked
  // plugin ids or a reason for declining. An applied list that revokes nothing is thus stored with
  // no line, and a refusal without a reason leaves neither.
  const std::vector<Case> cases = {
      {"applied, revoking two",
       {true, 4, {"bad", "worse"}, "{list v4}", ""},
       true,
       "[TravikCore] revocation applied v4; blocked: bad, worse"},
      {"applied, revoking nothing", {true, 3, {}, "{list v3}", ""}, true, std::nullopt},
      {"declined with a reason",
       {false, 0, {}, "", "revocation list rejected: rolled back"},
       false,
       "[TravikCore] revocation refresh not applied: revocation list rejected: rolled back"},
      {"declined without a reason", {false, 0, {}, "", ""}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // Without clearing, the list stored by the applied cases would still be there when the
    // declined ones are checked.
    settings->clear();
    EXPECT_EQ(store_revocation_result(*settings, c.result), c.line) << c.name;
    EXPECT_EQ(cached_revocation_list(*settings).has_value(), c.stored) << c.name;
    if (c.stored) {
      EXPECT_EQ(*cached_revocation_list(*settings), c.result.signed_json) << c.name;
      EXPECT_EQ(cached_revocation_version(*settings), c.result.new_version) << c.name;
    } else {
      // The key itself is checked because reading the version would not do: a missing key and a
      // stored 0 both read back as 0.
      EXPECT_FALSE(settings->contains(kRevocationVersionKey)) << c.name;
    }
  }
}

TEST_F(SettingsFixture, AVersionBeyondTheSignedRangeSurvivesARoundTrip) {
  // This is 18446744073709551614, above the signed 64-bit maximum of 9223372036854775807. Squeezed
  // through a qint64 it would become -2, and a negative stored version is read as 0.
  const uint64_t huge = std::numeric_limits<uint64_t>::max() - 1;
  store_revocation_result(*settings, {true, huge, {}, "{list}", ""});
  // Writes the pending change to the file before a second QSettings object is opened on the same
  // path.
  settings->sync();
  QSettings reread(dir.filePath("settings.ini"), QSettings::IniFormat);
  EXPECT_EQ(cached_revocation_version(reread), huge);
}

// Adds a publisher key, a local server and an opened core to the settings. The core is declared
// last and so destroyed first: the settings and the logger that it was given both outlive it.
struct RefreshFixture : SettingsFixture {
  testing::PublisherKey publisher;
  testing::LlmTestServer server;
  TravikLogger logger{AppClock::system()};
  std::unique_ptr<TravikCore> core;

  void SetUp() override {
    // The base set-up comes first because everything below uses its folder and its settings.
    SettingsFixture::SetUp();
    // The publisher's public key is put into the settings before the core is built on them. This
    // makes lists signed by this publisher acceptable, while those signed with another key are
    // refused.
    settings->setValue(kTrustedPublisherKeysKey, QStringList{QString::fromStdString(publisher.public_b64())});
    core = std::make_unique<TravikCore>(*settings, &logger);
    // The database and the media folder lie in the test's temporary folder, so every test opens a
    // new, empty database. The assertion below stops a test whose database did not open, since a
    // refresh without one does nothing.
    core->adopt(TravikCore::open(dir.filePath("travik.db"), dir.filePath("media"), AppClock::system(),
                                 core->open_settings(), &logger));
    ASSERT_NE(core->db(), nullptr) << core->initialization_error().toStdString();
  }

  QString list_url() const { return QString::fromStdString(server.base_url()) + kRevocationListPath; }

  // Runs the refresh and waits for its result on this (the main) thread.
  void refresh() {
    bool done = false;
    core->refresh_revocations(list_url(), [&done] { done = true; });
    // The completion callback arrives through the event loop of this thread, so the wait has to
    // keep processing events instead of sleeping. The limit of 20 seconds turns a lost callback
    // into a failed assertion rather than a hang.
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 20000) test::process_events();
    ASSERT_TRUE(done);
  }
};

TEST_F(RefreshFixture, FirstLaunchStoresTheFetchedList) {
  const std::string list = publisher.signed_revocation_list(5, {{{"plugin_id", "bad"}}});
  server.enqueue(testing::ScriptedReply::json(200, list));
  refresh();
  EXPECT_EQ(server.last_request().target, "/storage/v1/object/public/plugins/revocations.json");
  // The comparison is with the full signed text, so the list must be stored exactly as the server
  // sent it.
  EXPECT_EQ(cached_revocation_list(*settings), list);
  EXPECT_EQ(cached_revocation_version(*settings), 5u);
}

TEST_F(RefreshFixture, AnOlderPublishedListLeavesTheStoredOneAlone) {
  const std::string newer = publisher.signed_revocation_list(6, nlohmann::json::array());
  // Puts version 6 into the settings as if an earlier launch had applied it. The server then
  // offers version 2 signed by the same trusted publisher, so the lower version is what has to get
  // it declined.
  store_revocation_result(*settings, {true, 6, {}, newer, ""});
  server.enqueue(testing::ScriptedReply::json(200, publisher.signed_revocation_list(2, nlohmann::json::array())));
  refresh();
  EXPECT_EQ(cached_revocation_list(*settings), newer);
  EXPECT_EQ(cached_revocation_version(*settings), 6u);
}

TEST_F(RefreshFixture, AListSignedByAStrangerIsNotStored) {
  // This second key is not in the trusted keys that the fixture stored. The list is well formed
  // and no older one is stored, which leaves the signature as the reason for refusing it.
  testing::PublisherKey stranger;
  server.enqueue(testing::ScriptedReply::json(200, stranger.signed_revocation_list(9, nlohmann::json::array())));
  refresh();
  EXPECT_FALSE(cached_revocation_list(*settings).has_value());
}

TEST_F(RefreshFixture, ARefusedListIsAnErrorOfTheApplicationLog) {
  testing::PublisherKey stranger;
  server.enqueue(testing::ScriptedReply::json(200, stranger.signed_revocation_list(9, nlohmann::json::array())));
  refresh();
  const auto& entries = logger.entries();
  // The log also holds the entry written when the core was opened, so the refusal is searched for
  // by its prefix. The reason that follows the prefix is left open.
  const auto refused = std::find_if(entries.begin(), entries.end(), [](const LogEntry& entry) {
    return entry.message.startsWith("[TravikCore] revocation refresh not applied: ");
  });
  ASSERT_NE(refused, entries.end());
  EXPECT_EQ(refused->level, LogLevel::error);
  EXPECT_EQ(refused->context, "TravikCore::refresh_revocations");
}

TEST_F(RefreshFixture, TheOpenNotesThePluginsItRegistered) {
  ASSERT_FALSE(logger.entries().empty());
  // No refresh has run yet, so the newest entry is the one that opening the core in the set-up
  // left behind.
  const LogEntry& opened = logger.entries().back();
  EXPECT_EQ(opened.level, LogLevel::info);
  EXPECT_EQ(opened.message, "[TravikCore] registered 0 plugins");
  EXPECT_EQ(opened.context, "TravikCore::open");
}

TEST_F(RefreshFixture, NothingHappensWithoutADatabaseOrAListUrl) {
  // This core never adopts an opened database. The fixture's core below has one but gets an empty
  // URL, so each call lacks exactly one of the two things a refresh needs.
  TravikCore closed(*settings);
  bool done = false;
  closed.refresh_revocations(list_url(), [&done] { done = true; });
  core->refresh_revocations(QString(), [&done] { done = true; });
  // A few rounds of the event loop give a wrongly queued callback or request the chance to show
  // itself before the checks.
  for (int i = 0; i < 5; ++i) test::process_events();
  EXPECT_FALSE(done);
  EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(RefreshFixture, ARefreshStillRunningWhenTheHolderGoesIsDropped) {
  testing::ScriptedReply slow =
      testing::ScriptedReply::json(200, publisher.signed_revocation_list(5, nlohmann::json::array()));
  // The reply sends one chunk and then stalls for 300 ms, which keeps the request unfinished when
  // the core is destroyed right after starting it.
  slow.chunks = {slow.chunks.front()};
  slow.ending = testing::ScriptedReply::Ending::Stall;
  slow.stall = std::chrono::milliseconds(300);
  server.enqueue(slow);
  bool done = false;
  core->refresh_revocations(list_url(), [&done] { done = true; });
  core.reset();
  // Runs the event loop for the full 1.5 seconds, well past the 300 ms stall, so that a late
  // result would still be delivered and noticed here. The settings belong to the fixture and can
  // be read after the core is gone.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 1500) test::process_events();
  EXPECT_FALSE(done);
  EXPECT_FALSE(cached_revocation_list(*settings).has_value());
}

}  // namespace
}  // namespace travik::app
