/*
 * Turns stored cards, reviews, user stats and note types into the records the facade hands out,
 * and stored text into enums. The conversions keep no state and report no errors: unrecognised
 * text falls back to a default, and missing optional values become an empty string or zero.
 */
#include "core/facade/types.h"

#include <utility>

namespace travik::facade {

FfiCardType card_type_from_text(const std::string& text) {
  if (text == "cloze") return FfiCardType::Cloze;
  if (text == "image_occlusion") return FfiCardType::ImageOcclusion;
  // Matching is exact and case-sensitive, so "Cloze" or an empty string also ends up as Basic.
  return FfiCardType::Basic;
}

FfiCardState card_state_from_text(const std::string& text) {
  if (text == "learning") return FfiCardState::Learning;
  if (text == "review") return FfiCardState::Review;
  if (text == "relearning") return FfiCardState::Relearning;
  // "new" has no test of its own; it lands here with any unknown text.
  return FfiCardState::New;
}

const char* rating_text(FfiRating rating) {
  switch (rating) {
    case FfiRating::Again: return "again";
    case FfiRating::Hard: return "hard";
    case FfiRating::Good: return "good";
    case FfiRating::Easy: return "easy";
  }
  // Reached only by a value outside the four enumerators, such as one cast from an integer.
  return "good";
}

FfiCard to_ffi(Card&& card) {
  FfiCard out;
  out.id = std::move(card.id);
  out.deck_id = std::move(card.deck_id);
  out.front_content = std::move(card.front_content);
  out.back_content = std::move(card.back_content);
  out.card_type = card_type_from_text(card.card_type);
  out.card_state = card_state_from_text(card.card_state);
  out.ease_factor = card.ease_factor;
  out.interval = card.interval;
  // Moving the optional first lets value_or move the string out instead of copying it. Null and
  // empty text look the same afterwards.
  out.due_date = std::move(card.due_date).value_or("");
  out.suspended = card.suspended != 0;
  out.buried = card.buried != 0;
  out.bookmarked = card.bookmarked != 0;
  out.flag = card.flag;
  out.is_leech = card.is_leech != 0;
  out.stability = card.stability;
  out.difficulty = card.difficulty;
  out.lapses = card.lapses;
  out.note_id = std::move(card.note_id).value_or("");
  return out;
}

// The explicit copy leaves the caller's card intact and, being a temporary, selects the moving
// overload; passing card itself would call this function again without end.
FfiCard to_ffi(const Card& card) { return to_ffi(Card(card)); }

FfiReview to_ffi(const Review& review) {
  // A zero ease factor or interval may mean that none was recorded.
  return FfiReview{review.id,
                   review.card_id,
                   review.rating,
                   review.ease_factor_before.value_or(0.0),
                   review.ease_factor_after.value_or(0.0),
                   review.interval_before.value_or(0),
                   review.interval_after.value_or(0),
                   review.duration_ms,
                   review.reviewed_at.value_or("")};
}

FfiUserStats to_ffi(const UserStats& stats) {
  return FfiUserStats{stats.streak, stats.gems, stats.last_review_date.value_or(""), stats.longest_streak};
}

FfiNoteType to_ffi(const NoteType& note_type) {
  return FfiNoteType{note_type.id, note_type.name, note_type.fields, note_type.card_templates, note_type.is_cloze};
}

}  // namespace travik::facade
