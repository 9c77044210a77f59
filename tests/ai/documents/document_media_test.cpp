/*
 * Saves pictures through save_extracted_image into a temporary folder and checks the file names,
 * the stored bytes and the ImageBudget that the caller passes from one save to the next. A refused
 * picture comes back as an empty result and leaves the budget as it was.
 */
#include "core/ai/documents/document_media.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/ai/documents/office_package.h"
#include "tests/support/temp_dir.h"

namespace travik::ai {
namespace {

using travik::testing::files_in;
using travik::testing::read_file;

class DocumentMediaTest : public ::testing::Test {
 protected:
  // No test here creates these two levels, so a save that succeeds also shows that missing folders
  // are made on the way.
  std::filesystem::path media() const { return dir_.path() / "media" / "nested"; }
  travik::testing::TempDir dir_;
};

TEST_F(DocumentMediaTest, SavesUnderAFreshNameWithTheLowerCasedExtension) {
  ImageBudget budget;
  auto first = save_extracted_image(media(), "abc", "word/media/Photo.JPEG", budget);
  auto second = save_extracted_image(media(), "abc", "word/media/Photo.JPEG", budget);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(std::regex_match(
      *first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.jpeg")))
      << *first;
  EXPECT_NE(*first, *second);
  EXPECT_EQ(read_file(media() / *first), "abc");
  // Equal bytes from the same source are saved twice and charged twice: 2 pictures of 3 bytes make
  // 6.
  EXPECT_EQ(budget.saved_count, 2u);
  EXPECT_EQ(budget.total_bytes, 6u);
}

TEST_F(DocumentMediaTest, RefusedPicturesCostNothing) {
  struct Case {
    const char* name;
    ImageBudget budget;
    std::size_t size;
    const char* source;
    bool saved;
  };
  const std::uint64_t full = kMaxDocumentImageBytes;
  // Both size limits are inclusive: full - 10 plus 10 bytes is saved, while full plus 1 is
  // refused.
  const Case cases[] = {
      {"marker cap before extension", {0, 200}, 1, "x.svg", false},
      {"199 saved", {0, 199}, 1, "x.png", true},
      {"vector picture", {}, 1, "ppt/media/x.emf", false},
      {"svg", {}, 1, "x.SVG", false},
      {"no extension", {}, 1, "ppt/media.d/picture", false},
      {"upper-case PNG", {}, 1, "x.PNG", true},
      {"exactly the per-image cap", {}, kMaxImageBytes, "x.tiff", true},
      {"one byte over the per-image cap", {}, kMaxImageBytes + 1, "x.tiff", false},
      {"exactly fills the document budget", {full - 10, 3}, 10, "x.webp", true},
      {"one byte past the document budget", {full, 3}, 1, "x.webp", false},
  };
  for (const Case& c : cases) {
    ImageBudget budget = c.budget;
    auto saved = save_extracted_image(media(), std::string(c.size, 'p'), c.source, budget);
    EXPECT_EQ(saved.has_value(), c.saved) << c.name;
    EXPECT_EQ(budget.saved_count, c.budget.saved_count + (c.saved ? 1 : 0)) << c.name;
    EXPECT_EQ(budget.total_bytes, c.budget.total_bytes + (c.saved ? c.size : 0)) << c.name;
  }
  // The folder is shared by the whole loop, so it ends up with one file for each of the four rows
  // marked true.
  EXPECT_EQ(files_in(media()).size(), 4u);
}

TEST_F(DocumentMediaTest, AnUnwritableFolderSkipsThePicture) {
  // A plain file stands where a parent folder is needed, which makes creating the folder fail
  // whatever rights the test runs with.
  std::ofstream(dir_.path() / "file") << "x";
  ImageBudget budget;
  EXPECT_FALSE(save_extracted_image(dir_.path() / "file" / "media", "abc", "x.png", budget));
  EXPECT_EQ(budget.saved_count, 0u);
}

}  // namespace
}  // namespace travik::ai
