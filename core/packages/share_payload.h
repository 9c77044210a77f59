// The deck records that share codes and .travik archives carry.
#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/store/types/card.h"

namespace travik::packages {

// One card; field order is the JSON key order.
struct ShareCard {
  std::string card_type;
  std::string front_content;
  std::string back_content;
  double ease_factor = 2.5;
  std::int32_t interval = 0;
  std::string card_state;
  std::string due_date;  // empty when the card has none
  double stability = 0.0;
  double difficulty = 0.0;
  // The names of the card's tags. Written under "tags" only when there are
  // any, so a deck without tags reads as it did before tags travelled;
  // readers take a missing key as no tags.
  std::vector<std::string> tags;

  // Without scheduling the card reads as new: ease 2.5, interval 0, no due
  // date, stability and difficulty 0.
  static ShareCard from_card(const Card& card, bool include_scheduling);
  static ShareCard from_card(const Card& card, bool include_scheduling, std::vector<std::string> tags);

  bool operator==(const ShareCard&) const = default;
};

struct SharePayload {
  std::string deck_name;
  std::string deck_description;
  std::vector<ShareCard> cards;

  bool operator==(const SharePayload&) const = default;
};

// JSON forms, keys in field order.
nlohmann::ordered_json share_card_json(const ShareCard& card);
// Reads a card object strictly: all nine keys, strict types, `interval`
// a 32-bit integer, `tags` (optional) an array of strings; unknown keys are
// skipped. Errors name the field.
std::expected<ShareCard, std::string> share_card_from_json(const nlohmann::json& value);

// The name of the first float field that is not finite, or empty.
std::string first_non_finite_field(const ShareCard& card);

// Helpers for strict record reading.
std::expected<std::string, std::string> required_string(const nlohmann::json& object, const char* key);
std::expected<std::vector<ShareCard>, std::string> required_cards(const nlohmann::json& object);

}  // namespace travik::packages
