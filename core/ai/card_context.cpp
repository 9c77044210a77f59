/*
 * Turns deck cards into text entries for a prompt. build_sibling_context walks the deck twice,
 * first for cards of the same note and then for the others, and numbers the entries as
 * sibling_context_entry writes them. That function takes its picture marker from
 * image_annotation_for_card. No state outlives a call.
 */
#include "core/ai/card_context.h"

#include <nlohmann/json.hpp>

namespace travik::ai {
namespace {

constexpr std::string_view kImageOcclusion = "image_occlusion";
constexpr std::size_t kSiblingBudget = 6000;

std::string occlusion_src_or_default(const Card& card) {
  return occlusion_image_src(card.front_content).value_or("image");
}

}  // namespace

std::optional<std::string> occlusion_image_src(std::string_view front) {
  // The last argument turns parse exceptions off, so a front that is not JSON gives a discarded
  // value instead of a throw.
  auto parsed = nlohmann::json::parse(front, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  auto found = parsed.find("imageSrc");
  if (found == parsed.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::string> image_annotation_for_card(const Card& card) {
  if (card.card_type == kImageOcclusion) return "[Image: " + occlusion_src_or_default(card) + "]";
  if (card.front_content.find("![") != std::string::npos || card.back_content.find("![") != std::string::npos) {
    return "[Contains image]";
  }
  return std::nullopt;
}

std::string sibling_context_entry(const Card& card, unsigned number) {
  const std::string front = card.card_type == kImageOcclusion
                                ? "[Image occlusion on " + occlusion_src_or_default(card) + "]"
                                : card.front_content;
  std::string entry = "[Card #" + std::to_string(number) + "]";
  if (auto annotation = image_annotation_for_card(card)) entry += " " + *annotation;
  entry += "\nFront: " + front + "\nBack: " + card.back_content + "\n\n";
  return entry;
}

std::string build_sibling_context(const Card& card, std::span<const Card> deck_cards) {
  // Without this check two cards that both lack a note would compare equal and count as siblings.
  const bool has_note = card.note_id.has_value() && !card.note_id->empty();
  auto same_note = [&](const Card& other) { return has_note && other.note_id == card.note_id; };

  std::string block;
  std::size_t total = 0;
  unsigned number = 0;
  // Returns false once the budget is spent.
  auto emit = [&](const Card& other) {
    std::string entry = sibling_context_entry(other, number + 1);
    // A total of exactly 6000 still fits. The first entry that does not fit ends the whole block,
    // even if a later, shorter one would fit.
    if (total + estimated_tokens(entry) > kSiblingBudget) return false;
    total += estimated_tokens(entry);
    ++number;
    block += entry;
    return true;
  };
  for (const auto& other : deck_cards) {
    if (other.id != card.id && same_note(other) && !emit(other)) return block;
  }
  for (const auto& other : deck_cards) {
    if (other.id != card.id && !same_note(other) && !emit(other)) return block;
  }
  return block;
}

}  // namespace travik::ai
