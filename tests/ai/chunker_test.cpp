/*
 * Tests how documents become text and how that text is split into chunks for a model. Extraction
 * from Markdown and PDF comes first in use; the chunker then packs paragraphs up to a size limit,
 * falls back to sentences for paragraphs that are too long, and starts a new chunk with the tail
 * of the one before. Sizes are counted in bytes, and the token counts expected here are a quarter
 * of that, rounded down.
 */
#include "core/ai/chunker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace travik::ai {
namespace {

std::vector<TextChunk> chunks(std::string_view text) { return chunk_text(text, 2000, 200); }

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

TEST(ChunkText, ShortTextsAreOneUntouchedChunk) {
  EXPECT_TRUE(chunks("").empty());
  // Text within the limit is returned as it is, even when blank: 7 bytes give 1 token.
  EXPECT_EQ(chunks("   \n\n  "), (std::vector<TextChunk>{{"   \n\n  ", 0, 1}}));
  // One byte over the limit the text is trimmed and packed, which leaves nothing of a blank one.
  EXPECT_TRUE(chunks(repeated(' ', 2001)).empty());
  const std::string exact = repeated('a', 999) + "\n\n" + repeated('b', 999);  // 2000 bytes
  EXPECT_EQ(chunks(exact), (std::vector<TextChunk>{{exact, 0, 500}}));
  const std::string longer = exact + " ";  // 2001 bytes: packed from trimmed paragraphs
  auto packed = chunks(longer);
  ASSERT_EQ(packed.size(), 1u);
  EXPECT_EQ(packed[0].content, exact);
}

TEST(ChunkText, ParagraphPackingWithOverlap) {
  const std::string a = repeated('a', 999), b = repeated('b', 999), c = repeated('c', 10);
  auto fits = chunks(a + "\n\n" + b + "\n\n" + c);
  ASSERT_EQ(fits.size(), 2u);
  EXPECT_EQ(fits[0].content, a + "\n\n" + b);
  // The tail, the separator and the new paragraph make 200 + 2 + 10 = 212 bytes, or 53 tokens.
  EXPECT_EQ(fits[1], (TextChunk{repeated('b', 200) + "\n\n" + c, 1, 53}));

  const std::string a1000 = repeated('a', 1000);
  // 1000 + 2 + 999 is 2001 bytes, one too many, so the paragraphs part.
  auto split = chunks(a1000 + "\n\n" + b);
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(split[0].content, a1000);
  EXPECT_EQ(split[1].content, repeated('a', 200) + "\n\n" + b);
  EXPECT_EQ(split[1].content.size(), 1201u);
}

TEST(ChunkText, CrLfParagraphsArePackedBySentences) {
  std::string text;
  // Paragraphs part at two line feeds in a row, which CRLF text does not have. The whole text of
  // over 2700 bytes is thus one paragraph, split by sentences that are joined again with single
  // spaces.
  for (int i = 0; i < 30; ++i)
    text += "Sentence number " + std::to_string(i) + " is here" + repeated('.', 60) + " \r\n\r\n";
  auto result = chunks(text);
  ASSERT_GT(result.size(), 1u);
  EXPECT_LE(result[0].content.size(), 2000u);
  EXPECT_NE(result[0].content.find(". Sentence number 1 is"), std::string::npos);
}

TEST(ChunkText, OverlongSentenceIsNeverCut) {
  const std::string sentence = repeated('x', 5000);
  auto result = chunks(sentence);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].content, sentence);
  EXPECT_EQ(result[0].token_count, 1250u);
}

TEST(ChunkText, LongParagraphAfterBufferClosesTheTailAlone) {
  const std::string first = repeated('a', 1500);
  const std::string sentence1 = repeated('s', 1900) + ".";
  const std::string sentence2 = repeated('t', 1500) + ".";
  // The 1500 bytes are closed first and leave a tail of 200. Tail, space and the 1901-byte
  // sentence make 2102 bytes, so the tail is closed alone, yet it is carried over again and joined
  // to that sentence, which gives a chunk above the limit.
  auto result = chunks(first + "\n\n" + sentence1 + " " + sentence2);
  ASSERT_EQ(result.size(), 4u);
  EXPECT_EQ(result[0].content, first);
  EXPECT_EQ(result[1].content, repeated('a', 200));  // the carried tail alone
  EXPECT_EQ(result[2].content, repeated('a', 200) + " " + sentence1);
  EXPECT_EQ(result[3].content, sentence1.substr(sentence1.size() - 200) + " " + sentence2);
}

