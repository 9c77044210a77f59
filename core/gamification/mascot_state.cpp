// The mascot's mood and line, chosen from the learner's recent study.
#include <algorithm>

#include "core/gamification/day_text.h"
#include "core/gamification/gamification_service.h"
#include "core/gamification/item_repo.h"
#include "core/gamification/mascot_dialogue.h"
#include "core/gamification/mascot_facts_repo.h"
#include "core/gamification/mascot_mood.h"
#include "core/gamification/shop_catalog.h"
#include "core/gamification/standing_streak.h"
#include "core/gamification/stats_repo.h"

namespace travik::gamification {

namespace {

// Today minus the last day; 0 when either text is not a day.
int32_t days_since(const std::optional<std::string>& last_day, std::string_view today) {
  if (!last_day || *last_day == today) return 0;
  auto last = parse_date(*last_day);
  auto now = parse_date(today);
  if (!last || !now) return 0;
  return static_cast<int32_t>(days_between(*last, *now));
}

// The run of "hard" and "again" at the newest end.
int32_t hard_run(const std::vector<std::string>& newest_first) {
  auto end = std::ranges::find_if(newest_first,
                                  [](const std::string& rating) { return rating != "hard" && rating != "again"; });
  return static_cast<int32_t>(end - newest_first.begin());
}

}  // namespace

Result<MascotState> GamificationService::compute_mascot_state_v2(std::string_view user_id, int32_t hour,
                                                                 std::string_view today, const CivilDate& utc_today,
                                                                 std::string_view current_surface) const {
  // The streak every screen shows: a lapsed one reads 0 here too.
  auto found = StatsRepo(conn_).find_by_user(user_id);
  if (!found) return fail(found.error());
  UserStats stats = found->value_or(zero_stats(user_id));
  const std::optional<CivilDate> day = parse_date(today);
  if (day) {
    auto standing = read_standing_stats(conn_, user_id, *day);
    if (!standing) return fail(standing.error());
    stats = std::move(*standing);
  }

  MascotState state;
  // Today's study from the same facts as the streak: after the clock was
  // set back past a studied day, that day still counts, so nothing is at
  // risk.
  state.completed_today =
      day ? day_already_studied(stats, *day) : stats.last_review_date && *stats.last_review_date == today;
  state.days_since_review = days_since(stats.last_review_date, today);
  state.is_first_ever_review = !stats.last_review_date;

  auto freezes = ItemRepo(conn_).find_by_user_and_name(user_id, kStreakFreeze);
  if (!freezes) return fail(freezes.error());
  state.has_streak_freeze = *freezes && (*freezes)->quantity > 0;

  MascotFactsRepo facts(conn_);
  auto name = facts.display_name(user_id);
  if (!name) return fail(name.error());
  state.name_token = std::move(*name);
  auto deck = facts.last_reviewed_deck_name(user_id);
  if (!deck) return fail(deck.error());
  state.deck_token = std::move(*deck);

  state.streak_at_risk = stats.streak > 0 && !state.completed_today;

  auto ratings = facts.ten_newest_ratings(user_id);
  if (!ratings) return fail(ratings.error());
  state.hard_streak_count = hard_run(*ratings);
  // reviewed_at is UTC, so the lapses are counted over the UTC day.
  auto lapses = facts.lapses_on(user_id, format_date(utc_today));
  if (!lapses) return fail(lapses.error());
  state.lapses_today = *lapses;
  state.longest_streak = stats.longest_streak;

  const MoodChoice choice = choose_mood(
      MoodFacts{
          .has_last_day = stats.last_review_date.has_value(),
          .completed_today = state.completed_today,
          .days_since_review = state.days_since_review,
          .streak = stats.streak,
          .has_last_deck = !state.deck_token.empty(),
      },
      hour, current_surface);
  state.mood = std::string(choice.mood);

  const DialogueTokens tokens{
      .days_since = stats.last_review_date ? std::optional<int32_t>(state.days_since_review) : std::nullopt,
      .name = state.name_token,
      .deck = state.deck_token,
      .part_of_day = std::string(part_of_day(hour)),
      .streak = stats.streak,
  };
  state.dialogue = resolve(select_dialogue(choice.context, stats.streak), tokens);
  return state;
}

}  // namespace travik::gamification
