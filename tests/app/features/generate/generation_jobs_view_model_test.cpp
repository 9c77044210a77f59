// Generation jobs: which sources a job drafts from, its steps and status,
// and that only the current job's outcome counts.
#include "app/features/generate/generation_jobs_view_model.h"

#include <gtest/gtest.h>

#include "app/shell/app_notifications.h"
#include "tests/app/features/generate/generate_fixture.h"

namespace travik::features::generate {
namespace {

using namespace test;

class GenerationJobsTest : public GenerateScreenTest {};

TEST_F(GenerationJobsTest, AJobDraftsFromTheNewestSourceIntoTheStagingList) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1"), draft("c2")}});
  model_.jobs()->generateCards();
  // The job counts as running as soon as generateCards() returns, before its outcome has been
  // applied.
  EXPECT_TRUE(model_.jobs()->is_generating());
  EXPECT_EQ(model_.jobs()->generation_steps(),
            (QStringList{"Reading your source", "Drafting cards", "Adding to the review list"}));
  ASSERT_TRUE(settle());
  ASSERT_EQ(core_->generated.size(), 1u);
  // Only the first of the two listed documents is drafted from, into the deck that loading chose.
  EXPECT_EQ(core_->generated[0], (std::pair<std::string, std::string>{"doc2", "d1"}));
  EXPECT_EQ(model_.jobs()->generation_state(), "complete");
  EXPECT_EQ(model_.jobs()->generation_status(), "Finalizing...");
  EXPECT_EQ(model_.staging()->pending_count(), 2);
  EXPECT_FALSE(model_.jobs()->is_generating());
}

TEST_F(GenerationJobsTest, NothingStartsWithoutASourceOrADeck) {
  // Without load() the model knows no documents and no decks. No job is scripted either, so
  // neither call may reach the core.
  model_.jobs()->generateCards();
  model_.jobs()->generateBatch();
  EXPECT_FALSE(model_.jobs()->is_generating());
  EXPECT_EQ(model_.jobs()->generation_state(), "idle");
  EXPECT_EQ(model_.error(), "");
  EXPECT_TRUE(core_->generated.empty());
}

TEST_F(GenerationJobsTest, ABatchSummarisesEverySource) {
  load();
  // A single scripted job covers the batch, hence one card from two sources in the summary below.
  core_->jobs.push_back({nullptr, {}, {draft("c1")}});
  model_.jobs()->generateBatch();
  // Read before the event loop runs again, so this is the status of a batch still under way.
  EXPECT_EQ(model_.jobs()->generation_status(), "Processing 2 sources\u2026");
  ASSERT_TRUE(settle());
  EXPECT_EQ(core_->batch_sources, (std::vector<std::string>{"doc2", "doc1"}));
  EXPECT_EQ(model_.jobs()->generation_status(), "Drafted 1 card from 2 sources.");
  EXPECT_EQ(model_.jobs()->generation_state(), "complete");
}

TEST_F(GenerationJobsTest, AFailureAfterCancelChangesNothing) {
  load();
  // The closed gate holds the failure back until after the cancel.
  auto gate = std::make_shared<Gate>();
  core_->jobs.push_back({gate, "connection refused", {}});
  model_.jobs()->generateCards();
  model_.jobs()->cancelGeneration();
  EXPECT_EQ(model_.jobs()->generation_status(), "Cancelling\u2026");
  // The state goes back to idle at once, though the core's call has not returned yet.
  EXPECT_EQ(model_.jobs()->generation_state(), "idle");
  gate->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.jobs()->generation_state(), "idle");
  // The late failure is dropped whole: it sets no error, and even the cancelling text stays.
  EXPECT_EQ(model_.jobs()->generation_status(), "Cancelling\u2026");
  EXPECT_EQ(model_.error(), "");
  EXPECT_FALSE(model_.jobs()->is_generating());
}

TEST_F(GenerationJobsTest, AnOlderJobsLateFailureLeavesTheNewerJobsResult) {
  load();
  auto old_gate = std::make_shared<Gate>();
  core_->jobs.push_back({old_gate, "timed out", {}});
  core_->jobs.push_back({nullptr, {}, {draft("c1")}});
  model_.jobs()->generateCards();
  // One job left in the queue means the older call has taken its own script. Without this wait the
  // newer call could run first on the pool and take the gated failure instead.
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->jobs.size() == 1; }, 5000));
  model_.jobs()->generateCards();
  // Waits for the state and not for settle(), so that the newer job is complete while the older
  // one is still held at its gate.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model_.jobs()->generation_state() == "complete"; }, 5000));
  old_gate->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.jobs()->generation_state(), "complete");
  // The older job fails before it reaches the inbox, so the newer job's one draft is still listed.
  EXPECT_EQ(model_.staging()->pending_count(), 1);
  EXPECT_EQ(model_.error(), "");
}

// A failure the screen has no words of its own for asks to check the
// connection; a server that answered with an error says so, quoting none of
// its page.
TEST_F(GenerationJobsTest, ACurrentFailureShowsTheJobsOwnText) {
  load();
  // Each case pairs the core's raw error with the text shown. From "Ollama error (500 Internal
  // Server Error): <html>..." only the number 500 is carried over; the long page must not appear.
  const struct {
    std::string error;
    QString shown;
  } cases[] = {
      {"Gateway network error: refused", "Card generation failed. Check your AI provider connection and try again."},
      {"Database error: AI provider: Ollama error (500 Internal Server Error): <html><body>" + std::string(400, 'x') +
           "</body></html>",
       "The AI server answered with an error (500). Try again in a moment."},
      // Through the gateway the refusal comes inside the planning step's failure.
      {"Database error: AI generation: planner call failed: AI provider error: Gateway error 503 Service "
       "Unavailable: busy",
       "The AI server answered with an error (503). Try again in a moment."},
  };
  for (const auto& c : cases) {
    // The cases share one model, so from the second on a job starts from the error state the last
    // one left, and its text must replace the earlier one.
    core_->jobs.push_back({nullptr, QString::fromStdString(c.error), {}});
    model_.jobs()->generateCards();
    ASSERT_TRUE(settle());
    EXPECT_EQ(model_.jobs()->generation_state(), "error") << c.error;
    EXPECT_EQ(model_.jobs()->generation_failure(), c.shown) << c.error;
    // The same words appear in two places: the job's own failure text and the screen's one error.
    EXPECT_EQ(model_.error(), c.shown) << c.error;
    EXPECT_FALSE(model_.jobs()->is_generating());
  }
}

}  // namespace
}  // namespace travik::features::generate
