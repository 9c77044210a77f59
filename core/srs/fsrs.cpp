#include "core/srs/fsrs.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/srs/number_array.h"

namespace travik::srs {

namespace {

Result<std::vector<double>> read_number_array(std::string_view text) {
  std::vector<double> plain;
  plain.reserve(kWeightCount);
  if (read_plain_number_array(text, plain)) return plain;
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    return fail(TravikError::serialization(fmt::format("Failed to parse FSRS parameters: {}", error.what())));
  }
  if (!document.is_array()) {
    return fail(TravikError::serialization(
        fmt::format("Failed to parse FSRS parameters: expected an array of numbers, found {}",
                    document.type_name())));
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

bool all_finite(const std::vector<double>& values) {
  for (double value : values) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

// FSRS-4.5 (17 weights) to FSRS-6.
void upgrade_from_17(std::vector<double>& w) {
  const double old_w5 = w[5];
  w[4] = w[4] + 2.0 * old_w5;
  w[5] = std::log(1.0 + 3.0 * old_w5) / 3.0;
  w[6] = w[6] + 0.5;
  w.insert(w.end(), {0.0, 0.0, 0.0, 0.5});
}

// FSRS-5 (19 weights) to FSRS-6.
void upgrade_from_19(std::vector<double>& w) { w.insert(w.end(), {0.0, 0.5}); }

}  // namespace

Result<Weights> parse_params(std::string_view text) {
  auto read = read_number_array(text);
  if (!read) return fail(read.error());
  std::vector<double> values = std::move(*read);
  if (!all_finite(values)) return kDefaultWeights;
  switch (values.size()) {
    case 17: upgrade_from_17(values); break;
    case 19: upgrade_from_19(values); break;
    case 21: break;
    default: return kDefaultWeights;
  }
  if (!all_finite(values)) return kDefaultWeights;
  Weights weights{};
  std::copy(values.begin(), values.end(), weights.begin());
  weights[20] = std::min(kMaxDecay, std::max(kMinDecay, weights[20]));
  return weights;
}

}  // namespace travik::srs
