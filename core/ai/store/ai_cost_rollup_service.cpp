/*
 * Folds pending cost events into totals per day, route and installation. A map on those three
 * values finds each event's group and also sets the order of the result. The limit counts events
 * and not rollups, so one day's group can be spread over several calls when the caller flushes in
 * between.
 */
#include "core/ai/store/ai_cost_rollup_service.h"

#include <map>
#include <string_view>
#include <tuple>

#include "core/ai/store/ai_cost_repo.h"

namespace travik::ai {

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first ten bytes, when they end on a character boundary.
std::string day_of(std::string_view occurred_at) {
  if (occurred_at.size() < 10) return {};
  // If byte 10 continues a character, cutting before it would split that character, so the day is
  // left empty; such events still form a group.
  if (occurred_at.size() > 10 && is_continuation_byte(occurred_at[10])) return {};
  return std::string(occurred_at.substr(0, 10));
}

}  // namespace

Result<std::vector<DailyRollup>> AiCostRollupService::aggregate_pending(std::uint32_t limit) const {
  auto events = AiCostRepo(conn_).get_pending_events(limit);
  if (!events) return fail(events.error());
  // std::string compares as unsigned bytes, a prefix first.
  std::map<std::tuple<std::string, std::string, std::string>, DailyRollup> groups;
  for (const CostEvent& event : *events) {
    auto key = std::make_tuple(day_of(event.occurred_at), event.route, event.install_id);
    // The first event of a key creates a rollup with zero sums, and only then are the key fields
    // filled in.
    auto [it, inserted] = groups.try_emplace(key);
    DailyRollup& rollup = it->second;
    if (inserted) {
      rollup.date = std::get<0>(key);
      rollup.route = event.route;
      rollup.install_id = event.install_id;
    }
    rollup.count += 1;
    rollup.sum_input_tokens += static_cast<std::uint64_t>(event.input_tokens);
    rollup.sum_output_tokens += static_cast<std::uint64_t>(event.output_tokens);
    // Added as unsigned because signed overflow is undefined in C++, while unsigned addition
    // wraps.
    rollup.sum_est_usd_cents = static_cast<std::int64_t>(static_cast<std::uint64_t>(rollup.sum_est_usd_cents) +
                                                         static_cast<std::uint64_t>(event.est_usd_cents));
    rollup.source_event_ids.push_back(event.id);
  }
  std::vector<DailyRollup> rollups;
  rollups.reserve(groups.size());
  for (auto& [key, rollup] : groups) rollups.push_back(std::move(rollup));
  return rollups;
}

}  // namespace travik::ai
