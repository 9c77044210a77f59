/*
 * Checks the rules a source meets before it is stored: its kind by extension, the size limit, the
 * least amount of text, and the file name made from a title or photo. They are pure functions of
 * strings and numbers, so no file is opened here. Text is measured in characters as a reader sees
 * them, not in bytes.
 */
#include "app/features/generate/logic/upload_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace travik::generate {
namespace {

TEST(UploadRules, TypeFollowsTheExtensionWhateverItsCase) {
  struct Case {
    const char* name;
    UploadKind kind;
    const char* type;
  } cases[] = {
      {"Lecture.PDF", UploadKind::Document, "pdf"},
      {"notes.markdown", UploadKind::Document, "md"},
      {"notes.MD", UploadKind::Document, "md"},
      {"essay.docx", UploadKind::Document, "docx"},
      {"deck.pptx", UploadKind::Document, "pptx"},
      {"plain.txt", UploadKind::Document, "txt"},
      {"scan.HEIC", UploadKind::Photo, ""},
      {"scan.jpeg", UploadKind::Photo, ""},
      {"board.png", UploadKind::Photo, ""},
      {"anim.gif", UploadKind::Unsupported, ""},
      {"README", UploadKind::Unsupported, ""},
      {"dir.pdf/file", UploadKind::Unsupported, ""},
      {"archive.pdf.zip", UploadKind::Unsupported, ""},
      {"old.doc", UploadKind::Unsupported, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the last extension of the last path part counts, so "archive.pdf.zip" and
    // "dir.pdf/file" are both unsupported. Photos carry an empty type, and "markdown" is folded
    // into "md".
    EXPECT_EQ(upload_type_of(c.name), (UploadType{c.kind, c.type}));
  }
}

TEST(UploadRules, FiftyMebibytesIsTheLastSizeAccepted) {
  // 50 * 1024 * 1024 is 52,428,800, and the limit itself is still accepted.
  EXPECT_TRUE(upload_size_allowed(52'428'800));
  EXPECT_FALSE(upload_size_allowed(52'428'801));
  EXPECT_TRUE(upload_size_allowed(0));
}

TEST(UploadRules, SourceTextNeedsFortyCharactersOnceTrimmed) {
  const std::string forty(40, 'a');
  const std::string thirty_nine(39, 'a');
  EXPECT_TRUE(has_enough_source_text(forty));
  EXPECT_FALSE(has_enough_source_text(thirty_nine));
  // White space and line breaks at both ends do not count.
  EXPECT_FALSE(has_enough_source_text(" \n\t" + thirty_nine + "\r\n \u3000"));
  // An e with a combining accent is one character: 40 of them are 80 code points.
  std::string accented;
  // Each round adds one visible character made of two code points and three bytes. Counting either
  // of those would wrongly let 39 of them through.
  for (int i = 0; i < 39; ++i) accented += "e\u0301";
  EXPECT_FALSE(has_enough_source_text(accented));
  EXPECT_TRUE(has_enough_source_text(accented + "e\u0301"));
  // Broken UTF-8 is not text.
  EXPECT_FALSE(has_enough_source_text(forty + "\xff"));
  EXPECT_EQ(trimmed_text("  two words \n"), "two words");
}

TEST(UploadRules, TitlesBecomeSafeFileNames) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {
      {"Photosynthesis - Wikipedia", "Photosynthesis - Wikipedia"},
      {"../../etc/passwd", "etc passwd"},
      {"Tom & Jerry: (1940), 'cartoon'", "Tom & Jerry (1940), 'cartoon'"},
      {"Ünïcödé 東京 ١٢٣", "Ünïcödé 東京 ١٢٣"},
      {"  tabs\tand\nlines  ", "tabs and lines"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a b c d e f g h i j"},
      {"???", "Web page"},
      {"", "Web page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Characters unfit for a file name act as spaces, runs of spaces shrink to one and the ends
    // are trimmed: "a/b\\c" becomes "a b c". Leading dots go too, and a title with nothing left
    // falls back to "Web page".
    EXPECT_EQ(sanitized_file_title(c.title), c.name);
  }
  // At most 80 characters, trimmed again after the cut.
  const std::string long_title = std::string(79, 'x') + " yyy";
  // The cut at 80 leaves 79 letters and a space, and the second trim removes that space.
  EXPECT_EQ(sanitized_file_title(long_title), std::string(79, 'x'));
  EXPECT_EQ(sanitized_file_title(std::string(200, 'z')), std::string(80, 'z'));
}

// A photo's text is listed under the photo's own name.
TEST(UploadRules, APhotosTextIsNamedAfterThePhoto) {
  const std::pair<const char*, const char*> cases[] = {
      {"note.png", "note (photo).txt"},          {"Lecture 3 - cells.HEIC", "Lecture 3 - cells (photo).txt"},
      {"IMG_2041.jpeg", "IMG_2041 (photo).txt"}, {"###.jpg", "Photo.txt"},
      {"/tmp/board.jpg", "board (photo).txt"},
  };
  // Folder and extension are dropped before " (photo).txt" is added. "###" leaves no usable name,
  // so the result is plain "Photo.txt".
  for (const auto& [photo, name] : cases) EXPECT_EQ(photo_document_name(photo), name) << photo;
}

}  // namespace
}  // namespace travik::generate
