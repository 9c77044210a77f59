// The knowledge index build on its own: steps with pauses between them, a
// failed step that halts for a retry, the user read at each step, and the
// consent asked once. Steps run inline here; the pause is fired by hand.
#include "app/features/insights/kb_index_build.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "fake_insights_core.h"
#include "manual_debounce.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::insights {
namespace {

using facade::FfiKbIndexStepResult;
using test::FakeInsightsCore;
using travik::features::test::ManualDebounce;

struct KbIndexBuildTest : ::testing::Test {
  KbIndexBuildTest() {
    app::test::ensure_qt_application();
    build = make_build();
  }

  std::unique_ptr<KbIndexBuild> make_build() {
    KbIndexBuild::Setup setup;
    setup.run = [](std::function<KbIndexBuild::Stepped()> work, std::function<void(KbIndexBuild::Stepped&)> done) {
      auto step = work();
      done(step);
    };
    setup.user_id = [this] { return user; };
    setup.log = [this](const QString& text, const QString&) { logged.push_back(text); };
    auto made = std::make_unique<KbIndexBuild>(std::move(setup));
    made->set_core(core);
    made->set_route([] {
      return facade::FfiAiProviderConfig{"gateway", "https://example.org/functions/v1/ai-gateway", "t", ""};
    });
    made->set_settings_file(settings_dir.filePath("settings.ini"));
    auto manual = std::make_unique<ManualDebounce>();
    pause = manual.get();
    made->set_pause(std::move(manual));
    return made;
  }

  QTemporaryDir settings_dir;
  std::shared_ptr<FakeInsightsCore> core = std::make_shared<FakeInsightsCore>();
  std::string user = "ana";
  QStringList logged;
  ManualDebounce* pause = nullptr;
  std::unique_ptr<KbIndexBuild> build;
};

TEST_F(KbIndexBuildTest, StepsPauseASecondAndTheRunEndsWithTheLastStep) {
  core->steps = {FfiKbIndexStepResult{10, 20, std::nullopt}, FfiKbIndexStepResult{20, 0, std::nullopt}};
  QSignalSpy stored(build.get(), &KbIndexBuild::stepStored);
  build->start(false);
  EXPECT_TRUE(build->running());
  EXPECT_EQ(stored.count(), 1);
  ASSERT_TRUE(pause->pending);
  build->start(false);  // one run at a time
  EXPECT_EQ(core->count("step"), 1);

  user = "bo";  // each step asks for whoever is signed in as it starts
  pause->fire();
  EXPECT_FALSE(build->running());
  EXPECT_EQ(stored.count(), 2);
  EXPECT_EQ(core->users, (std::vector<std::string>{"ana", "bo"}));
  EXPECT_EQ(pause->pauses, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)}));
  EXPECT_EQ(build->halt(), KbIndexHaltState::none);
  EXPECT_TRUE(logged.isEmpty());
}

TEST_F(KbIndexBuildTest, AFailedStepIsLoggedAndHaltsForARetry) {
  build->start(false);  // no step scripted: the core fails it
  EXPECT_FALSE(build->running());
  EXPECT_EQ(build->halt(), KbIndexHaltState::transientError);
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged.front().contains("no step scripted"));
  EXPECT_FALSE(pause->pending);
}

TEST_F(KbIndexBuildTest, ACancelInThePauseEndsTheRun) {
  core->steps = {FfiKbIndexStepResult{10, 20, std::nullopt}, FfiKbIndexStepResult{20, 0, std::nullopt}};
  build->start(false);
  build->cancel();
  EXPECT_FALSE(build->running());
  EXPECT_FALSE(pause->pending);
  EXPECT_EQ(core->count("step"), 1);
}

TEST_F(KbIndexBuildTest, TheAutomaticBuildAsksOnceAndTheAnswerIsKept) {
  build->start(true);
  EXPECT_TRUE(build->needs_consent());
  EXPECT_EQ(core->count("step"), 0);
  build->answer_consent(false);
  EXPECT_FALSE(build->needs_consent());
  EXPECT_FALSE(build->available());
  EXPECT_EQ(core->count("step"), 0);

  // A later showing reads the stored answer and asks nothing.
  build = make_build();
  build->start(true);
  EXPECT_FALSE(build->needs_consent());
  EXPECT_FALSE(build->running());
  EXPECT_EQ(core->count("step"), 0);

  core->steps = {FfiKbIndexStepResult{40, 0, std::nullopt}};
  build->answer_consent(true);
  EXPECT_EQ(core->count("step"), 1);
  EXPECT_TRUE(QSettings(settings_dir.filePath("settings.ini"), QSettings::IniFormat)
                  .value("travik.insights.indexConsent")
                  .toBool());
}

}  // namespace
}  // namespace travik::features::insights
