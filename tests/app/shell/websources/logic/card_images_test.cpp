/*
 * Tests the text functions that find, remove and replace pictures in the sides of a card. They
 * take and return strings, so each table row is a complete case with no files or network behind
 * it. Pictures may be written as Markdown or as an HTML img tag, and the rows mix both forms
 * because the functions must treat them alike where it matters.
 */
#include "app/shell/websources/logic/card_images.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

TEST(CardImages, ASideShowsOnlyAPlainMediaFile) {
  // The name is judged after percent-decoding: %20 becomes a space, and an encoded slash is
  // refused like a plain one. A name starting with a dot is refused too. An invalid escape such as
  // %zz is kept as written.
  struct Case {
    const char* side;
    std::optional<std::string> file;
  } cases[] = {
      {"![x](/media/a%20b.png)", "a b.png"},
      {"![x](/media/sub/x.png)", std::nullopt},
      {"![x](/media/.x.png)", std::nullopt},
      {"![x](/media/..%2Fx.png)", std::nullopt},
      {"![x](/media/%2E%2E%2Fescape)", std::nullopt},
      {"<img src=\"https://example.org/x.png\">", std::nullopt},
      {"<IMG alt='a' SRC='/media/pic.jpg'>", "pic.jpg"},
      {"<img src=\"pic.jpg\">", "pic.jpg"},
      {"![x](/media/bad%zz.png)", "bad%zz.png"},
      // The first match of each pattern only: a web image first hides a
      // later local one, yet the other pattern is still tried.
      {"<img src=\"https://x/y.png\"> <img src=\"/media/late.png\">", std::nullopt},
      {"![x](/media/sub/a.png) <img src=\"/media/b.png\">", "b.png"},
      {"plain text", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(first_media_file_name(c.side), c.file) << c.side;
}

TEST(CardImages, PreviewsLeaveImagesOut) {
  // Stripping trims the ends only when it removed something, so the plain row keeps its spaces.
  // The line text goes further: it drops all tags, decodes entities and joins neighbouring breaks
  // into one space.
  struct Case {
    const char* side;
    const char* stripped;
    const char* line;
  } cases[] = {
      {"  <img src=\"/media/a.png\">  ", "", ""},
      {"![m](/media/a.png) and <img src='b.png'> ", "and <img src='b.png'>", "and"},
      {" plain ", " plain ", "plain"},
      // Formatting inside a line leaves no gap; a break does.
      {"Which slide lists <b>items</b>?", "Which slide lists <b>items</b>?", "Which slide lists items?"},
      {"H<SUB>2</SUB>O, <span class=\"x\">heavy</span><br>water",
       "H<SUB>2</SUB>O, <span class=\"x\">heavy</span><br>water", "H2O, heavy water"},
      {"The red fox<br><img src=\"/media/f.png\" alt=\"Fox\"><br><small>Image: A &amp; B \u00B7 CC0</small>",
       "The red fox<br><br><small>Image: A &amp; B \u00B7 CC0</small>", "The red fox Image: A & B \u00B7 CC0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stripping_image_markup(c.side), c.stripped) << c.side;
    EXPECT_EQ(card_line_text(c.side), c.line) << c.side;
  }
}

TEST(CardImages, ACardHasAnImageInItsFrontOrBack) {
  EXPECT_TRUE(has_local_image("", "answer ![x](/media/a.png)"));
  EXPECT_TRUE(has_local_image("<img src=\"/media/a.png\">", ""));
  // Neither a web address nor a file in a subfolder counts as local.
  EXPECT_FALSE(has_local_image("<img src=\"https://x/a.png\">", "![x](/media/sub/a.png)"));
}

TEST(CardImages, ANewPictureTakesThePlaceOfTheOldOne) {
  const std::string snippet = "<br><img src=\"/media/new.png\" alt=\"N\"><br><small>Image: N \u00B7 CC0</small>";
  // An old picture goes together with the break before it and the credit after it, so no stale
  // credit remains. A web picture is replaced as well, only the first of two is, and without a
  // picture the snippet is added at the end.
  struct Case {
    const char* back;
    std::string placed;
  } cases[] = {
      {"Paris<br><img src=\"/media/old.png\" alt=\"O\"><br><small>Image: O \u00B7 CC0</small> end",
       "Paris" + snippet + " end"},
      {"Paris <img src=\"https://x.org/a.png\"> end", "Paris " + snippet + " end"},
      {"Paris ![m](/media/old.png) end", "Paris " + snippet + " end"},
      {"Paris", "Paris" + snippet},
      {"", snippet},
      {"A <IMG SRC='/media/one.png'> B <img src='/media/two.png'>", "A " + snippet + " B <img src='/media/two.png'>"},
  };
  for (const auto& c : cases) EXPECT_EQ(back_with_image(c.back, snippet), c.placed) << c.back;
  // Taken literally: no "$1" or "\\1" substitution.
  EXPECT_EQ(back_with_image("![m](/media/a.png)", "$1 \\1 $&"), "$1 \\1 $&");
}

}  // namespace
}  // namespace travik::app
