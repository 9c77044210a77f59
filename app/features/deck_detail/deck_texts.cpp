/*
 * Builds the deck screen's English wording and colour names from plain numbers, keeping no state.
 */
#include "deck_texts.h"

#include <cmath>

namespace travik::features::deck_detail {
namespace {

// Only exactly 1 takes the singular, so 0 reads "0 cards".
std::string counted(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

DeckDeletionTexts deck_deletion_texts(const std::string& deck_name, std::int64_t cards, std::int64_t sub_decks) {
  const std::string reference = deck_name.empty() ? "this deck" : "\"" + deck_name + "\"";
  DeckDeletionTexts texts;
  texts.title = "Delete " + reference + " and its " + counted(cards, "card", "cards") + "?";
  texts.message = sub_decks < 1 ? "Review history for these cards will be lost. This cannot be undone."
                                : "This will also delete " + counted(sub_decks, "sub-deck", "sub-decks") +
                                      " and all review history. This cannot be undone.";
  // An empty deck gets a button without a count, since "Delete 0 cards" would hide that the deck
  // itself goes.
  texts.confirm = cards == 0 ? "Delete deck" : "Delete " + counted(cards, "card", "cards");
  texts.cancel = "Keep deck";
  return texts;
}

std::optional<std::string> tutor_focus_summary(const StruggleProfile& profile) {
  // Both groups count as re-learning: 2 and 1 with 4 consolidating give "3 cards need re-learning
  // · 4 still consolidating".
  const std::int64_t relearn = profile.remediation_count + profile.struggling_count;
  std::string text;
  if (relearn > 0) text = counted(relearn, "card needs", "cards need") + " re-learning";
  if (profile.consolidating_count > 0) {
    if (!text.empty()) text += " \u00b7 ";
    text += std::to_string(profile.consolidating_count) + " still consolidating";
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::string mastery_color_role(double mastery_pct) {
  // Checked from the highest bound down, each inclusive: 80 is emerald, 79.9 blue. NaN fails every
  // comparison and falls through to the last colour.
  if (mastery_pct >= 80) return "emerald";
  if (mastery_pct >= 50) return "blue";
  if (mastery_pct >= 20) return "gold";
  return "textTertiary";
}

std::string mastery_text(double mastery_pct) {
  // Truncating shows 79.9 as "79%", in line with its blue colour. Non-finite values become 0
  // because converting them to an integer is undefined.
  const double whole = std::isfinite(mastery_pct) ? std::trunc(mastery_pct) : 0.0;
  return std::to_string(static_cast<long long>(whole)) + "%";
}

}  // namespace travik::features::deck_detail
