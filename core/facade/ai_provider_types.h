// The facade records of provider settings and checks, request routing and
// cost telemetry.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace travik::facade {

// The provider the application chose for one AI call. `provider` is
// compared exactly: "gateway" for the hosted AI gateway, or "openai",
// "anthropic", "gemini", "ollama". An empty `api_key` means no key; `model`
// is not used for the gateway, whose model the router chooses.
// `install_id` is the anonymous installation id the call's cost events carry.
// `renew_api_key`, for the gateway: a new access token when the gateway
// refused `api_key` (the server's clock may run ahead of this computer's),
// or the text of why there is none. It is asked at most once per refused
// request, on the thread of the model request, and may wait for the
// network; without it a refused token fails the call.
struct FfiAiProviderConfig {
  std::string provider;
  std::string base_url;
  std::string api_key;
  std::string model;
  std::string install_id = "unknown";
  std::function<std::expected<std::string, std::string>(const std::string& refused)> renew_api_key = nullptr;
};

struct FfiProviderCheckResult {
  bool ok = false;
  std::uint64_t latency_ms = 0;  // 0 when no check ran
  std::string error;             // empty when ok

  bool operator==(const FfiProviderCheckResult&) const = default;
};

struct FfiProviderStatus {
  bool connected = false;
  std::string provider;             // the configuration's, echoed
  std::vector<std::string> models;  // as listed; empty when not connected or the listing failed
  std::string error_message;        // empty when connected

  bool operator==(const FfiProviderStatus&) const = default;
};

// Where a request should run. route_ai_request produces only UseCache and
// DispatchCloud; the record keeps the on-device and reject cases of its
// published form.
struct FfiUseCache {
  std::string hash;
  bool operator==(const FfiUseCache&) const = default;
};
struct FfiDispatchOnDevice {
  std::string provider;
  std::string model;
  std::uint32_t token_cap = 0;
  bool operator==(const FfiDispatchOnDevice&) const = default;
};
struct FfiDispatchCloud {
  std::string provider;
  std::string model;
  std::uint32_t token_cap = 0;
  bool operator==(const FfiDispatchCloud&) const = default;
};
struct FfiReject {
  std::string reason;
  bool operator==(const FfiReject&) const = default;
};
using FfiRoutingDecision = std::variant<FfiUseCache, FfiDispatchOnDevice, FfiDispatchCloud, FfiReject>;

// One AI call's cost. Events carry an anonymous installation id, never a
// user id; `occurred_at` begins with the calendar day "YYYY-MM-DD".
struct FfiCostEvent {
  std::string id;
  std::string install_id;
  std::string occurred_at;
  std::string provider;
  std::string model;
  std::string route;
  std::uint32_t input_tokens = 0;
  std::uint32_t output_tokens = 0;
  std::int64_t est_usd_cents = 0;
  std::string tier_at_time;  // stored as given, never read by the core
  bool cache_hit = false;
};

struct FfiDailyRollup {
  std::string date;  // "YYYY-MM-DD"; empty when occurred_at is shorter
  std::string route;
  std::string install_id;
  std::uint32_t count = 0;
  std::uint64_t sum_input_tokens = 0;
  std::uint64_t sum_output_tokens = 0;
  std::int64_t sum_est_usd_cents = 0;
  std::vector<std::string> source_event_ids;  // in the order the events were read

  bool operator==(const FfiDailyRollup&) const = default;
};

struct FfiCostSummary {
  std::string install_id;
  std::string period_start;  // "YYYY-MM-01"
  std::string period_end;    // the month's last day
  std::uint64_t total_input_tokens = 0;
  std::uint64_t total_output_tokens = 0;
  std::int64_t total_est_usd_cents = 0;
  std::uint32_t call_count = 0;
  std::uint32_t cache_hit_count = 0;

  bool operator==(const FfiCostSummary&) const = default;
};

}  // namespace travik::facade
