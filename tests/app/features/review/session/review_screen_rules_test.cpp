// The screen's pure rules: which key does what, what a card is read aloud
// from, and what its card view renders.
#include <gtest/gtest.h>

#include "app/features/review/card_faces.h"
#include "app/features/review/card_speech_text.h"
#include "app/features/review/review_keys.h"

namespace travik::features::review {
namespace {

using facade::FfiCardType;
using travik::review::Rating;

// One key press and the decision expected for it. The space bar is told by its own flag, as
// decide_review_key takes it, and not by the text.
struct KeyCase {
  const char* name;
  bool is_space;
  const char* text;
  ReviewKeyContext context;
  ReviewKeyDecision expected;
};

// The two base contexts name just the flags that are set and leave the rest at their defaults. A
// default decision stands for a key the session leaves to others.
constexpr ReviewKeyContext kQuestion{.has_card = true};
constexpr ReviewKeyContext kAnswer{.has_card = true, .answer_shown = true};
constexpr ReviewKeyDecision kPass{};

// Takes the context by value, so the shared constants stay as they are and each row gets its own
// changed copy. The lambdas in the table capture nothing, which lets them convert to the plain
// function pointer.
ReviewKeyContext with(ReviewKeyContext c, void (*change)(ReviewKeyContext&)) {
  change(c);
  return c;
}

// Each blocked row uses a key that would act in the unchanged context, so the one changed flag is
// what makes it pass. For example, "3" on kAnswer rates Good, but with complete set the same key
// must pass.
TEST(ReviewKeys, DecideWhatAKeyDoes) {
  const KeyCase cases[] = {
      {"space reveals", true, " ", kQuestion, {ReviewKeyAction::Reveal, std::nullopt}},
      {"digit on the question passes", false, "2", kQuestion, kPass},
      {"space on the answer passes", true, " ", kAnswer, kPass},
      {"1 is again", false, "1", kAnswer, {ReviewKeyAction::Rate, Rating::Again}},
      {"2 is hard", false, "2", kAnswer, {ReviewKeyAction::Rate, Rating::Hard}},
      {"3 is good", false, "3", kAnswer, {ReviewKeyAction::Rate, Rating::Good}},
      {"4 is easy", false, "4", kAnswer, {ReviewKeyAction::Rate, Rating::Easy}},
      {"5 passes", false, "5", kAnswer, kPass},
      {"s speaks on either side", false, "s", kQuestion, {ReviewKeyAction::ToggleSpeech, std::nullopt}},
      {"S passes", false, "S", kAnswer, kPass},
      {"Ctrl-1 passes", false, "1", with(kAnswer, [](auto& c) { c.has_modifier = true; }), kPass},
      {"3 typed in a sheet passes", false, "3", with(kAnswer, [](auto& c) { c.input_blocked = true; }), kPass},
      {"s typed in a field passes", false, "s", with(kAnswer, [](auto& c) { c.input_blocked = true; }), kPass},
      {"loading", true, " ", with(kQuestion, [](auto& c) { c.loading = true; }), kPass},
      {"complete", false, "3", with(kAnswer, [](auto& c) { c.complete = true; }), kPass},
      {"game over", false, "3", with(kAnswer, [](auto& c) { c.game_over = true; }), kPass},
      {"no card", true, " ", ReviewKeyContext{}, kPass},
  };
  for (const auto& c : cases) {
    // The row's name is printed on failure, since the loop gives every row the same source line.
    EXPECT_EQ(decide_review_key(c.is_space, QString::fromUtf8(c.text), c.context), c.expected) << c.name;
  }
}

TEST(CardSpeech, ReadsTheRightSideWithClozeDeletionsResolved) {
  const QString cloze = "The capital is {{c1::Paris::city}}.";
  // A hidden deletion is read as "blank" and its hint, here "city", is not spoken. Once the answer
  // shows, the text between the number and the hint is read. Both sides come from the front, so
  // the back passed as "ignored" must not turn up.
  EXPECT_EQ(card_speech_source(cloze, "ignored", FfiCardType::Cloze, false), "The capital is blank.");
  EXPECT_EQ(card_speech_source(cloze, "ignored", FfiCardType::Cloze, true), "The capital is Paris.");
  // A deletion may span a line feed, which is kept, and deletions with different numbers are
  // resolved in the same pass.
  EXPECT_EQ(card_speech_source("{{c1::a\nb}} and {{c2::c}}", "", FfiCardType::Cloze, true), "a\nb and c");
  // The stored form has no number.
  EXPECT_EQ(card_speech_source("Founded in {{1913}}.", "", FfiCardType::Cloze, false), "Founded in blank.");
  EXPECT_EQ(card_speech_source("Founded in {{1913}}.", "", FfiCardType::Cloze, true), "Founded in 1913.");
  // A basic card has a text for each side, so the flag picks the front or the back.
  EXPECT_EQ(card_speech_source("Q", "A", FfiCardType::Basic, false), "Q");
  EXPECT_EQ(card_speech_source("Q", "A", FfiCardType::Basic, true), "A");
  EXPECT_FALSE(is_speakable(FfiCardType::ImageOcclusion));
}

TEST(CardCss, SplitsTheBlockAtTheStartOfTheFront) {
  // The block may follow leading spaces, and its style tag may carry attributes. The CSS comes
  // back without the tag and without the white space around it.
  const QString stored =
      "  <!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\n  .q { color: red; }\n</style>\n"
      "<!--TRAVIK-CSS-END-->\n\n<p>Q</p>";
  const CardCss split = extract_card_css(stored);
  EXPECT_EQ(split.css, ".q { color: red; }");
  EXPECT_EQ(split.body, "\n<p>Q</p>");  // only one line feed goes with the block

  // Without the end marker there is no block to take out: the content comes back unchanged and the
  // CSS is empty. A complete block that holds no style tag gives empty CSS as well.
  const QString unfinished = "<!--TRAVIK-CSS-START--><style>x</style><p>Q</p>";
  EXPECT_EQ(extract_card_css(unfinished).body, unfinished);
  EXPECT_EQ(extract_card_css(unfinished).css, "");
  EXPECT_EQ(extract_card_css("<p>no block</p>").body, "<p>no block</p>");
  EXPECT_EQ(extract_card_css("<!--TRAVIK-CSS-START-->no style<!--TRAVIK-CSS-END-->B").css, "");
}

TEST(ClozeAnswer, ChoosesBetweenFrontBackAndTheirJoin) {
  // The front has one picture outside the deletion and one inside it. This shows which one is
  // dropped when the back repeats the front and adds a picture: map.png goes, while in.png stays
  // with its deletion.
  const QString front = "<img src=\"/media/map.png\"> {{c1::Paris <img src=\"/media/in.png\">}} is here";
  struct Case {
    const char* name;
    QString f, b, expected;
  } cases[] = {
      {"blank back gives the front", front, " \n\t", front},
      {"back with an extra picture drops the front's own picture", front, front + "<br><img src=\"/media/extra.png\">",
       " {{c1::Paris <img src=\"/media/in.png\">}} is here<br><img src=\"/media/extra.png\">"},
      {"extra without a picture gives the back", front, front + " more", front + " more"},
      {"back not starting with the front gives the back", "Q {{c1::A}}", "other", "other"},
      {"markdown pictures count", "![m](/media/m.png) {{c1::A}}", "![m](/media/m.png) {{c1::A}}![x](/media/x.png)",
       " {{c1::A}}![x](/media/x.png)"},
  };
  // The rows cover three outcomes: the front for a blank back, the back as it is, and the back
  // without the front's outer picture. The last needs a back that starts with the front and adds a
  // picture after it; adding " more" is not enough.
  for (const auto& c : cases) EXPECT_EQ(cloze_answer_html(c.f, c.b), c.expected) << c.name;
}

TEST(CardFaces, EachKindRendersItsOwnWay) {
  const QString front = "<!--TRAVIK-CSS-START-->\n<style>.a{}</style>\n<!--TRAVIK-CSS-END-->\nQ";
  // A basic card gets two faces at once, even though the answer is not shown yet, and the style
  // block is cut from the front before it is rendered.
  const auto basic = card_faces(front, "A", FfiCardType::Basic, false);
  EXPECT_EQ(basic.question.html, "Q");
  EXPECT_EQ(basic.question.css, QString(".a{}"));
  ASSERT_TRUE(basic.answer);
  EXPECT_EQ(basic.answer->html, "A");
  EXPECT_FALSE(basic.answer->is_front);
  EXPECT_EQ(basic.answer->css, QString(".a{}"));  // the back takes the front's CSS

  // A cloze card has a single face, whose content changes on reveal, so there is no separate
  // answer. Here the back holds nothing but CSS: its body counts as blank and the front is
  // rendered, yet the CSS and is_front still come from the back.
  const auto cloze = card_faces("{{c1::x}}", "<!--TRAVIK-CSS-START--><style>.b{}</style><!--TRAVIK-CSS-END-->",
                                FfiCardType::Cloze, true);
  EXPECT_FALSE(cloze.answer);
  EXPECT_EQ(cloze.question.html, "{{c1::x}}");  // blank back body: the front
  EXPECT_FALSE(cloze.question.is_front);
  EXPECT_EQ(cloze.question.css, QString(".b{}"));

  // Occlusion content is passed on as stored, and with the answer shown the question face carries
  // the back's data.
  const auto occlusion = card_faces("{\"front\":1}", "{\"back\":1}", FfiCardType::ImageOcclusion, true);
  EXPECT_EQ(occlusion.question.html, "{\"back\":1}");
  EXPECT_TRUE(occlusion.question.occlusion);
  EXPECT_FALSE(occlusion.question.css);                                        // an occlusion card never gets CSS
  EXPECT_FALSE(card_faces("Q", "A", FfiCardType::Basic, false).question.css);  // absent, not ""
}

}  // namespace
}  // namespace travik::features::review
