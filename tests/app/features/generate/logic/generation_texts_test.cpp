/*
 * Pins the exact wording of the texts around card generation: the batch summary, status and job
 * steps, then the staging buttons and messages. Whole strings are compared, so a changed space or
 * ellipsis fails a test. The batch texts choose singular or plural by count, while the staging
 * texts keep one form.
 */
#include "app/features/generate/logic/generation_texts.h"

#include <gtest/gtest.h>

namespace travik::generate {
namespace {

TEST(GenerationTexts, BatchLinesCountCardsAndSources) {
  struct Case {
    std::uint32_t cards;
    std::size_t sources;
    const char* summary;
    const char* status;
    const char* reading;
  } cases[] = {
      {1, 1, "Drafted 1 card from 1 source.", "Processing 1 source\u2026", "Reading 1 source and drafting cards"},
      {0, 1, "Drafted 0 cards from 1 source.", "Processing 1 source\u2026", "Reading 1 source and drafting cards"},
      {12, 3, "Drafted 12 cards from 3 sources.", "Processing 3 sources\u2026", "Reading 3 sources and drafting cards"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.summary);
    EXPECT_EQ(batch_summary(c.cards, c.sources), c.summary);
    EXPECT_EQ(batch_status(c.sources), c.status);
    EXPECT_EQ(batch_job_steps(c.sources), (std::vector<std::string>{c.reading, "Adding to the review list"}));
  }
}

TEST(GenerationTexts, StagingTextsHaveNoSingular) {
  EXPECT_EQ(staged_selection_text(1, 5), "1 of 5 cards selected");
  EXPECT_EQ(approve_button_text(1), "Add 1 Cards");
  EXPECT_EQ(approve_button_text(0), "Add 0 Cards");
  EXPECT_EQ(discard_message(1), "This will remove all 1 generated cards. This cannot be undone.");
  EXPECT_EQ(approved_message(1, "Biology"), "Added 1 cards to Biology");
  // An empty deck name falls back to the word "deck".
  EXPECT_EQ(approved_message(0, ""), "Added 0 cards to deck");
}

}  // namespace
}  // namespace travik::generate
