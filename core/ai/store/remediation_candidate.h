// Which cards are sent for remediation: cards with more than 3 lapses, and
// cards with at least 3 reviews whose predicted recall has fallen below the
// learner's desired retention.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/store/sqlite.h"
#include "core/store/types/card.h"

namespace travik::ai {

inline constexpr std::string_view kLapseThresholdReason = "lapse_threshold";
inline constexpr std::string_view kLowRetrievabilityReason = "low_retrievability";

struct RemediationInputs {
  std::optional<double> elapsed_days;  // since the last review; only when readable and in the past
  double stability = 0.0;
  double desired_retention = 0.9;  // the user's preference; 0.9 without one
  double decay = 0.0;              // the user's w20
  std::int32_t lapses = 0;
  std::uint32_t review_count = 0;
};

// `card` must be the user's; `now_unix` is the current time.
Result<RemediationInputs> build_remediation_inputs(store::Connection conn, const Card& card, std::string_view user_id,
                                                   std::int64_t now_unix);

// The reason the card is a candidate, or none when it is not one.
std::optional<std::string_view> remediation_trigger(const RemediationInputs& inputs);

}  // namespace travik::ai
