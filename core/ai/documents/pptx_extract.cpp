/*
 * Gets the text of a slide deck by running regular expressions over the raw slide XML. Archive
 * entries are filtered and sorted into slides; for each slide the relationships are loaded into a
 * map before its XML is scanned, because a picture there is known only by an id that the map turns
 * into a package path. Text and pictures come from one alternating pattern, which keeps them in
 * document order. One image budget spans the deck, and a slide that cannot be read is reported and
 * passed over.
 */
#include "core/ai/documents/pptx_extract.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>
#include <vector>

#include "core/ai/documents/debug_quote.h"
#include "core/ai/documents/document_media.h"
#include "core/ai/documents/package_parts.h"
#include "core/ai/text_util.h"
#include "core/packages/regex_passes.h"
#include "core/packages/zip_reader.h"
#include "core/store/types/text_replace.h"

namespace travik::ai {

namespace {

// The pattern is a function-local static, compiled on the first call, so the returned reference
// stays valid. The anchors keep out names such as "ppt/slides/_rels/slide1.xml.rels".
const RE2& slide_path_re() {
  static const packages::FixedPattern pattern(R"re(^ppt/slides/slide(\d+)\.xml$)re");
  return pattern;
}

// The (?s) flag lets a run contain line breaks, and the lazy group stops at the first closing tag;
// a greedy one would swallow everything up to the slide's last run.
const RE2& slide_text_or_embed_re() {
  static const packages::FixedPattern pattern(R"re((?s)(?:<a:t>(.*?)</a:t>|r:embed="(rId\d+)"))re");
  return pattern;
}

// The [^>]* part cannot cross the end of a tag, so an id is never paired with the target of a
// later element.
const RE2& rels_re() {
  static const packages::FixedPattern pattern(R"re(Relationship\s+Id="(rId\d+)"[^>]*Target="([^"]+)")re");
  return pattern;
}

struct SlidePart {
  std::uint64_t number;
  std::string path;
};

void report(const std::string& line) { std::cerr << "pptx extraction: " << line << '\n'; }

std::vector<SlidePart> slide_parts(const packages::ZipArchive& archive) {
  std::vector<SlidePart> slides;
  for (std::uint64_t i = 0; i < archive.entry_count(); ++i) {
    auto entry = archive.entry(i);
    if (!entry) continue;
    std::string digits;
    if (!RE2::FullMatch(entry->name, slide_path_re(), &digits)) continue;
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The pattern puts no bound on the digits, so a number too large for 64 bits fails here and
    // its entry is left out.
    if (error != std::errc() || end != digits.data() + digits.size()) continue;
    slides.push_back({number, entry->name});
  }
  // Sorting by number puts slide10 after slide2, which name order would not. Names with equal
  // numbers, such as slide1 and slide01, keep their archive order.
  std::stable_sort(slides.begin(), slides.end(),
                   [](const SlidePart& a, const SlidePart& b) { return a.number < b.number; });
  return slides;
}

// Holds relationships of each type that the pattern matches, not just pictures, and a repeated id
// keeps its last target. Without a readable relationships part the map is empty, so each picture
// of the slide is reported as unresolved.
std::map<std::string, std::string> slide_relationships(const packages::ZipArchive& archive,
                                                       const std::string& slide_path) {
  std::map<std::string, std::string> targets;
  auto rels = read_part_text(archive, relationships_path(slide_path));
  if (!rels) return targets;
  re2::StringPiece input(*rels);
  std::string id;
  std::string target;
  while (RE2::FindAndConsume(&input, rels_re(), &id, &target)) targets[id] = resolve_slide_target(target);
  return targets;
}

std::string slide_picture_marker(const packages::ZipArchive& archive, const std::map<std::string, std::string>& targets,
                                 const std::string& id, std::uint64_t slide, const std::filesystem::path& media_dir,
                                 ImageBudget& budget) {
  auto target = targets.find(id);
  if (target == targets.end()) {
    report("unresolved relationship id " + id + " on slide " + std::to_string(slide) + ", skipping");
    return {};
  }
  auto bytes = read_part_bytes(archive, target->second, kMaxImageBytes);
  if (!bytes) {
    report("media target " + debug_quote(target->second) + " for " + id + " (slide " + std::to_string(slide) +
           ") not found in archive, skipping");
    return {};
  }
  auto saved = save_extracted_image(media_dir, *bytes, target->second, budget);
  return saved ? visual_marker(*saved) : std::string();
}

std::string slide_text(const packages::ZipArchive& archive, const SlidePart& slide, const std::string& xml,
                       const std::filesystem::path& media_dir, ImageBudget& budget) {
  const auto targets = slide_relationships(archive, slide.path);
  std::string text;
  re2::StringPiece input(xml);
  re2::StringPiece run;
  re2::StringPiece embed;
  while (RE2::FindAndConsume(&input, slide_text_or_embed_re(), &run, &embed)) {
    // RE2 gives a null data pointer to a group that took no part in the match, while an empty run
    // has a pointer and size zero. Both pieces are views into xml, which must outlive the loop.
    if (run.data() != nullptr) {
      text += decode_run_text(std::string_view(run.data(), run.size()));
    } else if (embed.data() != nullptr) {
      text += slide_picture_marker(archive, targets, std::string(embed.data(), embed.size()), slide.number, media_dir,
                                   budget);
    }
  }
  // Runs are joined without a separator, so a word split over two runs stays whole. Trimming makes
  // a slide of white space empty, and the caller then adds no block for it.
  return std::string(trim_unicode_ws(text));
}

}  // namespace

std::string resolve_slide_target(std::string_view target) {
  if (target.starts_with("../")) return "ppt/" + std::string(target.substr(3));
  if (target.starts_with("/")) return std::string(target.substr(1));
  return "ppt/slides/" + std::string(target);
}

std::string decode_run_text(std::string_view text) {
  std::string decoded(text);
  decoded = replace_text(decoded, "&lt;", "<");
  decoded = replace_text(decoded, "&gt;", ">");
  decoded = replace_text(decoded, "&quot;", "\"");
  decoded = replace_text(decoded, "&apos;", "'");
  decoded = replace_text(decoded, "&#39;", "'");
  // The ampersand must come last: "&amp;lt;" becomes the literal "&lt;", whereas decoding it first
  // would let a later step turn it into "<".
  decoded = replace_text(decoded, "&amp;", "&");
  return decoded;
}

Result<std::string> extract_pptx_content(std::string_view file_data, const std::filesystem::path& media_dir) {
  auto archive = packages::ZipArchive::open_bytes(file_data);
  if (!archive) return fail(TravikError::document_processing("PPTX parsing failed (invalid zip): " + archive.error()));
  const std::vector<SlidePart> slides = slide_parts(*archive);
  if (slides.empty()) return fail(TravikError::document_processing("PPTX parsing failed: no slides found"));

  ImageBudget budget;
  std::string text;
  for (const SlidePart& slide : slides) {
    auto xml = read_part_text(*archive, slide.path);
    if (!xml) {
      report("failed to read slide " + std::to_string(slide.number) + " (" + slide.path + "), skipping");
      continue;
    }
    std::string block = slide_text(*archive, slide, *xml, media_dir, budget);
    if (block.empty()) continue;
    if (!text.empty()) text += "\n\n";
    text += block;
  }
  return text;
}

}  // namespace travik::ai
