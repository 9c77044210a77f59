/*
 * Collects a card's figures from the card itself, its reviews and the user's preferences, then
 * decides from them whether the card is a candidate. The first function does the database reads
 * and its result is the only input of the second, which can therefore be run on hand-made figures.
 */
#include "core/ai/store/remediation_candidate.h"

#include "core/ai/text_util.h"
#include "core/srs/fsrs.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/repos/review_repo.h"
#include "core/store/types/timestamp.h"

namespace travik::ai {
namespace {

constexpr std::int32_t kLapseThreshold = 3;  // more than this many
constexpr std::uint32_t kMinimumReviews = 3;
constexpr double kDefaultDesiredRetention = 0.9;
constexpr std::int64_t kSecondsPerDay = 86'400;

}  // namespace

Result<RemediationInputs> build_remediation_inputs(store::Connection conn, const Card& card, std::string_view user_id,
                                                   std::int64_t now_unix) {
  RemediationInputs inputs;
  inputs.stability = card.stability;
  inputs.lapses = card.lapses;
  auto reviews = store::ReviewRepo(conn).find_by_card(card.id);
  if (!reviews) return fail(reviews.error());
  inputs.review_count = static_cast<std::uint32_t>(reviews->size());
  auto prefs = store::PrefsRepo(conn).find_by_user(user_id);
  if (!prefs) return fail(prefs.error());
  // The outer result says the query worked; the inner one is empty when the user has no
  // preferences.
  inputs.desired_retention = *prefs ? (*prefs)->desired_retention : kDefaultDesiredRetention;
  inputs.decay = store::PrefsRepo(conn).decay_w20(user_id);
  if (card.last_review) {
    if (auto reviewed = parse_timestamp(trim_unicode_ws(*card.last_review))) {
      const double days = static_cast<double>(now_unix - *reviewed) / static_cast<double>(kSecondsPerDay);
      // A review stamped at or after now_unix leaves elapsed_days empty, which rules out the
      // recall trigger; 129,600 seconds earlier gives 1.5 days.
      if (days > 0.0) inputs.elapsed_days = days;
    }
  }
  return inputs;
}

std::optional<std::string_view> remediation_trigger(const RemediationInputs& inputs) {
  // Tested first, so 4 lapses suffice even without reviews or a readable last review; 3 do not.
  if (inputs.lapses > kLapseThreshold) return kLapseThresholdReason;
  if (inputs.review_count < kMinimumReviews) return std::nullopt;
  // Written as a negated range so that NaN is turned away too.
  if (!(inputs.desired_retention > 0.0 && inputs.desired_retention < 1.0)) return std::nullopt;
  if (!inputs.elapsed_days) return std::nullopt;
  const double recall = srs::retrievability(*inputs.elapsed_days, inputs.stability, inputs.decay);
  if (recall < inputs.desired_retention) return kLowRetrievabilityReason;
  return std::nullopt;
}

}  // namespace travik::ai
