// The plain records the facade hands the application. Absent values become
// empty texts or zeros, integer switches become booleans, and stored card
// type and state texts become enumerations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/gamification_types.h"

#include "core/store/types/card.h"
#include "core/store/types/review.h"
#include "core/store/types/user_stats.h"
#include "core/store/types/note.h"

namespace travik::facade {

enum class FfiCardType { Basic, Cloze, ImageOcclusion };
enum class FfiCardState { New, Learning, Review, Relearning };
enum class FfiRating { Again, Hard, Good, Easy };

// "cloze" and "image_occlusion" name their types; any other text is basic.
FfiCardType card_type_from_text(const std::string& text);
// Exact, case-sensitive: anything but the three non-new states is new.
FfiCardState card_state_from_text(const std::string& text);
const char* rating_text(FfiRating rating);

struct FfiCard {
  std::string id;
  std::string deck_id;
  std::string front_content;
  std::string back_content;
  FfiCardType card_type = FfiCardType::Basic;
  FfiCardState card_state = FfiCardState::New;
  double ease_factor = 0.0;
  int32_t interval = 0;
  std::string due_date;
  bool suspended = false;
  bool buried = false;
  bool bookmarked = false;
  int32_t flag = 0;
  bool is_leech = false;
  double stability = 0.0;
  double difficulty = 0.0;
  int32_t lapses = 0;
  std::string note_id;

  bool operator==(const FfiCard&) const = default;
};

struct FfiReview {
  std::string id;
  std::string card_id;
  std::string rating;
  double ease_before = 0.0;
  double ease_after = 0.0;
  int32_t interval_before = 0;
  int32_t interval_after = 0;
  int32_t duration_ms = 0;
  std::string reviewed_at;

  bool operator==(const FfiReview&) const = default;
};

struct FfiUserStats {
  int32_t streak = 0;
  int32_t gems = 0;
  std::string last_review_date;
  int32_t longest_streak = 0;

  bool operator==(const FfiUserStats&) const = default;
};

struct FfiNoteType {
  std::string id;
  std::string name;
  std::string fields_json;
  std::string templates_json;
  bool is_cloze = false;  // makes cloze cards; never read from the name

  bool operator==(const FfiNoteType&) const = default;
};

struct FfiReviewResult {
  std::string card_id;
  FfiCardState new_state = FfiCardState::New;
  int32_t new_interval = 0;
  double new_ease_factor = 0.0;
  std::string new_due_date;
  double new_stability = 0.0;
  double new_difficulty = 0.0;
  // The streak update of the day this answer studied, when it was that
  // day's first stored answer; none for every later answer of the day.
  std::optional<FfiStreakResult> day_credit;

  bool operator==(const FfiReviewResult&) const = default;
};

// The ten study settings the application shows and edits.
struct FfiUserPreferences {
  int32_t new_cards_per_day = 0;
  int32_t max_reviews_per_day = 0;
  std::string learning_steps;
  std::string relearning_steps;
  int32_t graduating_interval = 0;
  int32_t easy_interval = 0;
  double desired_retention = 0.0;
  int32_t max_interval = 0;
  int32_t leech_threshold = 0;
  bool show_timer = false;

  bool operator==(const FfiUserPreferences&) const = default;
};

FfiCard to_ffi(const Card& card);
// The same, taking over the card's texts instead of copying them.
FfiCard to_ffi(Card&& card);
FfiReview to_ffi(const Review& review);
FfiUserStats to_ffi(const UserStats& stats);
FfiNoteType to_ffi(const NoteType& note_type);

}  // namespace travik::facade
