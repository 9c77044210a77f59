/*
 * Collects the forecast's inputs one after another and hands them to srs::compute_forecast. Card
 * rows are reduced to stability and days since review, then come the recall threshold, the goal
 * when a deck is given, and the decay. Elapsed days and days to the goal are both measured from
 * the same now_unix. The first failed Result ends the build with its error, while a deck without a
 * complete goal just leaves the goal empty.
 */
#include "core/store/services/forecast_service.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/services/desired_retention.h"
#include "core/store/services/elapsed_days.h"
#include "core/store/types/calendar.h"
#include "core/store/types/timestamp.h"

namespace travik::store {

namespace {

Result<std::vector<srs::ForecastCard>> forecast_cards(Connection conn, std::string_view user_id,
                                                      const std::optional<std::string>& deck_id, int64_t now_unix) {
  auto rows = CardRepo(conn).find_for_forecast(user_id, deck_id);
  if (!rows) return fail(rows.error());
  std::vector<srs::ForecastCard> cards;
  cards.reserve(rows->size());
  for (ForecastCardRow& row : *rows) {
    cards.push_back(srs::ForecastCard{
        .id = std::move(row.id),
        .stability = row.stability,
        .elapsed_days = elapsed_days(row.last_review, now_unix),
    });
  }
  return cards;
}

// The deck's goal, when the deck exists and has both a date and a retention.
Result<std::optional<srs::ForecastGoal>> deck_goal(Connection conn, const std::string& deck_id, int64_t now_unix) {
  auto goal = DeckRepo(conn).get_deck_goal(deck_id);
  if (!goal) return fail(goal.error());
  // A date without a retention, or the reverse, counts as no goal; this check also makes the
  // dereferences below valid.
  if (!*goal || !(*goal)->target_date || !(*goal)->target_retention) return std::optional<srs::ForecastGoal>{};
  const DeckGoal& stored = **goal;
  return std::optional<srs::ForecastGoal>(srs::ForecastGoal{
      .target_date = *stored.target_date,
      .target_retention = *stored.target_retention,
      .days_until_target = days_until_target(*stored.target_date, now_unix),
  });
}

}  // namespace

// Noon on the day before the target leaves 43200 seconds, or 0.5 days, which rounds up to 1; once
// the target day has begun the result is 0. An unreadable date takes now_unix as its target, so
// the difference is 0.
uint32_t days_until_target(std::string_view target_date, int64_t now_unix) {
  auto date = parse_date(target_date);
  int64_t target = date ? to_unix_seconds(CivilDateTime{*date}) : now_unix;
  double days = std::ceil(static_cast<double>(target - now_unix) / kSecondsPerDay);
  // Clamped while still a double, because converting a negative or too large value to uint32_t
  // would be undefined.
  return static_cast<uint32_t>(std::clamp(days, 0.0, static_cast<double>(std::numeric_limits<uint32_t>::max())));
}

Result<srs::RetentionForecast> ForecastService::build_forecast(std::string_view user_id,
                                                               const std::optional<std::string>& deck_id,
                                                               uint32_t horizon_days, int64_t now_unix) const {
  auto cards = forecast_cards(conn_, user_id, deck_id, now_unix);
  if (!cards) return fail(cards.error());
  auto threshold = desired_retention(conn_, user_id);
  if (!threshold) return fail(threshold.error());
  std::optional<srs::ForecastGoal> goal;
  if (deck_id) {
    auto found = deck_goal(conn_, *deck_id, now_unix);
    if (!found) return fail(found.error());
    goal = std::move(*found);
  }
  double decay = PrefsRepo(conn_).decay_w20(user_id);
  return srs::compute_forecast(*cards, horizon_days, goal, *threshold, decay);
}

}  // namespace travik::store
