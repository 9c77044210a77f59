// A reader of Word documents (Office Open XML) for the AI features: the
// body's paragraphs with their runs, and the package's pictures by
// relationship id. Parts inflate to bounded sizes.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/packages/zip_reader.h"

namespace travik::ai {

// One child of a run that the text reading uses.
struct DocxText {
  std::string text;  // entities already decoded
};
struct DocxPicture {
  std::string relationship_id;  // the r:embed of the drawing's picture
};
using DocxRunItem = std::variant<DocxText, DocxPicture>;

// A top-level paragraph of the body: the items of its direct runs, in order.
// Runs inside hyperlinks, tracked changes and content controls are not part
// of it; tables and other block children are not paragraphs.
struct DocxParagraph {
  std::vector<DocxRunItem> items;
};

struct DocxImageTarget {
  std::string path;  // inside the package, e.g. "word/media/image1.png"
};

class DocxDocument {
 public:
  // Errors (reader texts): not a ZIP archive, no "word/document.xml", a
  // body part or relationships part over 20 MiB ("... (possible
  // decompression bomb)"), XML that does not parse or nests deeper than 256.
  static std::expected<DocxDocument, std::string> open(std::string_view file_data);

  const std::vector<DocxParagraph>& paragraphs() const { return paragraphs_; }
  // Relationship id to picture part; a later relationship with the same id
  // replaces an earlier one.
  const std::map<std::string, DocxImageTarget>& images() const { return images_; }
  // The picture part's bytes, at most `limit`; nothing when the part is
  // missing, unreadable or larger.
  std::optional<std::string> image_bytes(const DocxImageTarget& image, std::uint64_t limit) const;

 private:
  DocxDocument(std::unique_ptr<std::string> bytes, packages::ZipArchive archive);

  std::unique_ptr<std::string> bytes_;  // the archive reads from these
  packages::ZipArchive archive_;
  std::vector<DocxParagraph> paragraphs_;
  std::map<std::string, DocxImageTarget> images_;
};

}  // namespace travik::ai
