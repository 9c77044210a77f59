/*
 * Runs the AI provider settings and the AI usage view models against one in-memory core, and
 * checks the texts, selections and saved settings they end up with. A test puts a canned answer in
 * the core, starts a call on the view model, spins the event loop until the busy flag drops, then
 * reads the result. The calls run on a pool, so the answer has to be in place before the call
 * starts. With the core closed there is nothing to wait for, and the outcome is read straight
 * after the call. Two free helpers, for comparing model names and for warning about plain HTTP,
 * are checked through tables of cases.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSettings>
#include <QTest>

#include "app/shell/frame/work_pools.h"
#include "app/features/tutor/ai_provider_settings_view_model.h"
#include "app/features/tutor/ai_usage_view_model.h"
#include "app/ui/settings_file.h"
#include "tests/app/shell/documented_settings_file.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::tutor {
namespace {

// One class stands in for both cores, so the same fixture serves both view models. Its fields have
// no lock: set answers before a call starts, and read the recorded arguments only after the busy
// flag has dropped.
class FakeSettingsCore final : public AiProviderSettingsCore, public AiUsageCore {
 public:
  bool available() override { return open; }
  std::expected<facade::FfiProviderStatus, QString> check_provider_status(
      const facade::FfiAiProviderConfig& config) override {
    checked.push_back(config);
    return status;
  }
  std::expected<std::vector<std::string>, QString> list_ai_models(const facade::FfiAiProviderConfig&) override {
    return models;
  }
  std::expected<facade::FfiCostSummary, QString> get_cost_summary(const std::string& install_id,
                                                                  const std::string& month) override {
    asked.emplace_back(install_id, month);
    return summary;
  }

  bool open = true;
  std::vector<facade::FfiAiProviderConfig> checked;
  // A default-constructed std::expected holds an empty value, not an error, so a test that sets no
  // answer gets an empty success.
  std::expected<facade::FfiProviderStatus, QString> status;
  std::expected<std::vector<std::string>, QString> models;
  std::vector<std::pair<std::string, std::string>> asked;
  std::expected<facade::FfiCostSummary, QString> summary;
};

class AiSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { app::test::ensure_qt_application(); }
  // The view models are locals of the test body and are gone by now, while calls may still be
  // running. The wait lets them end before the members below are destroyed.
  ~AiSettingsTest() override { pool_.waitForDone(); }
  // Reads the settings file instead of asking the view model, so a check covers what was saved. A
  // missing key gives an invalid QVariant.
  QVariant stored(const char* key) { return QSettings(ui::standard_settings_file(), QSettings::IniFormat).value(key); }

  // Declared first, so it is built before the pool and the core and destroyed after them.
  app::test::DocumentedSettingsFile settings_;
  travik::app::WaitingPool pool_;
  std::shared_ptr<FakeSettingsCore> core_ = std::make_shared<FakeSettingsCore>();
};

TEST_F(AiSettingsTest, ATestChoosesTheServersFirstModelWhenItLacksTheConfiguredOne) {
  AiProviderSettingsViewModel model(core_, &pool_);
  EXPECT_EQ(model.ollama_url(), "http://127.0.0.1:11434");
  EXPECT_EQ(model.selected_model(), "llama3");
  EXPECT_EQ(model.status_text(), "Not tested");

  core_->status = facade::FfiProviderStatus{true, "ollama", {"phi3", "mistral"}, ""};
  model.testConnection();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_testing(); }, 5000));
  EXPECT_EQ(model.status_text(), "Connected");
  // The server lacks the configured model: its first model is chosen and
  // saved, so that the next AI call asks for one it has.
  EXPECT_EQ(model.selected_model(), "phi3");
  EXPECT_EQ(model.available_models(), (QStringList{"phi3", "mistral"}));
  EXPECT_EQ(model.selected_model_index(), 0);
  EXPECT_EQ(stored("ai_model").toString(), "phi3");
  // The check itself still went out with the configured name; "phi3" was chosen only from its
  // answer.
  EXPECT_EQ(core_->checked.at(0).model, "llama3");
  EXPECT_EQ(model.status_text(), "Connected");

  // The learner's pick, and any edit of the address, need a new test.
  model.set_selected_model("mistral");
  EXPECT_EQ(model.status_text(), "Not tested");
  EXPECT_EQ(stored("ai_model").toString(), "mistral");
  model.set_ollama_url("");
  EXPECT_EQ(stored("ai_base_url").toString(), "");
  // toString() gives "" for a missing key as well as for a stored empty string. isValid() tells
  // them apart: the cleared address must be saved, not removed.
  EXPECT_TRUE(stored("ai_base_url").isValid());
  EXPECT_TRUE(model.available_models().isEmpty());
}

// Opening the section lists the server's models: "llama3" as written is the
// server's "llama3:latest", and stays written as it was.
TEST_F(AiSettingsTest, ListingModelsLeavesTheConfiguredModelAsWritten) {
  // Written before the view model is built, so the name is already in the file when the model list
  // arrives.
  QSettings(ui::standard_settings_file(), QSettings::IniFormat).setValue("ai_model", "llama3");
  core_->models = std::vector<std::string>{"aaa-tiny:latest", "llama3:latest"};
  AiProviderSettingsViewModel model(core_, &pool_);
  model.loadModels();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_loading_models(); }, 5000));
  EXPECT_EQ(model.available_models(), (QStringList{"aaa-tiny:latest", "llama3:latest"}));
  EXPECT_EQ(model.selected_model(), "llama3");
  // Row 1 is "llama3:latest". A plain text search for "llama3" would find no row, so the index has
  // to come from the tag-aware comparison.
  EXPECT_EQ(model.selected_model_index(), 1);
  EXPECT_EQ(stored("ai_model").toString(), "llama3");

  // A listing without the configured model chooses and saves its first.
  core_->models = std::vector<std::string>{"qwen3:8b", "phi3:latest"};
  model.loadModels();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_loading_models(); }, 5000));
  EXPECT_EQ(model.selected_model(), "qwen3:8b");
  EXPECT_EQ(model.selected_model_index(), 0);
  EXPECT_EQ(stored("ai_model").toString(), "qwen3:8b");
}

// A name without a tag stands for its "latest" tag, on either side of the comparison: "llama3"
// equals "llama3:latest" but not "llama3:8b". An empty name matches nothing, not even another
// empty name.
TEST(SameLocalModel, ANameWithoutATagIsItsLatestTag) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"llama3", "llama3:latest", true},
      {"llama3:latest", "llama3", true},
      {"llama3", "llama3", true},
      {"llama3:8b", "llama3:latest", false},
      {"llama3", "llama3:8b", false},
      {"llama3", "llama", false},
      {"", ":latest", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_local_model(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
}

// Three failures with three sources of text: the provider's own message, a general one when that
// message is empty, and the error of a call that gave no status at all. One view model runs
// through them in turn, so each result must replace the text before it.
TEST_F(AiSettingsTest, FailedTestsSayWhy) {
  AiProviderSettingsViewModel model(core_, &pool_);
  struct Case {
    std::expected<facade::FfiProviderStatus, QString> status;
    QString text;
  } cases[] = {
      {facade::FfiProviderStatus{false, "ollama", {}, "Provider not reachable"}, "Provider not reachable"},
      {facade::FfiProviderStatus{false, "ollama", {}, ""}, "Connection failed"},
      {std::unexpected(QStringLiteral("Invalid input: bad url")), "Invalid input: bad url"},
  };
  for (const Case& c : cases) {
    core_->status = c.status;
    model.testConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_testing(); }, 5000));
    EXPECT_EQ(model.connection_status(), "failed");
    EXPECT_EQ(model.status_text(), c.text);
  }
  // No wait follows, because a closed core must be reported within the call. Until then the text
  // would still be "Invalid input: bad url" from the last case.
  core_->open = false;
  model.testConnection();
  EXPECT_EQ(model.status_text(), "Database not available");
}

TEST_F(AiSettingsTest, PlainHttpToAnotherMachineIsFlagged) {
  struct Case {
    QString url;
    QString warning;
  } cases[] = {
      {"http://127.0.0.1:11434", ""},
      {"http://localhost:11434", ""},
      {"https://ai.example.org", ""},
      {"http://192.168.1.20:11434", "Not encrypted: cards and chats travel as clear text to 192.168.1.20."},
  };
  for (const Case& c : cases) EXPECT_EQ(clear_text_warning(c.url), c.warning) << c.url.toStdString();
}

TEST_F(AiSettingsTest, UsageFiguresAndErrors) {
  AiUsageViewModel model(core_, &pool_);
  // The last minute of March in local time. In a zone behind UTC it is already April in UTC, so
  // the month asked for must come from the local date.
  model.set_clock(app::AppClock::fixed(QDateTime(QDate(2026, 3, 31), QTime(23, 59))));
  EXPECT_EQ(model.tokens_text(), "—");
  // The cost is in hundredths, so 1234 shows as $12.34. The last two numbers appear the other way
  // round in the cache text: 4 and 1 become "1 / 4".
  core_->summary = facade::FfiCostSummary{"unknown", "", "", 1234567, 0, 1234, 4, 1};
  model.loadUsage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_loading(); }, 5000));
  EXPECT_EQ(model.tokens_text(), "1234567 in / 0 out");
  EXPECT_EQ(model.cost_text(), "$12.34");
  EXPECT_EQ(model.cache_text(), "1 / 4");
  ASSERT_EQ(core_->asked.size(), 1u);
  EXPECT_EQ(core_->asked[0].first, "unknown");
  EXPECT_EQ(QString::fromStdString(core_->asked[0].second), "2026-03");

  core_->summary = std::unexpected(QStringLiteral("Database error: locked"));
  model.loadUsage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_loading(); }, 5000));
  EXPECT_EQ(model.load_error(), "Couldn't load usage: Database error: locked");
  EXPECT_EQ(model.cost_text(), "$12.34");  // the figures already shown stay

  // A later success clears the error, and 5 must be padded to two places: $0.05, not $0.5.
  core_->summary = facade::FfiCostSummary{"unknown", "", "", 0, 0, 5, 0, 0};
  model.loadUsage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_loading(); }, 5000));
  EXPECT_EQ(model.load_error(), "");
  EXPECT_EQ(model.cost_text(), "$0.05");

  auto closed_core = std::make_shared<FakeSettingsCore>();
  closed_core->open = false;
  AiUsageViewModel closed(closed_core, &pool_);
  // Nothing is started on a closed core, so the flag is down at once, the dash stays and no error
  // is shown.
  closed.loadUsage();
  EXPECT_FALSE(closed.is_loading());
  EXPECT_EQ(closed.tokens_text(), "—");
  EXPECT_EQ(closed.load_error(), "");
}

}  // namespace
}  // namespace travik::features::tutor
