// The learner's working copy of a proposal's cards: saving an editor's
// texts and telling whether the copy differs from what was proposed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace travik::explanations {

struct ProposedCardText {
  std::string front;
  std::string back;
  std::string card_type;
  std::string kind;  // "new" or "rewriteOf"; never edited
  bool operator==(const ProposedCardText&) const = default;
};

// Differs in length, or at some position in front or back (exact text).
bool has_edits(const std::vector<ProposedCardText>& edited, const std::vector<ProposedCardText>& proposed);
// "Done" saves only a front that is not blank once trimmed.
bool can_save_edit(std::string_view front);
// Entry `index` with the trimmed texts and its own type and kind; the list
// unchanged for an index out of range.
std::vector<ProposedCardText> with_saved_edit(std::vector<ProposedCardText> cards, std::size_t index,
                                              std::string_view front, std::string_view back);

}  // namespace travik::explanations
