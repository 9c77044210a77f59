// The texts of the settings screen that are worked out from values.
#pragma once

#include <QString>

#include "core/facade/scheduling_types.h"

namespace travik::features::settings {

// "Personalized from 250 reviews · loss 0.412 → 0.356 (−13.6%) over 31
// epochs": "+" when the loss rose (or the two do not compare), "−" (U+2212)
// otherwise; a starting loss of 0 gives 0.0%.
QString optimize_summary(const facade::FfiOptimizeResult& result);

// Whole percent, cut rather than rounded (0.899 reads 89, 0.29 reads 28).
int truncated_percent(double fraction);

// "1.0.0 (0)" when the version or the build is unknown.
QString version_line(const QString& version, const QString& build);

}  // namespace travik::features::settings
