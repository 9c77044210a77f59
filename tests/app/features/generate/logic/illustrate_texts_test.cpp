/*
 * Checks the wording of the illustrate pass: its closing summary, the offer line, and the
 * position, current card and counts shown while it runs. The texts are built from plain numbers
 * and a title, so no view model or network takes part.
 */
#include "app/features/generate/logic/illustrate_texts.h"

#include <gtest/gtest.h>

namespace travik::generate {
namespace {

TEST(IllustrateTexts, Summary) {
  struct Case {
    int attached, no_free, failed;
    bool stopped;
    const char* text;
  } cases[] = {
      {2, 1, 1, false, "Added 2 images, 1 card has no free image, 1 couldn't be downloaded."},
      {1, 2, 0, false, "Added 1 image, 2 cards have no free image."},
      {0, 0, 0, true, "Added 0 images (stopped early)."},
      {3, 0, 2, true, "Added 3 images, 2 couldn't be downloaded (stopped early)."},
  };
  // A zero count of cards without a free image, or of failed downloads, drops its clause; the
  // added count stays even at 0.
  for (const auto& c : cases) EXPECT_EQ(illustrate_summary(c.attached, c.no_free, c.failed, c.stopped), c.text);
}

TEST(IllustrateTexts, SectionLines) {
  EXPECT_EQ(illustrate_description(1), "Find a free Wikimedia Commons image for 1 selected card");
  EXPECT_EQ(illustrate_description(3), "Find a free Wikimedia Commons image for 3 selected cards");
  EXPECT_EQ(illustrate_description(0), "Every selected card already has an image");
  struct Position {
    int done, total;
    const char* text;
  } positions[] = {{0, 3, "1 of 3"}, {2, 3, "3 of 3"}, {3, 3, "3 of 3"}, {0, 0, "0 of 0"}};
  // The position names the card in hand, so it is done plus one, capped at the total: 2 done of 3
  // reads "3 of 3", and so does 3 done.
  for (const auto& p : positions) EXPECT_EQ(illustrate_position(p.done, p.total), p.text);
  EXPECT_EQ(illustrate_current(""), "Looking up images\u2026");
  EXPECT_EQ(illustrate_current("Red fox"), "Finding an image for \u201CRed fox\u201D");
  EXPECT_EQ(illustrate_counts(0, 0), "");
  EXPECT_EQ(illustrate_counts(2, 1), "2 added \u00B7 1 skipped");
  EXPECT_EQ(illustrate_counts(0, 1), "0 added \u00B7 1 skipped");
}

}  // namespace
}  // namespace travik::generate
