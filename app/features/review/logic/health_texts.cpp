/*
 * Formats hit points, combo, drain rate and accuracy as short texts, and joins the first three
 * into one summary line.
 */
#include "review/logic/health_texts.h"

#include <cmath>
#include <cstdio>

namespace travik::review {

namespace {
constexpr int kComboShown = 2;  // the badge and the combo words start at 2
}

HealthTier health_tier(double hp) {
  // The value is compared before truncation: 60.5 is Healthy yet reads "60 HP", while exactly 60
  // is Low.
  if (hp > 60) return HealthTier::Healthy;
  if (hp > 30) return HealthTier::Low;
  return HealthTier::Critical;
}

std::string health_status_word(HealthTier tier) {
  switch (tier) {
    case HealthTier::Healthy: return "";
    case HealthTier::Low: return "LOW";
    case HealthTier::Critical: return "CRITICAL";
  }
  return "";
}

std::string health_points_text(double hp) { return std::to_string(static_cast<long long>(std::trunc(hp))) + " HP"; }

std::string drain_rate_text(double per_second) {
  char text[32];
  // At most 32 bytes are written, ending included; a longer number is cut.
  std::snprintf(text, sizeof text, "%.1f", per_second);
  return text;
}

std::string combo_badge_text(int combo, bool fever) {
  return std::string(fever ? "FEVER \u00D7" : "\u00D7") + std::to_string(combo);
}

std::string health_summary(double hp, int combo, bool fever, double per_second) {
  // With hp 25.9, combo 3, fever and a rate of 1.5: "25 HP, CRITICAL, fever combo 3, draining 1.5
  // per second".
  std::string summary = health_points_text(hp);
  const HealthTier tier = health_tier(hp);
  // The healthy word is empty and would leave a stray comma.
  if (tier != HealthTier::Healthy) summary += ", " + health_status_word(tier);
  if (combo >= kComboShown) {
    summary += std::string(fever ? ", fever combo " : ", combo ") + std::to_string(combo);
  }
  return summary + ", draining " + drain_rate_text(per_second) + " per second";
}

std::string accuracy_text(double percent) { return std::to_string(static_cast<long long>(std::trunc(percent))) + "%"; }

}  // namespace travik::review
