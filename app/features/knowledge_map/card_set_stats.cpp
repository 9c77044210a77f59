/*
 * Summarises a set of cards in one pass as mean recall, mastery, mean difficulty and a weak count.
 * For recall, scheduled_recall works out the time since the last review from the due date, and
 * recall_at applies the forgetting curve with the caller's decay.
 */
#include "card_set_stats.h"

#include <cmath>

#include "core/store/types/calendar.h"

namespace travik::features::knowledge_map {
namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr int kLapsesForWeak = 4;

double scheduled_recall(const facade::FfiCard& card, int64_t now_unix, double decay) {
  const auto due = due_day_start(card.due_date);
  if (!due) return 1.0;
  // The due day lies one interval after the last review, so an interval of 10 due in 3 days means
  // 7 days elapsed.
  const double elapsed = card.interval + static_cast<double>(now_unix - *due) / kSecondsPerDay;
  // Written as negations so that NaN is caught too, along with a zero stability that would be a
  // divisor.
  if (!(elapsed > 0.0) || !(card.stability > 0.0)) return 1.0;
  return recall_at(elapsed, card.stability, decay);
}

}  // namespace

double decay_from_weights(const std::vector<double>& weights) {
  if (weights.size() == 19) return 0.5;
  // Exactly 20 weights also end here, so index 20 is read only when it exists.
  if (weights.size() < 21) return kDefaultDecay;
  return weights[20] > 0.0 ? weights[20] : kDefaultDecay;
}

std::optional<int64_t> due_day_start(std::string_view due_date) {
  if (due_date.size() < 10) return std::nullopt;
  const auto day = parse_date(due_date.substr(0, 10));
  if (!day) return std::nullopt;
  return days_from_civil(*day) * static_cast<int64_t>(kSecondsPerDay);
}

double recall_at(double elapsed_days, double stability, double decay) {
  // ln(1/0.9): factor = e^(ln(1/0.9) / decay) - 1 = 0.9^(-1/decay) - 1.
  const double factor = std::exp(0.10536051565782628 / decay) - 1.0;
  // When elapsed equals stability the base is 0.9^(-1/decay), so the result is 0.9 whatever the
  // decay.
  return std::pow(1.0 + factor * elapsed_days / stability, -decay);
}

CardSetStats card_set_stats(const std::vector<facade::FfiCard>& cards, int64_t now_unix, double decay) {
  CardSetStats stats;
  double recall_sum = 0.0;
  int64_t scheduled = 0;
  int64_t started = 0;
  int64_t graduated = 0;
  double difficulty_sum = 0.0;
  for (const auto& card : cards) {
    if (card.interval > 0) {
      recall_sum += scheduled_recall(card, now_unix, decay);
      ++scheduled;
    }
    // Suspended and buried cards are left out of mastery only; they still count towards recall,
    // difficulty and weak cards.
    if (!card.suspended && !card.buried && card.card_state != facade::FfiCardState::New) {
      ++started;
      if (card.card_state == facade::FfiCardState::Review) ++graduated;
    }
    difficulty_sum += card.difficulty;
    if (card.is_leech || card.lapses >= kLapsesForWeak) ++stats.weak_count;
  }
  stats.count = static_cast<int64_t>(cards.size());
  // Each mean has its own divisor, and one with nothing to divide by keeps its CardSetStats
  // default.
  if (scheduled > 0) stats.recall = recall_sum / scheduled;
  if (started > 0) stats.mastery = static_cast<double>(graduated) / started;
  if (!cards.empty()) stats.avg_difficulty = difficulty_sum / stats.count;
  return stats;
}

}  // namespace travik::features::knowledge_map
