/*
 * Converts cards between the store's form, the shared form and JSON. Writing copies the fields
 * into an ordered object; reading takes them back one at a time, and the first missing or mistyped
 * field ends the read with a text that names it. Reading checks types and the integer range but
 * not whether the scheduling values make sense: an ease factor of 99 or an unknown card state
 * comes through unchanged. The helpers return plain text errors, which leaves the error kind to
 * the caller.
 */
#include "core/packages/share_payload.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace travik::packages {
namespace {

std::string missing(const char* key) { return fmt::format("missing field `{}`", key); }
std::string wrong_type(const char* key, const char* expected) {
  return fmt::format("invalid type for field `{}`: expected {}", key, expected);
}

std::expected<double, std::string> required_number(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::unexpected(missing(key));
  // Whole numbers are accepted too, so an ease factor written as 2 is read as 2.0.
  if (!it->is_number()) return std::unexpected(wrong_type(key, "a number"));
  return it->get<double>();
}

std::expected<std::int32_t, std::string> required_i32(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::unexpected(missing(key));
  // The JSON library keeps non-negative parsed integers as unsigned, so this branch handles the
  // usual interval. It compares as 64-bit unsigned because a huge value such as
  // 18446744073709551615 would turn into -1 as a signed number and pass the range test.
  if (it->is_number_unsigned()) {
    auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return std::unexpected(fmt::format("invalid value for field `{}`: out of range for i32", key));
    }
    return static_cast<std::int32_t>(value);
  }
  // Refuses fractions and also numbers written as floating point, so 3.0 is a type error although
  // its value is whole. What remains is signed, such as -5.
  if (!it->is_number_integer()) return std::unexpected(wrong_type(key, "i32"));
  auto value = it->get<std::int64_t>();
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::unexpected(fmt::format("invalid value for field `{}`: out of range for i32", key));
  }
  return static_cast<std::int32_t>(value);
}

// Absent means no tags; present, it must be an array of strings.
std::expected<std::vector<std::string>, std::string> optional_tags(const nlohmann::json& object) {
  auto it = object.find("tags");
  if (it == object.end()) return std::vector<std::string>{};
  if (!it->is_array()) return std::unexpected(wrong_type("tags", "a sequence"));
  std::vector<std::string> tags;
  tags.reserve(it->size());
  for (const auto& element : *it) {
    // A single element that is not a string fails the whole card; it is not skipped.
    if (!element.is_string()) return std::unexpected(wrong_type("tags", "a sequence of strings"));
    tags.push_back(element.get<std::string>());
  }
  return tags;
}

}  // namespace

ShareCard ShareCard::from_card(const Card& card, bool include_scheduling) {
  ShareCard share;
  share.card_type = card.card_type;
  share.front_content = card.front_content;
  share.back_content = card.back_content;
  if (include_scheduling) {
    share.ease_factor = card.ease_factor;
    share.interval = card.interval;
    share.card_state = card.card_state;
    // The shared form has no null, so a card without a due date carries an empty text, which
    // invalid_schedule_reason accepts.
    share.due_date = card.due_date.value_or("");
    share.stability = card.stability;
    share.difficulty = card.difficulty;
  } else {
    // The other scheduling fields keep the defaults of ShareCard; only the state is set here.
    share.card_state = "new";
  }
  return share;
}

// Takes the tags by value and moves them in, because the store's card is not the source of them
// here.
ShareCard ShareCard::from_card(const Card& card, bool include_scheduling, std::vector<std::string> tags) {
  ShareCard share = from_card(card, include_scheduling);
  share.tags = std::move(tags);
  return share;
}

// The keys must stay the same as those share_card_from_json asks for, since it refuses a card that
// lacks any of them but the tags.
nlohmann::ordered_json share_card_json(const ShareCard& card) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["card_type"] = card.card_type;
  json["front_content"] = card.front_content;
  json["back_content"] = card.back_content;
  json["ease_factor"] = card.ease_factor;
  json["interval"] = card.interval;
  json["card_state"] = card.card_state;
  json["due_date"] = card.due_date;
  json["stability"] = card.stability;
  json["difficulty"] = card.difficulty;
  // Left out when empty; optional_tags reads the missing key as no tags, so the card survives the
  // round trip unchanged.
  if (!card.tags.empty()) json["tags"] = card.tags;
  return json;
}

std::expected<std::string, std::string> required_string(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::unexpected(missing(key));
  if (!it->is_string()) return std::unexpected(wrong_type(key, "a string"));
  return it->get<std::string>();
}

// Fields are read in the order share_card_json writes them, so with several faults the earliest
// one is reported. Unknown keys are ignored.
std::expected<ShareCard, std::string> share_card_from_json(const nlohmann::json& value) {
  if (!value.is_object()) return std::unexpected(std::string("invalid type: expected a card object"));
  ShareCard card;
  // Both helpers write to the card only after a successful read and otherwise hand the error text
  // on.
  auto take_string = [&](const char* key, std::string& field) -> std::expected<void, std::string> {
    auto text = required_string(value, key);
    if (!text) return std::unexpected(text.error());
    field = std::move(*text);
    return {};
  };
  auto take_number = [&](const char* key, double& field) -> std::expected<void, std::string> {
    auto number = required_number(value, key);
    if (!number) return std::unexpected(number.error());
    field = *number;
    return {};
  };
  if (auto r = take_string("card_type", card.card_type); !r) return std::unexpected(r.error());
  if (auto r = take_string("front_content", card.front_content); !r) return std::unexpected(r.error());
  if (auto r = take_string("back_content", card.back_content); !r) return std::unexpected(r.error());
  if (auto r = take_number("ease_factor", card.ease_factor); !r) return std::unexpected(r.error());
  // Read apart from the other numbers because it must be a whole number within 32 bits: 2147483647
  // passes and 2147483648 does not.
  auto interval = required_i32(value, "interval");
  if (!interval) return std::unexpected(interval.error());
  card.interval = *interval;
  if (auto r = take_string("card_state", card.card_state); !r) return std::unexpected(r.error());
  if (auto r = take_string("due_date", card.due_date); !r) return std::unexpected(r.error());
  if (auto r = take_number("stability", card.stability); !r) return std::unexpected(r.error());
  if (auto r = take_number("difficulty", card.difficulty); !r) return std::unexpected(r.error());
  auto tags = optional_tags(value);
  if (!tags) return std::unexpected(tags.error());
  card.tags = std::move(*tags);
  return card;
}

// One bad card fails the whole list, and the cards read before it are dropped. An empty array is
// valid and gives no cards.
std::expected<std::vector<ShareCard>, std::string> required_cards(const nlohmann::json& object) {
  auto it = object.find("cards");
  if (it == object.end()) return std::unexpected(missing("cards"));
  if (!it->is_array()) return std::unexpected(wrong_type("cards", "a sequence"));
  std::vector<ShareCard> cards;
  cards.reserve(it->size());
  for (const auto& element : *it) {
    auto card = share_card_from_json(element);
    if (!card) return std::unexpected(card.error());
    cards.push_back(std::move(*card));
  }
  return cards;
}

// Returns the JSON key of the first offending field, for use in an error text, or an empty string
// when all are finite. The interval is an integer and needs no test.
std::string first_non_finite_field(const ShareCard& card) {
  if (!std::isfinite(card.ease_factor)) return "ease_factor";
  if (!std::isfinite(card.stability)) return "stability";
  if (!std::isfinite(card.difficulty)) return "difficulty";
  return {};
}

}  // namespace travik::packages
