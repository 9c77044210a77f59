/*
 * Checks how counts of indexed chunks, documents and bytes turn into what the knowledge base
 * shows: a tier with its progress, summary lines, file sizes and icons. The functions under test
 * take plain values, so the cases are tables of input and expected result. Most of the entries sit
 * on the edges where a text or tier changes.
 */
#include "app/features/generate/logic/knowledge_base.h"

#include <gtest/gtest.h>

namespace travik::generate {
namespace {

TEST(KnowledgeBase, ChunksFallIntoTiersFromTheirFloor) {
  struct Case {
    std::int64_t chunks;
    const char* tier;
    double progress;
  } cases[] = {
      {0, "New", 0.0},        {9, "New", 0.9},       {10, "Starter", 0.0},
      {49, "Starter", 0.975}, {50, "Builder", 0.0},  {350, "Scholar", 0.5},
      {999, "Expert", 0.998}, {1000, "Master", 1.0}, {250000, "Master", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunks);
    EXPECT_EQ(knowledge_tier(c.chunks).name, c.tier);
    // Progress is the share of the way from the tier's floor to the next one: 49 chunks lie 39 of
    // 40 steps from Starter's 10 to Builder's 50, hence 0.975. The top tier has no next floor and
    // stays at 1.0.
    EXPECT_DOUBLE_EQ(knowledge_progress(c.chunks), c.progress);
  }
}

TEST(KnowledgeBase, SummaryCountsDocumentsChunksAndWaitingDrafts) {
  EXPECT_EQ(knowledge_summary(1, 9, 0), "1 document \u00b7 9 chunks indexed");
  EXPECT_EQ(knowledge_summary(3, 1, 5), "3 documents \u00b7 1 chunk indexed \u00b7 5 awaiting review");
  EXPECT_EQ(knowledge_summary(2, 0, 1), "2 documents \u00b7 0 chunks indexed \u00b7 1 awaiting review");
  EXPECT_EQ(document_detail(248000, 12), "248 KB \u00b7 12 chunks");
  EXPECT_EQ(document_detail(849, 1), "1 KB \u00b7 1 chunk");
  EXPECT_EQ(document_detail(3100000, 0, "3 min. ago"), "3.1 MB \u00b7 0 chunks \u00b7 3 min. ago");
}

// Sizes count thousands of bytes, and even a tiny file reads in kilobytes.
TEST(KnowledgeBase, FileSizesInKilobytesAndUp) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "Zero KB"},
      {12, "1 KB"},
      {1499, "1 KB"},
      {1500, "2 KB"},
      {253952, "254 KB"},
      {999499, "999 KB"},
      {999600, "1 MB"},
      {1000000, "1 MB"},
      {1572864, "1.6 MB"},
      {3100000, "3.1 MB"},
      {999960000, "1 GB"},
      {1250000000, "1.25 GB"},
      {5000000000000, "5000 GB"},
  };
  // The unit is chosen after rounding: 999600 bytes would round to 1000 KB and so read "1 MB".
  // Megabytes keep up to one decimal and gigabytes up to two, with trailing zeros dropped.
  for (const auto& [bytes, text] : cases) EXPECT_EQ(file_size_text(bytes), text) << bytes;
}

TEST(KnowledgeBase, DocumentIconsByFileType) {
  const std::pair<const char*, const char*> cases[] = {
      {"pdf", "doc.richtext"},
      {"PDF", "doc.richtext"},
      {"docx", "doc.text"},
      {"txt", "doc.plaintext"},
      {"md", "text.badge.checkmark"},
      {"Markdown", "text.badge.checkmark"},
      {"pptx", "doc"},
      {"", "doc"},
  };
  // Letter case is ignored, and an unknown or empty type gets the plain "doc" icon.
  for (const auto& [type, icon] : cases) EXPECT_EQ(document_icon(type), icon) << type;
}

TEST(KnowledgeBase, DraftsAwaitingReview) {
  EXPECT_EQ(awaiting_review_text(0), "");
  EXPECT_EQ(awaiting_review_text(1), "1 awaiting review");
  EXPECT_EQ(awaiting_review_text(2), "2 awaiting review");
}

}  // namespace
}  // namespace travik::generate
