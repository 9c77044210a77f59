/*
 * Checks what is sent to the card page and when. Media references are rewritten to the page's own
 * scheme, and CardPushTracker holds back content until the page has loaded, then pushes only when
 * something differs from the last push. Callers must act on each returned value, because a repeat
 * of the same content returns nothing.
 */
#include "app/card_view/logic/card_push.h"

#include <gtest/gtest.h>

namespace travik::card_view {
namespace {

CardContent front(const char* html) { return CardContent{html, true, std::nullopt, false}; }

TEST(MediaRewrite, OnlyTheSixSpellingsAreRewritten) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  const Case cases[] = {
      {R"(<img src="/media/cat.png">)", R"(<img src="travik-media:///cat.png">)"},
      {"<img src='/media/cat.png'>", "<img src='travik-media:///cat.png'>"},
      {"<div style=\"background:url(/media/bg.jpg)\">", "<div style=\"background:url(travik-media:///bg.jpg)\">"},
      {R"(url("/media/a.png") url('/media/b.png'))", R"(url("travik-media:///a.png") url('travik-media:///b.png'))"},
      {"![x](/media/a.png)", "![x](travik-media:///a.png)"},
      {"<img src=/media/a.png>", "<img src=/media/a.png>"},
      {R"({"image": "/media/occ.png"})", R"({"image": "/media/occ.png"})"},
      {R"(<img SRC="/media/a.png">)", R"(<img SRC="/media/a.png">)"},
      // No plain file name of the media folder: nothing the page may load.
      {R"(<img src="/media/sub/a.png"> <img src="/media/.hidden">)",
       R"(<img src="/media/sub/a.png"> <img src="/media/.hidden">)"},
  };
  // Matching is by exact spelling, so an unquoted src, an upper case SRC or a JSON value is left
  // as stored.
  for (const auto& c : cases) {
    EXPECT_EQ(rewrite_media_references(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
  }
}

TEST(CardPushTracker, BeforeLoadOnlyTheNewestIsPushedOnce) {
  CardPushTracker tracker;
  EXPECT_FALSE(tracker.update(front("first")));
  EXPECT_FALSE(tracker.update(front("second")));
  const auto pushed = tracker.page_loaded();
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->html, "second");
  // The push from page_loaded counts as the last one, so the same content does not go out again.
  EXPECT_FALSE(tracker.update(front("second")));
}

TEST(CardPushTracker, EachRealChangePushesAndRepeatsDoNot) {
  CardPushTracker tracker;
  tracker.page_loaded();  // nothing to push yet
  const CardContent base = front(R"(<img src="/media/a.png">)");
  const auto first = tracker.update(base);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->html, R"(<img src="travik-media:///a.png">)");
  // The repeat is given in its stored form although the pushed HTML was rewritten, and it must
  // still be recognised as unchanged.
  EXPECT_FALSE(tracker.update(base));

  CardContent back = base;
  back.is_front = false;  // same HTML, other side
  EXPECT_TRUE(tracker.update(back));
  CardContent empty_css = back;
  // This sets the optional to hold a null string, which differs from an optional holding nothing.
  empty_css.css = QString();  // absent → empty is a change
  EXPECT_TRUE(tracker.update(empty_css));
  EXPECT_FALSE(tracker.update(empty_css));
  CardContent occlusion = empty_css;
  occlusion.occlusion = true;
  EXPECT_TRUE(tracker.update(occlusion));
}

}  // namespace
}  // namespace travik::card_view
