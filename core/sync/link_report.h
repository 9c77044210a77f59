// The rows one relink moved, per table.
#pragma once

#include <cstddef>

namespace travik::sync {

struct LinkReport {
  std::size_t decks = 0;
  std::size_t note_types = 0;
  std::size_t reviews = 0;
  std::size_t tags = 0;
  std::size_t user_stats = 0;
  std::size_t user_items = 0;
  std::size_t user_preferences = 0;
  std::size_t ai_documents = 0;
  std::size_t ai_pending_cards = 0;
  std::size_t ai_chats = 0;
  // Rows that follow the user along without being the user's data proper;
  // they are not part of total().
  std::size_t remediation_proposals = 0;
  std::size_t card_index = 0;
  std::size_t sync_tombstones = 0;
  std::size_t deleted_card_reviews = 0;

  // The user's data moved: the first ten counts.
  std::size_t total() const {
    return decks + note_types + reviews + tags + user_stats + user_items + user_preferences + ai_documents +
           ai_pending_cards + ai_chats;
  }

  bool operator==(const LinkReport&) const = default;
};

}  // namespace travik::sync
