// The text of a Word document for the AI features: its top-level
// paragraphs joined by blank lines, pictures saved to the media folder and
// marked where they stood.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/store/types/error.h"

namespace travik::ai {

// DocumentProcessing "DOCX parsing failed: {reader text}" when the package
// cannot be read (see DocxDocument::open). Empty paragraphs add nothing; a
// picture whose relationship id names no picture, or that cannot be saved,
// is left out with one line on standard error.
Result<std::string> extract_docx_text(std::string_view file_data, const std::filesystem::path& media_dir);

}  // namespace travik::ai
