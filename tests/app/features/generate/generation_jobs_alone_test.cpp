// The generation jobs on their own, in a frame without the screen: they
// draft from the documents they are given into the drafts they are given,
// and say when a job's drafts are staged.
#include "app/features/generate/generation_jobs_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/app/features/generate/fake_generate_frame.h"
#include "tests/app/features/generate/generate_fixture.h"

namespace travik::features::generate {
namespace {

using namespace test;

std::vector<std::string> ids(const std::vector<FfiPendingCard>& drafts) {
  std::vector<std::string> out;
  for (const auto& d : drafts) out.push_back(d.id);
  return out;
}

TEST(GenerationJobsAlone, AJobStagesItsDraftsWhereItIsToldAndSaysSoButACancelledOneDoesNot) {
  app::test::ensure_qt_application();
  auto core = std::make_shared<FakeGenerationCore>();
  FakeGenerateFrame screen(core);
  ListedDrafts drafts;
  const auto documents = [] { return std::vector<std::string>{"newest", "older"}; };  // newest first
  GenerationJobsViewModel jobs(screen, drafts, documents, nullptr);
  QSignalSpy staged(&jobs, &GenerationJobsViewModel::draftsStaged);

  core->jobs.push_back({nullptr, {}, {draft("c1"), draft("c2")}});
  jobs.generateCards();
  ASSERT_TRUE(jobs.is_generating());
  jobs.generate_unless_running();      // a new source while the job runs: no second job
  EXPECT_EQ(screen.run_pending(), 2);  // the drafting, then the read of its drafts
  EXPECT_EQ(core->generated, (std::vector<std::pair<std::string, std::string>>{{"newest", "d1"}}));
  EXPECT_EQ(ids(drafts.drafts), (std::vector<std::string>{"c1", "c2"}));
  EXPECT_EQ(staged.count(), 1);
  EXPECT_EQ(jobs.generation_state(), "complete");

  core->jobs.push_back({nullptr, {}, {draft("c3")}});
  jobs.generate_unless_running();  // idle now: a job starts
  ASSERT_TRUE(jobs.is_generating());
  jobs.cancelGeneration();
  EXPECT_TRUE(drafts.drafts.empty());
  EXPECT_EQ(screen.run_pending(), 0);  // the drafting ends unheard
  EXPECT_TRUE(drafts.drafts.empty());
  EXPECT_EQ(staged.count(), 1);
  EXPECT_EQ(jobs.generation_state(), "idle");
}

}  // namespace
}  // namespace travik::features::generate
