/*
 * Builds an export note from a card whose front is occlusion JSON, or nothing when the front is no
 * JSON object or names no usable picture. The parsed front decides what is shown: picture_of gives
 * the file name, asked_region picks the region, and mask_html and answer_html work from that
 * region. document_naming parses a side again and writes it back with the same picture name, so
 * the parsed front itself stays unchanged.
 */
#include "core/packages/services/occlusion_export.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/packages/media_names.h"
#include "core/packages/regex_passes.h"
#include "core/store/types/bounded_json.h"
#include "core/store/types/html_escape.h"
#include "core/store/types/media_file_name.h"

namespace travik::packages {

namespace {

using Json = nlohmann::json;

// The file of the media folder the document's "imageSrc" names.
std::optional<std::string> picture_of(const Json& document) {
  auto source = document.find("imageSrc");
  if (source == document.end() || !source->is_string()) return std::nullopt;
  std::string_view text = source->get_ref<const std::string&>();
  // "/media/a%20b.png" loses its first seven characters and decodes to "a b.png"; a bare name is
  // only decoded.
  if (text.starts_with("/media/")) text.remove_prefix(7);
  std::string name = percent_decode_media_ref(text);
  // Checked after decoding, because an escaped path separator shows itself only then.
  if (!is_safe_media_file_name(name)) return std::nullopt;
  return name;
}

// The document with its picture named as the package's media list names it.
std::optional<std::string> document_naming(std::string_view text, const std::string& picture) {
  auto document = parse_bounded_json(text);
  // An object that had no "imageSrc" gains one here, and any other value under that key is
  // replaced.
  if (!document || !document->is_object()) return std::nullopt;
  (*document)["imageSrc"] = picture;
  auto written = dump_bounded_json(*document);
  if (!written) return std::nullopt;
  return std::move(*written);
}

// Absent, non-numeric and non-finite values all give nothing, so callers are left to check only
// sign and range.
std::optional<double> number_at(const Json& object, const char* key) {
  auto value = object.find(key);
  if (value == object.end() || !value->is_number()) return std::nullopt;
  const double number = value->get<double>();
  return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// The region the card asks about; null when the document names none.
const Json* asked_region(const Json& document) {
  auto regions = document.find("regions");
  auto active = number_at(document, "activeRegion");
  // A negative number is turned away before the conversion to an unsigned index below.
  if (regions == document.end() || !regions->is_array() || !active || *active < 0) return nullptr;
  const auto index = static_cast<std::size_t>(*active);
  if (index >= regions->size() || !(*regions)[index].is_object()) return nullptr;
  return &(*regions)[index];
}

// The asked region drawn over the picture, in percent of its size; empty
// when the sizes are not all there.
std::string mask_html(const Json& document, const Json* region) {
  if (!region) return {};
  auto width = number_at(document, "imageWidth");
  auto height = number_at(document, "imageHeight");
  auto x = number_at(*region, "x");
  auto y = number_at(*region, "y");
  auto w = number_at(*region, "width");
  auto h = number_at(*region, "height");
  // Width and height of the picture are divisors, so zero is refused along with missing numbers.
  if (!width || !height || *width <= 0 || *height <= 0 || !x || !y || !w || !h) return {};
  // In a picture 800 wide, a region at x 200 with width 100 gets left 25.000% and width 12.500%;
  // top and height are taken from the picture's height in the same way.
  return fmt::format(R"(<div class="mask" style="left: {:.3f}%; top: {:.3f}%; width: {:.3f}%; height: {:.3f}%"></div>)",
                     100 * *x / *width, 100 * *y / *height, 100 * *w / *width, 100 * *h / *height);
}

// Trimmed, so a label of nothing but white space counts as empty.
std::string label_of(const Json& region) {
  auto label = region.find("label");
  if (label == region.end() || !label->is_string()) return {};
  return std::string(trim_unicode_space(label->get_ref<const std::string&>()));
}

// The asked region's label; a document that asks no one region answers
// with every label.
std::string answer_html(const Json& document, const Json* region) {
  // An asked region without a label gives an empty answer; the other regions' labels do not stand
  // in for it.
  if (region) return escape_html(label_of(*region));
  std::string answer;
  auto regions = document.find("regions");
  if (regions == document.end() || !regions->is_array()) return answer;
  for (const Json& each : *regions) {
    std::string label = each.is_object() ? label_of(each) : std::string();
    // Skipped before the separator is added, so the labels "A", "" and "B" give "A, B".
    if (label.empty()) continue;
    if (!answer.empty()) answer += ", ";
    answer += escape_html(label);
  }
  return answer;
}

}  // namespace

std::optional<ApkgExportNote> occlusion_export_note(const Card& card) {
  auto document = parse_bounded_json(card.front_content);
  if (!document || !document->is_object()) return std::nullopt;
  auto picture = picture_of(*document);
  if (!picture) return std::nullopt;
  auto front = document_naming(card.front_content, *picture);
  auto back = document_naming(card.back_content, *picture);
  if (!front) return std::nullopt;
  // Points into `document`, which therefore has to stay alive and unchanged until the fields below
  // are built.
  const Json* region = asked_region(*document);
  ApkgExportNote note{std::move(*front), back.value_or(*front), "", card.id, ApkgNoteKind::Occlusion};
  // Picture, mask and answer, in that order; an empty mask or answer still keeps its place. The
  // file name is escaped because it stands inside a quoted attribute.
  note.shown_fields = {"<img src=\"" + escape_html(*picture) + "\">", mask_html(*document, region),
                       answer_html(*document, region)};
  return note;
}

}  // namespace travik::packages
