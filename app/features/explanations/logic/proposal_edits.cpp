/*
 * Compares and updates the learner's copy of the proposed cards without changing the caller's
 * list: an edit returns a new list.
 */
#include "proposal_edits.h"

namespace travik::explanations {
namespace {

std::string trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\v\f\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

}  // namespace

bool has_edits(const std::vector<ProposedCardText>& edited, const std::vector<ProposedCardText>& proposed) {
  // Must come first, as the loop indexes both lists by the length of one. Card type and kind are
  // not compared.
  if (edited.size() != proposed.size()) return true;
  for (std::size_t i = 0; i < edited.size(); ++i) {
    if (edited[i].front != proposed[i].front || edited[i].back != proposed[i].back) return true;
  }
  return false;
}

bool can_save_edit(std::string_view front) { return !trimmed(front).empty(); }

std::vector<ProposedCardText> with_saved_edit(std::vector<ProposedCardText> cards, std::size_t index,
                                              std::string_view front, std::string_view back) {
  // A blank front is not refused here; can_save_edit is the check to make beforehand.
  if (index >= cards.size()) return cards;
  cards[index].front = trimmed(front);
  cards[index].back = trimmed(back);
  return cards;
}

}  // namespace travik::explanations
