// The facade records of card generation from documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace travik::facade {

// How a generation fails whose model answer was no card list, or too long
// to read (within the error's message).
inline constexpr const char* kUnreadableCardAnswer = "the model's answer could not be read as cards";
// The error of an answer longer than ai::kCardAnswerByteLimit (read no further).
inline constexpr const char* kOverlongCardAnswer = "the model's answer was too long to read";

// A drafted card as generation returns it; the same id names it in the inbox.
struct FfiGeneratedCard {
  std::string id;
  std::string front_content;
  std::string back_content;
  std::string card_type;  // as the model wrote it
  bool selected = true;
  std::int64_t est_usd_cents = 0;  // of the answer that produced it; 0 from the cache or the gateway path
  // The cards the answer that produced it held, kept or not (only the first
  // ones of a long answer are kept); 0 on the gateway path.
  std::uint32_t drafted_in_answer = 0;
  // Of that answer: the cards that could not be read (left out), and
  // whether a kept card's text was cut at the field bound.
  std::uint32_t unreadable_in_answer = 0;
  bool fields_cut = false;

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
  // The cards the answers held, kept or not (at least `total`); saturates.
  std::uint32_t drafted = 0;

  bool operator==(const FfiBatchGenResult&) const = default;
};

}  // namespace travik::facade
