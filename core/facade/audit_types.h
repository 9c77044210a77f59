// The facade records of deck audits and the library's weak spots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace travik::facade {

struct FfiAuditCandidate {
  std::string card_id;
  std::string deck_id;
  std::string front_excerpt;  // plain text, at most 120 characters ("…" when cut)
  std::string reason;         // "lapse_threshold" or "low_retrievability"
  std::int32_t lapses = 0;
  double retrievability = 1.0;

  bool operator==(const FfiAuditCandidate&) const = default;
};

struct FfiDeckAuditReport {
  std::vector<FfiAuditCandidate> candidates;  // in the deck's card order
  std::uint32_t weak_count = 0;
  std::uint32_t total_cards = 0;

  bool operator==(const FfiDeckAuditReport&) const = default;
};

struct FfiDeckWeakness {
  std::string deck_id;
  std::string deck_name;
  std::int32_t weak_count = 0;
  std::int32_t total_cards = 0;

  bool operator==(const FfiDeckWeakness&) const = default;
};

struct FfiWeakSpotsReport {
  std::vector<FfiAuditCandidate> weak_cards;  // at most 20, lowest recall first
  std::vector<FfiDeckWeakness> weak_decks;    // at most 8, highest weak share first
  std::int32_t leech_count = 0;
  std::int32_t total_cards_scanned = 0;

  bool operator==(const FfiWeakSpotsReport&) const = default;
};

}  // namespace travik::facade
