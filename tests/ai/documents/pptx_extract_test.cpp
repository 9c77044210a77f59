/*
 * Runs extract_pptx_content on stored decks and on packages built in memory, and checks the text,
 * the saved pictures and the errors. Slides are put in number order and joined by blank lines,
 * while text pieces within a slide follow each other with nothing between them. Each slide finds
 * its pictures through its own relationships part, whose targets resolve_slide_target turns into
 * package paths.
 */
#include "core/ai/documents/pptx_extract.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/ai/documents/office_package.h"
#include "tests/support/temp_dir.h"

namespace travik::ai {
namespace {

using travik::testing::files_in;
using travik::testing::read_file;
using travik::testing::slide;
using travik::testing::zip_of;

// Visual markers carry random names; tests compare with a fixed stand-in.
std::string with_fixed_names(const std::string& text) {
  // The pattern stops at the dot, so the extension stays visible to the test: a marker ending in
  // .png becomes NAME.png.
  static const std::regex name("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.");
  return std::regex_replace(text, name, "NAME.");
}

class PptxExtractTest : public ::testing::Test {
 protected:
  Result<std::string> extract(const std::string& bytes) { return extract_pptx_content(bytes, dir_.path() / "media"); }
  travik::testing::TempDir dir_;
};

TEST_F(PptxExtractTest, ADeckWithPicturesGivesItsTextAndSavesEachPictureOnce) {
  auto text = extract(read_file(travik::testing::fixtures_dir() / "docs" / "test_slides.pptx"));
  ASSERT_TRUE(text.has_value()) << text.error().display();
  EXPECT_EQ(with_fixed_names(*text),
            "[Visual: NAME.gif]\n\nTest text\n\n[Visual: NAME.jpeg]\n\n"
            "Group test textBox 1Box 2Col head 1Col head 2Cell text 1Cell text 2");
  auto saved = files_in(dir_.path() / "media");
  ASSERT_EQ(saved.size(), 2u);
  std::size_t total = 0;
  for (const auto& file : saved) total += std::filesystem::file_size(file);
  // Names are random and the folder order is unspecified, so the sizes are added up: 2549 + 3277 =
  // 5826 bytes means both pictures were written once and whole.
  EXPECT_EQ(total, 2549u + 3277u);  // the package's image1.gif and image2.jpeg
}

TEST_F(PptxExtractTest, SpeakerNotesAndEmptySlidesAddNothing) {
  auto text = extract(read_file(travik::testing::fixtures_dir() / "docs" / "ph-inherit-props.pptx"));
  ASSERT_TRUE(text.has_value()) << text.error().display();
  EXPECT_EQ(*text, "Title TextBody Text");
}

TEST_F(PptxExtractTest, SlidesComeInNumberOrderWithTheirOwnPictures) {
  // Slide 10 is listed first, and sorting the names as text would also put it before slide 2.
  // Slide 1 has no relationships part, so its rId9 gives no marker. In slide 2, &amp;lt; is
  // decoded once to &lt; and the numeric reference stays as written.
  std::string bytes = zip_of({
      {"ppt/slides/slide10.xml", slide("<a:t>ten</a:t>")},
      {"ppt/slides/slide2.xml", slide(R"(<a:t>two &amp;lt; &#8217;</a:t><p:pic r:embed="rId2"/>)")},
      {"ppt/slides/_rels/slide2.xml.rels", travik::testing::image_relationships({{"rId2", "../media/p.PNG"}})},
      {"ppt/media/p.PNG", travik::testing::kPictureBytes},
      {"ppt/slides/slide1.xml", slide(R"(<a:t>one</a:t><p:pic r:embed="rId9"/>)")},
      {"ppt/notesSlides/notesSlide1.xml", slide("<a:t>notes</a:t>")},
  });
  auto text = extract(bytes);
  ASSERT_TRUE(text.has_value()) << text.error().display();
  EXPECT_EQ(with_fixed_names(*text), "one\n\ntwo &lt; &#8217;\n\n[Visual: NAME.png]\n\nten");
}

TEST_F(PptxExtractTest, AnOversizedSlideIsSkippedAndTheOthersStillComeOut) {
  // The text alone is 21 MiB. Where an oversized DOCX body fails the whole document, an oversized
  // slide costs only itself.
  std::string huge = slide("<a:t>" + std::string(21 * 1024 * 1024, 'x') + "</a:t>");
  auto text = extract(zip_of({{"ppt/slides/slide1.xml", huge}, {"ppt/slides/slide2.xml", slide("<a:t>kept</a:t>")}}));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "kept");
}

TEST_F(PptxExtractTest, PackageFailures) {
  auto not_zip = extract("plain text");
  ASSERT_FALSE(not_zip.has_value());
  EXPECT_EQ(not_zip.error().kind(), TravikError::Kind::DocumentProcessing);
  EXPECT_TRUE(not_zip.error().message().starts_with("PPTX parsing failed (invalid zip): "))
      << not_zip.error().message();

  // This is a sound archive, so it gets past the zip check and fails with the other message. Notes
  // don't count as slides.
  auto no_slides = extract(zip_of({{"ppt/notesSlides/notesSlide1.xml", slide("<a:t>n</a:t>")}}));
  ASSERT_FALSE(no_slides.has_value());
  EXPECT_EQ(no_slides.error(), TravikError::document_processing("PPTX parsing failed: no slides found"));
}

TEST(ResolveSlideTarget, MapsTheThreeTargetForms) {
  // Relative targets start from ppt/slides, so ../ leads to ppt; a leading slash starts from the
  // package root.
  EXPECT_EQ(resolve_slide_target("../media/image1.png"), "ppt/media/image1.png");
  EXPECT_EQ(resolve_slide_target("/ppt/media/image1.png"), "ppt/media/image1.png");
  EXPECT_EQ(resolve_slide_target("image1.png"), "ppt/slides/image1.png");
}

}  // namespace
}  // namespace travik::ai
