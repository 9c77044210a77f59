/*
 * Finds the cards to show beside a given card by comparing note tags within its deck. It loads the
 * card's tags, then the deck, then each neighbour's tags, and a failure in any of these queries
 * ends the call with that error.
 */
#include "core/ai/store/kg_siblings.h"

#include <algorithm>
#include <unordered_set>

#include "core/store/repos/card_repo.h"
#include "core/store/repos/tag_repo.h"

namespace travik::ai {
namespace {

Result<std::vector<std::string>> note_tag_names(store::Connection conn, const std::optional<std::string>& note_id) {
  std::vector<std::string> names;
  // Having no note is a normal case that gives no tags, not an error.
  if (!note_id) return names;
  auto tags = store::TagRepo(conn).find_tags_for_note(*note_id);
  if (!tags) return fail(tags.error());
  for (auto& tag : *tags) names.push_back(std::move(tag.name));
  return names;
}

}  // namespace

Result<ThemeSiblings> kb_theme_grouped_siblings(store::Connection conn, const Card& card) {
  auto tags = note_tag_names(conn, card.note_id);
  if (!tags) return fail(tags.error());
  auto deck_cards = store::CardRepo(conn).find_by_deck(card.deck_id);
  if (!deck_cards) return fail(deck_cards.error());
  std::vector<Card> others;
  for (auto& other : *deck_cards) {
    if (other.id != card.id) others.push_back(std::move(other));
  }
  ThemeSiblings result;
  result.theme_tags = std::move(*tags);
  // Without tags there is nothing to compare, so the tag query per neighbour is skipped.
  if (result.theme_tags.empty()) {
    result.siblings = std::move(others);
    return result;
  }
  const std::unordered_set<std::string> theme(result.theme_tags.begin(), result.theme_tags.end());
  std::vector<Card> sharing;
  for (const Card& other : others) {
    if (!other.note_id) continue;
    auto names = note_tag_names(conn, other.note_id);
    if (!names) return fail(names.error());
    if (std::any_of(names->begin(), names->end(), [&](const auto& name) { return theme.contains(name); })) {
      // Copied, not moved, because others must still be whole if it is needed as the fallback
      // below.
      sharing.push_back(other);
    }
  }
  result.siblings = sharing.empty() ? std::move(others) : std::move(sharing);
  return result;
}

}  // namespace travik::ai
