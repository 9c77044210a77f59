#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace travik::card_editor {

// One box over a diagram, in pixels of the image: origin top-left, y down.
struct OcclusionRegion {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::optional<std::string> label;  // the hidden term; none when the box has no label

  bool operator==(const OcclusionRegion&) const = default;
};

// What the cards of one image are made of.
struct OcclusionCardContent {
  std::string image_src;  // "/media/<file name>"
  double image_width = 0;
  double image_height = 0;
  std::vector<OcclusionRegion> regions;
};

// The card type text of every card made from an image.
inline constexpr std::string_view kImageOcclusionCardType = "image_occlusion";

// One occlusion document, written byte for byte (no spaces, keys in byte
// order): {"activeRegion":N,"footer":"…","header":"…","imageHeight":…,
// "imageSrc":"…","imageWidth":…,"regions":[{"height":…,"label":"…"|null,
// "width":…,"x":…,"y":…},…],"showAnswer":false|true,"type":"occlusion"}.
// A label that is empty or only white space is written null; any other label
// exactly as entered.
std::string occlusion_document(const OcclusionCardContent& content, std::size_t active_region, bool show_answer,
                               std::string_view header = {}, std::string_view footer = {});

// (front, back) of card i for region i, in region order; none for no regions.
// Front and back differ only in "showAnswer".
std::vector<std::pair<std::string, std::string>> occlusion_card_pairs(const OcclusionCardContent& content,
                                                                      std::string_view header = {},
                                                                      std::string_view footer = {});

// A JSON string literal: \b \t \n \f \r \" \\ escaped, other controls below
// U+0020 as \u00xx (lower-case hex), everything else (solidus, U+007F,
// non-ASCII) copied unchanged.
std::string occlusion_json_string(std::string_view text);

// A whole finite number as "%.1f" (800 -> "800.0"), any other finite number
// in its shortest round-trip form (12.25, 0.3333333333333333). A value that
// is not finite, which the editor never produces, is written 0.0 so the
// document stays valid JSON.
std::string occlusion_json_number(double value);

// Regions as proposed by the region detection: a JSON array of objects with
// numbers "x", "y", "width", "height" and an optional string "label" (null or
// missing means none). None when the text is not such an array, any element
// misses a number, or the text is larger than `kMaxProposalBytes`.
inline constexpr std::size_t kMaxProposalBytes = 1 << 20;
std::optional<std::vector<OcclusionRegion>> decode_occlusion_regions(std::string_view json);

}  // namespace travik::card_editor
