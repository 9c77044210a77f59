// The text of a slide deck (PowerPoint package) for the AI features: one
// block per slide in slide-number order, with the slides' pictures saved to
// the media folder and marked in the text. Slide XML is scanned with three
// fixed patterns, not parsed; notes, layouts and masters are not read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/store/types/error.h"

namespace travik::ai {

// Slide parts over 20 MiB or not UTF-8 are skipped, pictures over 15 MiB are
// left out; each skip is one line on standard error. Errors: not a ZIP
// archive ("PPTX parsing failed (invalid zip): {reader text}") and no slide
// part ("PPTX parsing failed: no slides found"). A deck whose slides hold
// nothing gives the empty text.
Result<std::string> extract_pptx_content(std::string_view file_data, const std::filesystem::path& media_dir);

// A relationship target of a slide as a package path: "../x" gives "ppt/x",
// "/x" gives "x", anything else "ppt/slides/x".
std::string resolve_slide_target(std::string_view target);

// The six entities of slide run text, decoded once in a fixed order.
std::string decode_run_text(std::string_view text);

}  // namespace travik::ai
