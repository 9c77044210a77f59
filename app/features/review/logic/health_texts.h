#pragma once

#include <string>

namespace travik::review {

// How the health bar reads a health value: above 60 healthy, above 30 low,
// otherwise critical (raw values, 0 to 100).
enum class HealthTier { Healthy, Low, Critical };
HealthTier health_tier(double hp);

// "", "LOW" or "CRITICAL".
std::string health_status_word(HealthTier tier);

// "<n> HP" with the health truncated to a whole number.
std::string health_points_text(double hp);

// The drain rate with one decimal, as in "1.5".
std::string drain_rate_text(double per_second);

// The combo badge: "FEVER ×<n>" in fever, else "×<n>".
std::string combo_badge_text(int combo, bool fever);

// The health bar's spoken summary, e.g.
// "25 HP, CRITICAL, fever combo 6, draining 1.5 per second".
std::string health_summary(double hp, int combo, bool fever, double per_second);

// An accuracy percentage truncated to a whole number: 99.9 reads "99%".
std::string accuracy_text(double percent);

}  // namespace travik::review
