/*
 * Feeds extract_docx_text with stored sample documents and with packages zipped in memory, and
 * compares the complete text that comes back. Paragraphs are joined by blank lines, and a picture
 * turns into a marker that names the file saved for it in the media folder. Packages that can't be
 * read, or whose body grows too large, must give a document processing error instead of partial
 * text.
 */
#include "core/ai/documents/docx_text.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/ai/documents/office_package.h"
#include "tests/support/temp_dir.h"

namespace travik::ai {
namespace {

using travik::testing::files_in;
using travik::testing::read_file;
using travik::testing::word_document;
using travik::testing::word_picture_run;
using travik::testing::zip_of;

class DocxTextTest : public ::testing::Test {
 protected:
  Result<std::string> extract(const std::string& bytes) { return extract_docx_text(bytes, media()); }
  std::filesystem::path media() const { return dir_.path() / "media"; }
  travik::testing::TempDir dir_;
};

TEST_F(DocxTextTest, TablesAreSkippedAndParagraphsJoinedByBlankLines) {
  auto text = extract(read_file(travik::testing::fixtures_dir() / "docs" / "blk-paras-and-tables.docx"));
  ASSERT_TRUE(text.has_value()) << text.error().display();
  EXPECT_EQ(*text,
            "Lorem ipsum dolor sit amet, consectetur adipiscing elit.\n\n"
            "Donec semper facilisis metus finibus malesuada.");
}

TEST_F(DocxTextTest, HyperlinkTextIsNotPartOfTheText) {
  auto text = extract(read_file(travik::testing::fixtures_dir() / "docs" / "par-hyperlinks.docx"));
  ASSERT_TRUE(text.has_value()) << text.error().display();
  EXPECT_EQ(*text, "No hyperlinks\n\nOne .\n\nThree hyperlinks:  here, the , and the .");
}

TEST_F(DocxTextTest, APictureIsSavedAndMarkedWhereItStood) {
  // The expected text follows from this body: the picture splits its paragraph in two around the
  // marker, the table and the empty paragraph add nothing, and rId77, which has no relationship
  // below, leaves neither a marker nor a file.
  std::string body = "<w:p><w:r><w:t xml:space=\"preserve\">Before </w:t></w:r>" + word_picture_run("rId5") +
                     "<w:r><w:t>after</w:t></w:r></w:p>"
                     "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>In a table</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                     "<w:p/>"
                     "<w:p><w:r><w:t>Tail &amp; end</w:t></w:r>" +
                     word_picture_run("rId77") + "</w:p>";
  std::string bytes = zip_of({
      {"word/document.xml", word_document(body)},
      {"word/_rels/document.xml.rels", travik::testing::image_relationships({{"rId5", "media/image1.png"}})},
      {"word/media/image1.png", travik::testing::kPictureBytes},
  });
  auto text = extract(bytes);
  ASSERT_TRUE(text.has_value()) << text.error().display();
  auto saved = files_in(media());
  // The saved name is random, so it is read back from the folder; that needs exactly one file
  // there.
  ASSERT_EQ(saved.size(), 1u);
  const std::string name = saved[0].filename().string();
  EXPECT_EQ(*text, "Before \n\n[Visual: " + name + "]\n\nafter\n\nTail & end");
  EXPECT_EQ(read_file(saved[0]), travik::testing::kPictureBytes);
}

TEST_F(DocxTextTest, ABodyThatInflatesPastTheCapIsRefusedBeforeAnyPictureIsSaved) {
  // 21 MiB of spaces is just over the cap of 20971520 bytes, which is 20 MiB.
  std::string padding(21 * 1024 * 1024, ' ');
  std::string body = word_picture_run("rId5") + "<w:p><w:r><w:t>x</w:t></w:r></w:p>" + padding;
  // The picture and its relationship come before the body in the package, so saving parts as they
  // are met would leave a file behind.
  std::string bytes = zip_of({
      {"word/_rels/document.xml.rels", travik::testing::image_relationships({{"rId5", "media/image1.png"}})},
      {"word/media/image1.png", travik::testing::kPictureBytes},
      {"word/document.xml", word_document(body)},
  });
  // The packed size stays under 1 MiB, which shows that the refusal comes from the inflated size
  // and not from the size of the file.
  ASSERT_LT(bytes.size(), 1024u * 1024u);
  auto text = extract(bytes);
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error(), TravikError::document_processing(
                              "DOCX parsing failed: word/document.xml exceeds the maximum allowed size of 20971520 "
                              "bytes (possible decompression bomb)"));
  EXPECT_TRUE(files_in(media()).empty());
}

TEST_F(DocxTextTest, UnreadablePackages) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each row fails at a later step than the one before: opening the archive, finding
  // word/document.xml, then parsing XML whose elements are never closed.
  const Case cases[] = {
      {"not a zip", "plain text"},
      {"no body", zip_of({{"word/styles.xml", "<w:styles/>"}})},
      {"broken xml", zip_of({{"word/document.xml", "<w:document><w:body>"}})},
  };
  for (const Case& c : cases) {
    auto text = extract(c.bytes);
    ASSERT_FALSE(text.has_value()) << c.name;
    EXPECT_EQ(text.error().kind(), TravikError::Kind::DocumentProcessing) << c.name;
    EXPECT_TRUE(text.error().message().starts_with("DOCX parsing failed: ")) << c.name;
  }
}

}  // namespace
}  // namespace travik::ai
