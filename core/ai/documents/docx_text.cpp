/*
 * Turns the bytes of a Word package into one string by walking the parsed paragraphs and their
 * items in order, so a picture's marker lands between the texts that surrounded it. One
 * ImageBudget lives for the whole call and goes by reference to each save, so what it records
 * carries over from picture to picture. Only a failed open ends the call with an error; a picture
 * that cannot be used gives an empty string and the walk goes on.
 */
#include "core/ai/documents/docx_text.h"

#include <iostream>

#include "core/ai/documents/debug_quote.h"
#include "core/ai/documents/docx_reader.h"
#include "core/ai/documents/document_media.h"

namespace travik::ai {

namespace {

std::string picture_marker(const DocxDocument& document, const std::string& id, const std::filesystem::path& media_dir,
                           ImageBudget& budget) {
  auto image = document.images().find(id);
  if (image == document.images().end()) {
    std::cerr << "docx extraction: unresolved image relationship id " << debug_quote(id) << ", skipping\n";
    return {};
  }
  auto bytes = document.image_bytes(image->second, kMaxImageBytes);
  if (!bytes) {
    std::cerr << "docx extraction: image " << debug_quote(image->second.path) << " for " << debug_quote(id)
              << " not found in archive or too large, skipping\n";
    return {};
  }
  auto saved = save_extracted_image(media_dir, *bytes, image->second.path, budget);
  return saved ? visual_marker(*saved) : std::string();
}

}  // namespace

Result<std::string> extract_docx_text(std::string_view file_data, const std::filesystem::path& media_dir) {
  auto document = DocxDocument::open(file_data);
  if (!document) return fail(TravikError::document_processing("DOCX parsing failed: " + document.error()));
  ImageBudget budget;
  std::string text;
  for (const DocxParagraph& paragraph : document->paragraphs()) {
    std::string line;
    for (const DocxRunItem& item : paragraph.items) {
      if (const auto* run_text = std::get_if<DocxText>(&item)) {
        line += run_text->text;
      } else {
        line += picture_marker(*document, std::get<DocxPicture>(item).relationship_id, media_dir, budget);
      }
    }
    // Catches a paragraph whose only content was a skipped picture, too, so the separator is not
    // doubled: "A", "", "B" gives "A", one blank line, "B".
    if (line.empty()) continue;
    if (!text.empty()) text += "\n\n";
    text += line;
  }
  return text;
}

}  // namespace travik::ai
