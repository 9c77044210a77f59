// Card previews, the occlusion label and the card-deletion quote.
#include "app/features/deck_detail/card_preview.h"

#include <gtest/gtest.h>

#include "app/features/deck_detail/text_measure.h"

namespace travik::features::deck_detail {
namespace {

// Only the type and the two texts vary between cases. The other fields keep DeckCard's defaults,
// and an omitted back is an empty string.
DeckCard card(CardType type, std::string front, std::string back = {}) {
  DeckCard c;
  c.id = "c1";
  c.type = type;
  c.front = std::move(front);
  c.back = std::move(back);
  return c;
}

struct TextCase {
  const char* input;
  const char* expected;
};

TEST(PlainText, TagsLineBreaksEntitiesAndTrimming) {
  const TextCase cases[] = {
      {"<div>Hello</div><div>world</div>", "Hello\nworld"},
      {"x<br/>y<BR >z", "x\ny\nz"},
      {"<p>1 &lt; 2 &amp;&amp; 3 &gt; 2</p>", "1 < 2 && 3 > 2"},
      // An escaped entity shows as written, not as the character it names.
      {"write &amp;lt;b&amp;gt; for bold", "write &lt;b&gt; for bold"},
      {"&quot;it&#39;s&quot;", "\"it's\""},
      {"&nbsp;&nbsp;padded&nbsp;", "padded"},
      {"a\n\n\n\n\nb", "a\n\nb"},
      // A "<" nothing closes is text, and so is "<>".
      {"a < b", "a < b"},
      {"x <> y", "x <> y"},
      {"<img src=\"a.png\"><b></b>", ""},
      {"", ""},
  };
  // EXPECT rather than ASSERT lets the later rows run after a mismatch, and the streamed input
  // tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(plain_text(c.input), c.expected) << c.input;
}

TEST(PlainText, ReadsOnlyABoundedPrefixOfHugeCards) {
  // The input is four times the limit plus its tags. The check below is an upper bound, not an
  // equality, because tags read within the prefix yield no text.
  const std::string huge = "<b>" + std::string(kPreviewInputLimit * 4, 'x') + "</b>";
  EXPECT_LE(plain_text(huge).size(), kPreviewInputLimit);
  // Cut inside a multi-byte character: the prefix still ends on a boundary.
  const std::string wide = std::string(kPreviewInputLimit - 1, 'a') + "\xC3\xA9" + "tail";
  // The two-byte letter starts at the last byte the limit allows, so a plain cut would keep 0xC3
  // without its 0xA9. That half must go, which leaves limit - 1 letters and nothing of "tail".
  EXPECT_EQ(plain_text(wide), std::string(kPreviewInputLimit - 1, 'a'));
}

// A deletion ends at the first "}}", so "{{c1::a}}}" keeps one brace. A hint after the second "::"
// vanishes with the answer, a deletion may span lines, and unclosed or empty braces stay as they
// are.
TEST(HideClozes, EachDeletionBecomesAPlaceholder) {
  const TextCase cases[] = {
      {"The {{c1::heart}} pumps {{c2::blood}}", "The [...] pumps [...]"},
      {"{{c1::spans\ntwo lines}} here", "[...] here"},
      {"{{c1::Paris::capital}} of France", "[...] of France"},
      {"{{c1::a}}}", "[...]}"},
      {"an open {{c1::brace only", "an open {{c1::brace only"},
      {"{{}} stays", "{{}} stays"},
  };
  for (const auto& c : cases) EXPECT_EQ(hide_clozes(c.input), c.expected) << c.input;
}

// The index counts from zero and its label is trimmed. A fraction is cut, so 1.7 picks region 1,
// "b". An index that is missing, a string or out of range, or a label that is blank, null or
// absent, falls back to the count. An empty list, an entry that is no object, or an unreadable
// document gives the general text.
TEST(OcclusionLabel, NamesTheActiveRegionOrCountsThem) {
  const TextCase cases[] = {
      {R"({"activeRegion":1,"regions":[{"label":"x"},{"label":"  Aorta \n"},{}]})", "Image occlusion \u2014 Aorta"},
      {R"({"activeRegion":1,"regions":[{"label":"x"},{"label":"   "},{}]})", "Image occlusion (3 regions)"},
      {R"({"activeRegion":1,"regions":[{"label":"x"},{"label":null},{}]})", "Image occlusion (3 regions)"},
      {R"({"regions":[{"label":"Nucleus"}]})", "Image occlusion (1 region)"},
      {R"({"activeRegion":1.7,"regions":[{"label":"a"},{"label":"b"}]})", "Image occlusion \u2014 b"},
      {R"({"activeRegion":"1","regions":[{"label":"a"},{"label":"b"}]})", "Image occlusion (2 regions)"},
      {R"({"activeRegion":5,"regions":[{"label":"a"}]})", "Image occlusion (1 region)"},
      {R"({"activeRegion":0,"regions":[{"label":"a"},7]})", "Image occlusion card"},
      {R"({"regions":[]})", "Image occlusion card"},
      {R"([{"label":"a"}])", "Image occlusion card"},
      {"not json", "Image occlusion card"},
      {"", "Image occlusion card"},
  };
  for (const auto& c : cases) EXPECT_EQ(occlusion_label(c.input), c.expected) << c.input;
}

TEST(OcclusionLabel, RefusesDocumentsTooDeepOrTooLargeWithoutCrashing) {
  // A parser that recurses once per bracket could run out of stack on 100000 levels, so reaching
  // the expectation at all is part of the test.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(occlusion_label(deep), "Image occlusion card");
  // The JSON is well formed and would read as "Image occlusion (1 region)" if parsed, so the
  // general text shows that size alone caused the refusal. The label by itself fills the limit and
  // the wrapping goes past it.
  const std::string large = R"({"regions":[{"label":")" + std::string(kOcclusionDocumentLimit, 'a') + R"("}]})";
  EXPECT_EQ(occlusion_label(large), "Image occlusion card");
}

TEST(CardPreviews, FollowTheCardType) {
  const std::string occlusion = R"({"activeRegion":0,"regions":[{"label":"Aorta"}]})";
  // The summary's full front keeps a cloze card's deletions for it to mark.
  struct Case {
    DeckCard card;
    const char* front;
    const char* back;
    const char* full_front;
  } cases[] = {
      {card(CardType::Basic, "<b>Bonjour</b>", "Hello &amp; welcome"), "Bonjour", "Hello & welcome", "Bonjour"},
      {card(CardType::Cloze, "<b>{{c1::Paris}}</b> is in {{c2::France}}", "{{c1::Paris}} extra"), "[...] is in [...]",
       "Paris extra", "{{c1::Paris}} is in {{c2::France}}"},
      // Imported cards: Markdown and stored cloze deletions read as the card
      // shows them; pictures are left to the row's picture.
      {card(CardType::Basic, "<span style=\"font-size: 150%\">![image](/media/u1.PNG)</span>",
            "\n\n---\n**Question Mask**\n![image](/media/m.svg)\n\n---\n**Footer**\n[More](https://x.test)"),
       "", "Question Mask\n\nFooter\nMore", ""},
      {card(CardType::Cloze, "The war ended in {{1913}}.", "The war ended in {{1913}}.\n\n**Source:** notes"),
       "The war ended in [...].", "The war ended in 1913.\n\nSource: notes", "The war ended in {{1913}}."},
      // A basic card's braces are only text.
      {card(CardType::Basic, "{{c1::Paris}}", ""), "{{c1::Paris}}", "", "{{c1::Paris}}"},
      {card(CardType::ImageOcclusion, occlusion, "not json"), "Image occlusion \u2014 Aorta", "Image occlusion card",
       "Image occlusion \u2014 Aorta"},
  };
  // Each card goes through all three functions. For a cloze card they differ: the front preview
  // hides the answers, the back preview shows them, and front_text keeps the braces. For the other
  // types front_preview and front_text agree.
  for (const auto& c : cases) {
    EXPECT_EQ(front_preview(c.card), c.front);
    EXPECT_EQ(back_preview(c.card), c.back);
    EXPECT_EQ(front_text(c.card), c.full_front);
  }
}

TEST(GraphemeCount, CountsWhatAReaderSees) {
  EXPECT_EQ(grapheme_count("abc"), 3u);
  EXPECT_EQ(grapheme_count("e\xCC\x81"), 1u);                         // e + combining acute
  EXPECT_EQ(grapheme_count("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"), 1u);  // thumbs up, skin tone
  EXPECT_EQ(grapheme_count("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"), 1u);  // flag of France
  EXPECT_EQ(grapheme_count(""), 0u);
  // The literals are split because a \x escape takes in every hex digit after it: written as one
  // string, "\x81abc" would read a, b and c as part of the number. Two graphemes here are four
  // bytes.
  EXPECT_EQ(first_graphemes("e\xCC\x81"
                            "abc",
                            2),
            "e\xCC\x81"
            "a");
}

// The quote is dropped at 81 characters and kept at 80, counted as a reader sees them: the
// decomposed text is 240 bytes long and still quoted. A front that has no text once its markup is
// removed gives the bare warning, without empty quotes.
TEST(CardDeletionMessage, QuotesAShortPreviewOnly) {
  const std::string warning = "This permanently deletes the card and its review history.";
  std::string decomposed;  // 80 characters, 160 code points, 240 bytes
  for (int i = 0; i < 80; ++i) decomposed += "e\xCC\x81";
  struct Case {
    std::string front;
    std::string expected;
  } cases[] = {
      {"  What is ATP?  ", "\"What is ATP?\"\n\n" + warning},
      {std::string(80, 'a'), "\"" + std::string(80, 'a') + "\"\n\n" + warning},
      {std::string(81, 'a'), warning},
      {decomposed, "\"" + decomposed + "\"\n\n" + warning},
      {"<br><div> </div>", warning},
      {"", warning},
  };
  for (const auto& c : cases) EXPECT_EQ(card_deletion_message(card(CardType::Basic, c.front)), c.expected) << c.front;
}

}  // namespace
}  // namespace travik::features::deck_detail
