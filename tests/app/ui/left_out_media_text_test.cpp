// A media file an import left out, as the reports name it: the file, why,
// and the cards that name it.
#include <gtest/gtest.h>

#include "app/ui/text/left_out_media_text.h"

namespace travik::ui {
namespace {

using packages::MediaLeftOut;

TEST(LeftOutMediaText, SaysWhyInTheLearnersWords) {
  const std::pair<MediaLeftOut, const char*> cases[] = {
      {MediaLeftOut::NotInFile, "\u201cheart.png\u201d was left out: not in the deck file"},
      {MediaLeftOut::TooLarge, "\u201cheart.png\u201d was left out: too large to import"},
      {MediaLeftOut::LargerThanDeclared, "\u201cheart.png\u201d was left out: larger than the deck file said"},
      {MediaLeftOut::OverBudget, "\u201cheart.png\u201d was left out: more than this deck file can hold"},
      {MediaLeftOut::Damaged, "\u201cheart.png\u201d was left out: damaged in the deck file"},
      {MediaLeftOut::UnusableName, "\u201cheart.png\u201d was left out: its name can't be a file name"},
      {MediaLeftOut::NotSaved, "\u201cheart.png\u201d was left out: it couldn't be saved in the media folder"},
  };
  for (const auto& [reason, summary] : cases) {
    EXPECT_EQ(left_out_media_text("heart.png", reason, {"Heart"}, 1).summary, summary);
  }
}

// The cards are quoted by their fronts as a reader sees them; those past
// the quoted few, and those whose front is no text, are counted.
TEST(LeftOutMediaText, NamesTheCardsThatNameTheFile) {
  struct Case {
    std::vector<std::string> fronts;
    std::size_t cards;
    const char* detail;
  };
  const Case cases[] = {
      {{"What pumps <b>blood</b> here?\n![image](/media/heart.png)"},
       1,
       "Named by \u201cWhat pumps blood here? [image]\u201d."},
      {{"Aorta", "Valve", "Atrium"},
       5,
       "Named by \u201cAorta\u201d, \u201cValve\u201d, \u201cAtrium\u201d and 2 more."},
      {{"Aorta", "Valve"}, 2, "Named by \u201cAorta\u201d and \u201cValve\u201d."},
      {{"", "Valve"}, 2, "Named by \u201cValve\u201d and 1 more."},
      {{""}, 1, "Named by 1 card."},
      {{"", ""}, 4, "Named by 4 cards."},
      {{}, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(left_out_media_text("heart.png", MediaLeftOut::TooLarge, c.fronts, c.cards).detail, c.detail) << c.cards;
  }
  // A long name is cut, with an ellipsis.
  const std::string summary =
      left_out_media_text(std::string(100, 'n') + ".png", MediaLeftOut::NotInFile, {}, 0).summary;
  EXPECT_EQ(summary, "\u201c" + std::string(60, 'n') + "\u2026\u201d was left out: not in the deck file");
}

}  // namespace
}  // namespace travik::ui
