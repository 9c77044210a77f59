// What the editor panel's two previews render: the card as stored, its own
// CSS split off the front and applied to both faces.
#pragma once

#include <optional>
#include <string>

#include "browser_card.h"

namespace travik::features::browser {

struct PreviewFace {
  std::string html;
  bool is_front = true;
  std::optional<std::string> css;  // absent when the card has none

  bool operator==(const PreviewFace&) const = default;
};

struct PreviewFaces {
  PreviewFace front;
  PreviewFace back;

  bool operator==(const PreviewFaces&) const = default;
};

// The front's body with the front's CSS; the stored back with the same CSS,
// rendered as a back only for a cloze card (a basic or image-occlusion
// back is a face of its own).
PreviewFaces preview_faces(const BrowserCard& card);

}  // namespace travik::features::browser
