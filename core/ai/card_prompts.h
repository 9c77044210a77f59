// The card-planning and card-generation prompts and their reply parsers.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travik::ai {

// One planned unit as the model wrote it.
struct RawCardUnit {
  std::string concept_name;  // "concept" (a C++ keyword)
  std::string card_type;
  bool needs_image = false;
  std::optional<std::string> image_placement;
  std::optional<std::string> theme_hint;
  std::string gen_guidance;
  std::vector<std::string> visuals;

  bool operator==(const RawCardUnit&) const = default;
};

// One generated card as the model wrote it.
struct GeneratedCard {
  std::string front;
  std::string back;
  std::string card_type;

  bool operator==(const GeneratedCard&) const = default;
};

inline constexpr const char* kNoUsablePlan = "planner response did not contain a parseable, non-empty CardPlan";

std::string card_plan_prompt(std::string_view deck_name);
// The plan's units whose concept is not blank (never empty), or kNoUsablePlan.
std::expected<std::vector<RawCardUnit>, std::string> parse_card_plan(std::string_view reply);

std::string card_generation_prompt(std::string_view count_hint);

// What one generation answer may bring: the answer's bytes (longer is not
// read at all), the cards kept from it (the first ones), and the bytes of
// each of their fields (a longer field is cut there and ends in "…").
inline constexpr std::size_t kCardAnswerByteLimit = 4 * 1024 * 1024;
inline constexpr std::size_t kCardsKeptPerAnswer = 100;
inline constexpr std::size_t kCardFieldByteLimit = 16 * 1024;

struct CardAnswer {
  std::vector<GeneratedCard> cards;  // at most kCardsKeptPerAnswer
  std::size_t drafted = 0;           // the cards the answer held, kept or not
  bool cut = false;                  // cards were left out or a field was cut
  bool field_cut = false;            // a kept card's field was cut
  std::size_t unreadable = 0;        // cards within the bound that could not be read, left out
};

// The cards of the first readable attempt (possibly none), bounded as
// above; nothing when the answer is longer than kCardAnswerByteLimit, is
// no card list, or holds cards of which none could be read. A card that
// cannot be read is left out and counted; only the kept cards are read.
std::optional<CardAnswer> parse_card_answer(std::string_view reply);
// The cards of parse_card_answer; none when unreadable.
std::vector<GeneratedCard> parse_card_response(std::string_view reply);

}  // namespace travik::ai
