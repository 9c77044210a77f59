#include "core/srs/fsrs.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

#include "core/srs/number_array.h"
#include "core/store/types/bounded_json.h"

namespace travik::srs {

namespace {

// The full JSON reader, for text the quick reader declines: it decides
// and describes the fault.
Result<std::vector<double>> read_number_array_as_json(std::string_view text) {
  auto parsed = parse_bounded_json(text);
  if (!parsed) {
    return fail(TravikError::serialization(fmt::format("Failed to parse FSRS parameters: {}", parsed.error())));
  }
  const nlohmann::json& document = *parsed;
  if (!document.is_array()) {
    return fail(TravikError::serialization(
        fmt::format("Failed to parse FSRS parameters: expected an array of numbers, found {}", document.type_name())));
  }
  std::vector<double> values;
  values.reserve(document.size());
  for (const auto& element : document) {
    if (!element.is_number()) {
      return fail(TravikError::serialization(
          fmt::format("Failed to parse FSRS parameters: expected a number, found {}", element.type_name())));
    }
    values.push_back(element.get<double>());
  }
  return values;
}

bool all_finite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// FSRS-4.5 (17 weights) to FSRS-6.
void upgrade_from_17(Weights& w) {
  const double old_w5 = w[5];
  w[4] = w[4] + 2.0 * old_w5;
  w[5] = std::log(1.0 + 3.0 * old_w5) / 3.0;
  w[6] = w[6] + 0.5;
  w[17] = 0.0;
  w[18] = 0.0;
  w[19] = 0.0;
  w[20] = 0.5;
}

// FSRS-5 (19 weights) to FSRS-6.
void upgrade_from_19(Weights& w) {
  w[19] = 0.0;
  w[20] = 0.5;
}

// A stored vector of any generation as FSRS-6 weights; anything unusable
// gives the defaults.
Weights upgraded(std::span<const double> values) {
  if (!all_finite(values)) return kDefaultWeights;
  const size_t count = values.size();
  if (count != 17 && count != 19 && count != kWeightCount) return kDefaultWeights;
  Weights weights{};
  std::copy(values.begin(), values.end(), weights.begin());
  if (count == 17) upgrade_from_17(weights);
  if (count == 19) upgrade_from_19(weights);
  if (!all_finite(weights)) return kDefaultWeights;
  weights[20] = std::min(kMaxDecay, std::max(kMinDecay, weights[20]));
  return weights;
}

}  // namespace

Result<Weights> parse_params(std::string_view text) {
  // Read on every scheduled answer, so the usual text is read into a fixed
  // buffer without allocating.
  Weights buffer{};
  size_t count = 0;
  if (read_plain_number_array(text, buffer, count)) {
    if (count > kWeightCount) return kDefaultWeights;
    return upgraded(std::span<const double>(buffer).first(count));
  }
  auto values = read_number_array_as_json(text);
  if (!values) return fail(values.error());
  return upgraded(*values);
}

}  // namespace travik::srs
