// The words of an image-occlusion card, for places that show a card as a
// line of text (the card browser): its header and the label of the box it
// asks about, never its document.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travik::card_editor {

struct OcclusionWords {
  std::string header;                // empty when the card has none
  std::optional<std::string> label;  // the active box's label, when it has one
};

// Read from an occlusion document (occlusion_document's form, or one that
// arrived from outside); none when the text is no such document.
std::optional<OcclusionWords> occlusion_words(std::string_view document);

// The title a card list shows for an image-occlusion card: the active
// box's label, else the header, else "Image occlusion".
std::string occlusion_title(std::string_view document);

}  // namespace travik::card_editor
