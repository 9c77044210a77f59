// Whole numbers read from JSON the app stored or a server sent, where a
// count or a score must not be a fraction or beyond what a double holds.
#pragma once

#include <QJsonValue>
#include <cstdint>
#include <optional>

namespace travik::review {

// The value as an integer when it is a JSON number with no fraction and at
// most 2^53 in size (every such double is exact); none otherwise, also for
// infinities and NaN.
std::optional<std::int64_t> whole_number(const QJsonValue& value);

}  // namespace travik::review
