// A statistics core whose answers the test sets; it records every read, and
// each gate holds one read of days (the range's or the year's) until
// released. `year_rows`, when set, answers the reads of the 365-day window.
#pragma once

#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/features/insights/stats_core.h"
#include "app/features/insights/stats_loading.h"
#include "app/features/insights/stats_range.h"

namespace travik::features::insights::test {

struct FakeStatsCore : StatsCore {
  bool available() const override { return open; }

  CoreResult<std::vector<facade::FfiReviewStats>> review_stats(const std::string& user,
                                                               const std::optional<std::string>& scope,
                                                               const DayWindow& window) override {
    auto gate = record("history", user, scope, window);
    if (gate.valid()) gate.wait();
    std::lock_guard lock(mutex);
    return days_for(window);
  }
  CoreResult<facade::FfiRangeStatistics> range_statistics(const std::string& user,
                                                          const std::optional<std::string>& scope,
                                                          const DayWindow& window) override {
    auto gate = record("range", user, scope, window);
    if (gate.valid()) gate.wait();
    std::lock_guard lock(mutex);
    auto days = days_for(window);
    if (!days) return std::unexpected(days.error());
    return facade::FfiRangeStatistics{*days, time, ratings};
  }
  CoreResult<facade::FfiUserStats> user_stats(const std::string&) override {
    std::lock_guard lock(mutex);
    calls.push_back("user");
    return user;
  }
  CoreResult<std::vector<facade::FfiCardTime>> card_time_ranking(const std::string&, const std::optional<std::string>&,
                                                                 int32_t limit) override {
    std::lock_guard lock(mutex);
    calls.push_back("ranking");
    ranking_limits.push_back(limit);
    return ranking;
  }
  CoreResult<std::vector<facade::FfiCardStateCount>> card_state_distribution(
      const std::string&, const std::optional<std::string>&) override {
    std::lock_guard lock(mutex);
    calls.push_back("states");
    return states;
  }
  CoreResult<facade::FfiWeakSpotsReport> weak_spots(const std::string&) override {
    std::shared_future<void> gate;
    {
      std::lock_guard lock(mutex);
      ++weak_spot_fetches;
      gate = weak_spot_gate;
    }
    if (gate.valid()) gate.wait();
    std::lock_guard lock(mutex);
    return weak_spot_answer;
  }
  CoreResult<std::string> strip_card_html(const std::string& html) override {
    std::lock_guard lock(mutex);
    stripped.push_back(html);
    if (html.find("unstrippable") != std::string::npos) return std::unexpected(std::string("cannot strip"));
    return "plain:" + html;
  }

  // The 365-day window ending where `window` ends.
  static DayWindow year_window_of(const DayWindow& window) {
    return range_window(kYearDays, parse_day(window.today).value_or(0));
  }

  // Notes a read of days and hands out the next gate, if any.
  std::shared_future<void> record(const char* what, const std::string& user, const std::optional<std::string>& scope,
                                  const DayWindow& window) {
    std::lock_guard lock(mutex);
    calls.push_back(what);
    (std::string_view(what) == "range" ? range_windows : history_windows).push_back(window);
    users.push_back(user);
    scopes.push_back(scope);
    if (gates.empty()) return {};
    auto gate = gates.front();
    gates.erase(gates.begin());
    return gate;
  }

  CoreResult<std::vector<facade::FfiReviewStats>> days_for(const DayWindow& window) const {
    return window == year_window_of(window) && year_rows ? *year_rows : rows;
  }

  std::vector<std::string> calls_made() {
    std::lock_guard lock(mutex);
    return calls;
  }

  std::mutex mutex;
  bool open = true;
  CoreResult<std::vector<facade::FfiReviewStats>> rows = std::vector<facade::FfiReviewStats>{};
  std::optional<CoreResult<std::vector<facade::FfiReviewStats>>> year_rows;
  CoreResult<facade::FfiUserStats> user = facade::FfiUserStats{};
  facade::FfiTimeStats time;
  CoreResult<std::vector<facade::FfiCardTime>> ranking = std::vector<facade::FfiCardTime>{};
  std::vector<facade::FfiRatingCount> ratings;
  CoreResult<std::vector<facade::FfiCardStateCount>> states = std::vector<facade::FfiCardStateCount>{};
  CoreResult<facade::FfiWeakSpotsReport> weak_spot_answer = facade::FfiWeakSpotsReport{};
  std::shared_future<void> weak_spot_gate;
  std::vector<std::shared_future<void>> gates;

  std::vector<std::string> calls;
  std::vector<DayWindow> history_windows;
  std::vector<DayWindow> range_windows;
  std::vector<std::string> users;
  std::vector<std::optional<std::string>> scopes;
  std::vector<int32_t> ranking_limits;
  std::vector<std::string> stripped;
  int weak_spot_fetches = 0;
};

}  // namespace travik::features::insights::test
