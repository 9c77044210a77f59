// The facade records of card generation from documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace travik::facade {

// A drafted card as generation returns it; the same id names it in the inbox.
struct FfiGeneratedCard {
  std::string id;
  std::string front_content;
  std::string back_content;
  std::string card_type;  // as the model wrote it
  bool selected = true;
  std::int64_t est_usd_cents = 0;  // of the answer that produced it; 0 from the cache or the gateway path

  bool operator==(const FfiGeneratedCard&) const = default;
};

struct FfiSourceGenOutcome {
  std::string source_label;  // the document id as passed
  std::uint32_t count = 0;

  bool operator==(const FfiSourceGenOutcome&) const = default;
};

struct FfiBatchGenResult {
  std::vector<FfiSourceGenOutcome> per_source;
  std::uint32_t total = 0;  // saturates at the largest value

  bool operator==(const FfiBatchGenResult&) const = default;
};

}  // namespace travik::facade
