/*
 * Builds the finished English strings for weak cards, weak decks and leeches out of counts, reason
 * codes and recall values. The functions share no state and depend only on their arguments. The
 * longer lines are put together from the shorter ones: the detail line takes its percentage from
 * recall_percent_text, and the spoken card line takes its words from reason_badge, so a changed
 * label is also spoken.
 */
#include "weak_spot_texts.h"

#include <cmath>

namespace travik::explanations {
namespace {

// The noun has to form its plural with a plain "s". Only exactly 1 is singular, so 0 gives "0
// cards".
std::string counted(long long count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace

std::string weak_summary(long long weak_count, long long total_cards) {
  return counted(weak_count, "weak card") + " out of " + std::to_string(total_cards);
}

std::string clean_audit_text(long long total_cards) {
  return "I checked all " + counted(total_cards, "card") +
         " and none of them are failing you. Keep reviewing and I'll flag anything that starts to slip.";
}

ReasonBadge reason_badge(std::string_view reason) {
  if (reason == "lapse_threshold") return {"Keeps failing", "arrow.uturn.backward.circle.fill", "danger"};
  if (reason == "low_retrievability") return {"Slipping away", "hourglass", "warning"};
  return {"Needs attention", "exclamationmark.circle.fill", "accent"};
}

std::string recall_percent_text(double retrievability) {
  // This test must stay ahead of the cast, since converting NaN or infinity to an integer is
  // undefined. A finite 0.875 becomes 87.5, rounds to 88 and gives "88%"; nothing clamps the
  // value, so 1.2 gives "120%".
  if (!std::isfinite(retrievability)) return {};
  return std::to_string(static_cast<long long>(std::round(retrievability * 100.0))) + "%";
}

std::string weak_card_detail(int lapses, double retrievability) {
  std::string detail;
  if (lapses >= 1) detail = counted(lapses, "lapse");
  const std::string percent = recall_percent_text(retrievability);
  if (!percent.empty()) {
    // The separator needs a part on both sides: without lapses the line is just "88% recall", and
    // with neither part it stays empty.
    if (!detail.empty()) detail += " · ";
    detail += percent + " recall";
  }
  return detail;
}

std::string weak_card_spoken(std::string_view front_excerpt, std::string_view reason) {
  return "Weak card. " + std::string(front_excerpt) + ". " + reason_badge(reason).label + ".";
}

std::string weak_deck_ratio(int weak_count, int total_cards) {
  return std::to_string(weak_count) + "/" + std::to_string(total_cards) + " weak";
}

std::string weak_deck_spoken(std::string_view deck_name, int weak_count, int total_cards) {
  return std::string(deck_name) + ": " + std::to_string(weak_count) + " of " + std::to_string(total_cards) +
         " cards weak";
}

std::string leech_badge(int leech_count) {
  return std::to_string(leech_count) + (leech_count == 1 ? " LEECH" : " LEECHES");
}

std::string leech_spoken(int leech_count) {
  return std::to_string(leech_count) + (leech_count == 1 ? " leech card" : " leech cards");
}

std::string weak_spots_intro(long long weak_count, long long scanned) {
  if (weak_count == 0) {
    return "I scanned " + counted(scanned, "card") +
           " and none of them are slipping. I'll flag anything that starts to.";
  }
  return counted(weak_count, "weak card") + " out of " + std::to_string(scanned) +
         " scanned. Click any one and I'll tell you why it keeps failing — and offer a fix.";
}

}  // namespace travik::explanations
