// An insights core whose answers the test sets. It records every call; the
// labelling steps answer from a script, one entry per step, and a gate can
// hold the next step until released.
#pragma once

#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "app/features/insights/insights_core.h"

namespace travik::features::insights::test {

struct FakeInsightsCore : InsightsCore {
  bool available() const override { return open; }

  CoreResult<std::vector<facade::FfiDeck>> decks(const std::string& user_id) override {
    return record("decks", user_id, decks_answer);
  }
  CoreResult<facade::FfiRetentionForecast> retention_forecast(const std::string& user_id,
                                                              const std::optional<std::string>& deck_id,
                                                              uint32_t horizon_days, int64_t now_unix) override {
    std::lock_guard lock(mutex);
    calls.push_back("forecast");
    users.push_back(user_id);
    forecast_requests.push_back({deck_id, horizon_days, now_unix});
    return forecast;
  }
  CoreResult<facade::FfiKbIndexStatus> kb_index_status(const std::string& user_id) override {
    std::shared_future<void> gate;
    CoreResult<facade::FfiKbIndexStatus> answer;
    {
      std::lock_guard lock(mutex);
      calls.push_back("status");
      users.push_back(user_id);
      answer = status;
      if (!status_gates.empty()) {
        gate = status_gates.front();
        status_gates.pop_front();
      }
    }
    if (gate.valid()) gate.wait();
    return answer;
  }
  // The tiles carry `scope_status` as the scope's status, else `status`.
  CoreResult<facade::FfiTileInsights> tile_insights(const std::string& user_id, const std::optional<std::string>& scope,
                                                    int32_t formula_limit) override {
    std::lock_guard lock(mutex);
    users.push_back(user_id);
    tile_scopes.push_back(scope);
    formula_limits.push_back(formula_limit);
    calls.push_back("tiles");
    if (!topics) return std::unexpected(topics.error());
    if (!types) return std::unexpected(types.error());
    if (!formulas) return std::unexpected(formulas.error());
    if (!status) return std::unexpected(status.error());
    return facade::FfiTileInsights{*topics, *types, *formulas, scope_status.value_or(*status)};
  }
  CoreResult<facade::FfiWeakSpotsReport> weak_spots(const std::string& user_id) override {
    return record("weakSpots", user_id, weak);
  }
  CoreResult<facade::FfiKbIndexStepResult> kb_index_run_step(const std::string& user_id,
                                                             const facade::FfiAiProviderConfig& config) override {
    std::shared_future<void> gate;
    CoreResult<facade::FfiKbIndexStepResult> answer = std::unexpected(std::string("no step scripted"));
    {
      std::lock_guard lock(mutex);
      calls.push_back("step");
      users.push_back(user_id);
      step_providers.push_back(config.provider);
      if (!steps.empty()) {
        answer = steps.front();
        steps.pop_front();
      }
      gate = step_gate;
    }
    if (gate.valid()) gate.wait();
    return answer;
  }

  int count(const std::string& call) {
    std::lock_guard lock(mutex);
    return int(std::count(calls.begin(), calls.end(), call));
  }

  struct ForecastRequest {
    std::optional<std::string> deck_id;
    uint32_t horizon_days = 0;
    int64_t now_unix = 0;
  };

  std::mutex mutex;
  bool open = true;
  std::vector<std::string> calls;
  std::vector<std::string> users;  // whose rows each call asked for
  CoreResult<std::vector<facade::FfiDeck>> decks_answer = std::vector<facade::FfiDeck>{};
  CoreResult<facade::FfiRetentionForecast> forecast = facade::FfiRetentionForecast{};
  std::vector<ForecastRequest> forecast_requests;
  CoreResult<facade::FfiKbIndexStatus> status = facade::FfiKbIndexStatus{};
  std::optional<facade::FfiKbIndexStatus> scope_status;
  CoreResult<std::vector<facade::FfiTopicInsight>> topics = std::vector<facade::FfiTopicInsight>{};
  std::vector<std::optional<std::string>> tile_scopes;
  CoreResult<std::vector<facade::FfiQuestionTypeInsight>> types = std::vector<facade::FfiQuestionTypeInsight>{};
  CoreResult<std::vector<facade::FfiFormulaCard>> formulas = std::vector<facade::FfiFormulaCard>{};
  std::vector<int32_t> formula_limits;
  CoreResult<facade::FfiWeakSpotsReport> weak = facade::FfiWeakSpotsReport{};
  std::deque<CoreResult<facade::FfiKbIndexStepResult>> steps;
  std::vector<std::string> step_providers;
  std::shared_future<void> step_gate;
  std::deque<std::shared_future<void>> status_gates;  // one tile load each

 private:
  template <class T>
  T record(const char* call, const std::string& user_id, const T& answer) {
    std::lock_guard lock(mutex);
    calls.push_back(call);
    users.push_back(user_id);
    return answer;
  }
};

}  // namespace travik::features::insights::test
