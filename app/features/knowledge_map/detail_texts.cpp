/*
 * Turns a cluster's figures into display strings, colours and widths. The percentage, health and
 * bar functions all go through clamped_fraction, so they agree on one value even when it is NaN or
 * out of range. Chips and subtitle parts are built only from figures that pass their checks, so an
 * absent figure drops out instead of showing as zero. Nothing is stored, so the calls can come in
 * any order.
 */
#include "detail_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace travik::features::knowledge_map {
namespace {

constexpr char kDot[] = " \u00b7 ";

// The pattern must take exactly one double. Output beyond 63 characters is cut off, not written
// past the buffer.
std::string formatted(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

void add_part(std::string& line, const std::string& part) {
  if (!line.empty()) line += kDot;
  line += part;
}

}  // namespace

// NaN is tested first because std::clamp would hand it back unchanged; infinities clamp to 0 or 1.
double clamped_fraction(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

std::string percent_text(double v) {
  return std::to_string(static_cast<int>(std::round(clamped_fraction(v) * 100.0))) + "%";
}

Health health_of(double v) {
  const double c = clamped_fraction(v);
  if (c < 0.4) return Health::Destructive;
  if (c < 0.7) return Health::Amber;
  return Health::Green;
}

double bar_fill_width(double v, double width) {
  const double c = clamped_fraction(v);
  // Keeps a tiny share visible: at width 100, a value of 0.01 gives 3 instead of 1, while 0 gives
  // no fill.
  return std::max(width * c, c > 0.0 ? 3.0 : 0.0);
}

KindBadge kind_badge(ClusterDetail::Kind kind) {
  switch (kind) {
    case ClusterDetail::Kind::Topic: return {"tag", "TOPIC"};
    case ClusterDetail::Kind::Deck: return {"folder", "DECK"};
    case ClusterDetail::Kind::Pending: return {"clock", "PENDING"};
  }
  // Reached only by a value outside the enumerators, which is shown as a topic.
  return {"tag", "TOPIC"};
}

std::vector<Chip> detail_chips(const ClusterDetail& detail) {
  std::vector<Chip> chips;
  if (detail.weak_count >= 1) {
    chips.push_back({"exclamationmark.triangle", std::to_string(detail.weak_count) + " weak", ChipTint::Danger});
  }
  // The finite check keeps text such as "nan/10" off the chip; a mean of 0 is still shown.
  if (detail.avg_difficulty && std::isfinite(*detail.avg_difficulty)) {
    chips.push_back(
        {"gauge.with.needle", formatted("%.1f/10 difficulty", *detail.avg_difficulty), ChipTint::Secondary});
  }
  // Milliseconds become whole seconds, so 12400 reads "12s / card".
  if (detail.avg_time_ms && *detail.avg_time_ms > 0.0 && std::isfinite(*detail.avg_time_ms)) {
    chips.push_back({"clock", formatted("%.0fs / card", *detail.avg_time_ms / 1000.0), ChipTint::Secondary});
  }
  return chips;
}

std::string summary_line(const ClusterDetail& detail) {
  std::string line = std::to_string(detail.card_count) + " cards";
  if (detail.due_count && *detail.due_count > 0) add_part(line, std::to_string(*detail.due_count) + " due");
  if (detail.new_count && *detail.new_count > 0) add_part(line, std::to_string(*detail.new_count) + " new");
  if (detail.learning_count && *detail.learning_count > 0) {
    add_part(line, std::to_string(*detail.learning_count) + " learning");
  }
  return line;
}

std::string row_subtitle(const ClusterDetailRow& row) {
  std::string line = std::to_string(row.card_count) + " cards";
  if (row.weak_count > 0) add_part(line, std::to_string(row.weak_count) + " weak");
  // Mastery appears only beside a recall figure, and is rounded without clamping: 0.456 gives "46%
  // mastery".
  if (row.recall && row.mastery && std::isfinite(*row.mastery)) {
    add_part(line, std::to_string(static_cast<long long>(std::round(*row.mastery * 100.0))) + "% mastery");
  }
  return line;
}

}  // namespace travik::features::knowledge_map