TEST(ChunkText, SentenceSplitRules) {
  // An end mark splits just before a space; a line feed or a quotation mark after it does not.
  EXPECT_EQ(split_sentences("One. Two! Three? Four.\nFive.\"Six\" Seven."),
            (std::vector<std::string_view>{"One.", "Two!", "Three?", "Four.\nFive.\"Six\" Seven."}));
  EXPECT_EQ(split_sentences("End."), (std::vector<std::string_view>{"End."}));
}

TEST(ChunkText, TailNeverSplitsACharacter) {
  for (const std::string& wide :
       {std::string("\xC3\xA9"), std::string("\xE2\x82\xAC"), std::string("\xF0\x9F\x98\x80")}) {
    std::string content = repeated('a', 50);
    while (content.size() < 400) content += wide;
    // Eleven overlaps in a row put the cut at each byte position within characters of two, three
    // and four bytes.
    for (std::size_t overlap = 195; overlap <= 205; ++overlap) {
      const std::string_view tail = overlap_tail(content, overlap);
      EXPECT_LE(tail.size(), overlap);
      // The start moves forward to the next whole character, which costs at most three bytes.
      EXPECT_GE(tail.size() + 3, overlap);
      EXPECT_EQ(tail.substr(0, wide.size()), wide) << overlap;
    }
  }
  EXPECT_EQ(overlap_tail("abc", 0), "");
  EXPECT_EQ(overlap_tail("abc", 5), "abc");
  // Without overlap the second chunk also starts without the paragraph separator.
  EXPECT_EQ(chunk_text(repeated('a', 1000) + "\n\n" + repeated('b', 1500), 2000, 0)[1].content, repeated('b', 1500));
}

TEST(ExtractMarkdown, ReadableText) {
  EXPECT_EQ(extract_markdown("# Title\n\nSome *emphasised* text."), "Title\nSome emphasised text.\n");
  // Inline code is left out, which leaves both spaces around it; the fenced block in the next case
  // is kept.
  EXPECT_EQ(extract_markdown("word `code` word\n"), "word  word\n");
  EXPECT_EQ(extract_markdown("a &amp; b\\*\nnext  \nhard\n\n```\nfn()\n```\n<div>x</div>\n\n---\n"),
            "a & b*\nnext\nhard\nfn()\n");
  // Pictures and links are reduced to their words, and their targets are dropped.
  EXPECT_EQ(extract_markdown("> quoted\n\n![alt text](p.png) [link](u)\n"), "quoted\n\nalt text link\n");
}

// Binary mode keeps the PDF bytes unchanged. A file that cannot be opened gives an empty string,
// not an error.
std::string read_fixture(const char* name) {
  std::ifstream file(travik::testing::fixtures_dir() / "docs" / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(ExtractPdfText, PagesInOrder) {
  auto simple = extract_pdf_text(read_fixture("simple1.pdf"));
  ASSERT_TRUE(simple.has_value()) << simple.error().display();
  EXPECT_NE(simple->find("Hello"), std::string::npos);

  auto pages = extract_pdf_text(read_fixture("pagelabels.pdf"));
  ASSERT_TRUE(pages.has_value());
  // The search starts at "Third section", so it fails if either text is missing or if the two are
  // not in this order.
  const std::size_t second = pages->find("Second section", pages->find("Third section"));
  const std::size_t heading = pages->rfind("Heading on Level 1");
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(heading, std::string::npos);
  EXPECT_LT(pages->find("Some text here"), heading);

  auto scanned = extract_pdf_text(read_fixture("scanned-c02-22.pdf"));
  ASSERT_TRUE(scanned.has_value());  // no text layer: no text, no error
}

TEST(ExtractPdfText, DamagedFileFails) {
  const std::string pdf = read_fixture("simple1.pdf");
  // A PDF cut off after 40 bytes and plain text must fail in the same way, with an error and no
  // partial text.
  for (const std::string& broken : {pdf.substr(0, 40), std::string("not a pdf at all")}) {
    auto result = extract_pdf_text(broken);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), TravikError::Kind::DocumentProcessing);
    EXPECT_TRUE(result.error().display().starts_with("Document processing error: PDF extraction failed: "));
  }
}

}  // namespace
}  // namespace travik::ai
