// How other cards of a learner's deck are shown to a model as numbered
// context: one entry per card, a marker for cards that carry an image, and
// the budgeted sibling block of remediation prompts. Pure functions.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/store/types/card.h"

namespace travik::ai {

// A prompt's estimated token count: its length in bytes divided by 4.
inline std::size_t estimated_tokens(std::string_view text) { return text.size() / 4; }

// The "imageSrc" string of an image-occlusion front (JSON); none when the
// text is not such an object.
std::optional<std::string> occlusion_image_src(std::string_view front);

// "[Image: <src>]" for an image-occlusion card (src "image" when unknown),
// "[Contains image]" when front or back holds a Markdown image ("!["),
// otherwise none.
std::optional<std::string> image_annotation_for_card(const Card& card);

// "[Card #<n>] <annotation>\nFront: …\nBack: …\n\n" (no annotation: no
// space after the header). An image-occlusion front shows as
// "[Image occlusion on <src>]".
std::string sibling_context_entry(const Card& card, unsigned number);

// Cards of the same note first, then the rest of the deck in its order,
// without the card itself, until the next entry would push the estimate
// over 6000 tokens.
std::string build_sibling_context(const Card& card, std::span<const Card> deck_cards);

}  // namespace travik::ai
