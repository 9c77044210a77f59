// A statistics core whose answers the test sets; it records every read, and
// each gate holds one history read until released. `year_rows`, when set,
// answers the 365-day history read.
#pragma once

#include <future>
#include <mutex>
#include <string>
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
    std::shared_future<void> gate;
    CoreResult<std::vector<facade::FfiReviewStats>> answer;
    {
      std::lock_guard lock(mutex);
      calls.push_back("history");
      history_windows.push_back(window);
      users.push_back(user);
      scopes.push_back(scope);
      answer = window == year_window_of(window) && year_rows ? *year_rows : rows;
      if (!gates.empty()) {
        gate = gates.front();
        gates.erase(gates.begin());
      }
    }
    if (gate.valid()) gate.wait();
    return answer;
  }
  CoreResult<facade::FfiUserStats> user_stats(const std::string&) override {
    std::lock_guard lock(mutex);
    calls.push_back("user");
    return user;
  }
  CoreResult<facade::FfiTimeStats> time_stats(const std::string&, const std::optional<std::string>&,
                                              const DayWindow&) override {
    std::lock_guard lock(mutex);
    calls.push_back("time");
    return time;
  }
  CoreResult<std::vector<facade::FfiCardTime>> card_time_ranking(const std::string&,
                                                                 const std::optional<std::string>&,
                                                                 int32_t limit) override {
    std::lock_guard lock(mutex);
    calls.push_back("ranking");
    ranking_limits.push_back(limit);
    return ranking;
  }
  CoreResult<std::vector<facade::FfiRatingCount>> rating_distribution(const std::string&,
                                                                      const std::optional<std::string>&,
                                                                      const DayWindow& window) override {
    std::lock_guard lock(mutex);
    calls.push_back("ratings");
    rating_windows.push_back(window);
    return ratings;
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

  std::vector<std::string> calls_made() {
    std::lock_guard lock(mutex);
    return calls;
  }

  std::mutex mutex;
  bool open = true;
  CoreResult<std::vector<facade::FfiReviewStats>> rows = std::vector<facade::FfiReviewStats>{};
  std::optional<CoreResult<std::vector<facade::FfiReviewStats>>> year_rows;
  CoreResult<facade::FfiUserStats> user = facade::FfiUserStats{};
  CoreResult<facade::FfiTimeStats> time = facade::FfiTimeStats{};
  CoreResult<std::vector<facade::FfiCardTime>> ranking = std::vector<facade::FfiCardTime>{};
  CoreResult<std::vector<facade::FfiRatingCount>> ratings = std::vector<facade::FfiRatingCount>{};
  CoreResult<std::vector<facade::FfiCardStateCount>> states = std::vector<facade::FfiCardStateCount>{};
  CoreResult<facade::FfiWeakSpotsReport> weak_spot_answer = facade::FfiWeakSpotsReport{};
  std::shared_future<void> weak_spot_gate;
  std::vector<std::shared_future<void>> gates;

  std::vector<std::string> calls;
  std::vector<DayWindow> history_windows;
  std::vector<DayWindow> rating_windows;
  std::vector<std::string> users;
  std::vector<std::optional<std::string>> scopes;
  std::vector<int32_t> ranking_limits;
  std::vector<std::string> stripped;
  int weak_spot_fetches = 0;
};

}  // namespace travik::features::insights::test
