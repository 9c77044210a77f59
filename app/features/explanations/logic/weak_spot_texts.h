// The words of the weak-card views: audit and scan summaries, the reason a
// card is weak, a card's detail line, a deck's share of weak cards.
#pragma once

#include <string>
#include <string_view>

namespace travik::explanations {

// "1 weak card out of 40", "0 weak cards out of 40".
std::string weak_summary(long long weak_count, long long total_cards);
// "I checked all <n> card(s) and none of them are failing you. ..."
std::string clean_audit_text(long long total_cards);

struct ReasonBadge {
  std::string label;  // "Keeps failing", "Slipping away", "Needs attention"
  std::string symbol;
  std::string tone;  // "danger", "warning", "accent"
  bool operator==(const ReasonBadge&) const = default;
};
// "lapse_threshold" and "low_retrievability" exactly; anything else needs attention.
ReasonBadge reason_badge(std::string_view reason);

// value x 100, halves away from zero; none for a value that is not finite.
std::string recall_percent_text(double retrievability);
// "4 lapses · 88% recall"; no lapse part below 1, no percentage when the
// recall is not a number.
std::string weak_card_detail(int lapses, double retrievability);
// "Weak card. Capital of Peru. Keeps failing."
std::string weak_card_spoken(std::string_view front_excerpt, std::string_view reason);
// "3/40 weak", and "Biology: 3 of 40 cards weak".
std::string weak_deck_ratio(int weak_count, int total_cards);
std::string weak_deck_spoken(std::string_view deck_name, int weak_count, int total_cards);
// "1 LEECH", "3 LEECHES"; spoken "3 leech cards".
std::string leech_badge(int leech_count);
std::string leech_spoken(int leech_count);
// The weak-spots screen's line: "<n> weak card(s) out of <m> scanned. Tap
// any one and I'll tell you why it keeps failing — and offer a fix.", or
// "I scanned <m> card(s) and none of them are slipping. I'll flag anything
// that starts to." without weak cards.
std::string weak_spots_intro(long long weak_count, long long scanned);

}  // namespace travik::explanations
