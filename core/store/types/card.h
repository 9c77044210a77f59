// A card row: its content and its scheduling state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace travik {

// Field order is the order of the store's card column list.
struct Card {
  std::string id;
  std::string deck_id;
  std::string front_content;
  std::string back_content;
  std::string card_type;  // "basic", "cloze" or "image_occlusion"
  double ease_factor = 2.5;
  int32_t interval = 0;  // days
  int32_t repetitions = 0;
  std::optional<std::string> due_date;  // "YYYY-MM-DD"
  std::optional<std::string> note_id;
  int32_t template_index = 0;
  std::string card_state;  // "new", "learning", "review" or "relearning"
  int32_t learning_step = 0;
  std::optional<std::string> due_timestamp;
  double stability = 0.0;
  double difficulty = 0.0;
  std::optional<std::string> last_review;
  int32_t lapses = 0;
  int32_t suspended = 0;
  int32_t is_leech = 0;
  int32_t flag = 0;
  int32_t buried = 0;
  int32_t bookmarked = 0;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;

  bool operator==(const Card&) const = default;
};

}  // namespace travik
