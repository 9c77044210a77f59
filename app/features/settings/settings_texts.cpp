/*
 * Formats numbers and version strings for display, keeping no state and using fixed fallbacks for
 * values that are missing or not usable.
 */
#include "app/features/settings/settings_texts.h"

#include <cmath>

namespace travik::features::settings {

QString optimize_summary(const facade::FfiOptimizeResult& result) {
  const double initial = result.initial_loss;
  const double final_loss = result.final_loss;
  const bool fell = final_loss <= initial;  // false also when they do not compare
  const QString sign = fell ? QString(QChar(0x2212)) : QStringLiteral("+");
  // The change is relative to the starting loss: from 0.412 to 0.356 is 0.056 / 0.412, shown as
  // 13.6. The guard avoids dividing by zero.
  const double change = initial > 0 ? std::fabs(initial - final_loss) / initial * 100.0 : 0.0;
  return QString::fromUtf8("Personalized from %1 reviews \u00b7 loss %2 \u2192 %3 (%4%5%) over %6 epochs")
      .arg(result.review_count)
      .arg(initial, 0, 'f', 3)
      .arg(final_loss, 0, 'f', 3)
      .arg(sign)
      .arg(change, 0, 'f', 1)
      .arg(result.epochs_run);
}

int truncated_percent(double fraction) {
  // Casting NaN or an infinity to int is undefined, so both read 0.
  if (!std::isfinite(fraction)) return 0;
  return static_cast<int>(fraction * 100);
}

QString version_line(const QString& version, const QString& build) {
  // Each half falls back alone: version "2.1" with build "?" gives "2.1 (0)".
  const bool known_version = !version.isEmpty() && version != "?";
  const bool known_build = !build.isEmpty() && build != "?";
  return QStringLiteral("%1 (%2)").arg(known_version ? version : "1.0.0", known_build ? build : "0");
}

}  // namespace travik::features::settings
