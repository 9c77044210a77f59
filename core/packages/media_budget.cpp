/*
 * Counts the bytes one deck file's media may still take, so that a size can be refused when
 * declared and again when spent.
 */
#include "core/packages/media_budget.h"

namespace travik::packages {

// Dividing the limit keeps the multiplication from overflowing; a 1,000-byte deck gets 64,000
// bytes.
MediaBudget::MediaBudget(std::uint64_t deck_file_bytes, std::uint64_t per_file_limit, std::uint64_t total_limit)
    : per_file_(per_file_limit),
      total_(deck_file_bytes > total_limit / kMaxMediaExpansion ? total_limit : deck_file_bytes * kMaxMediaExpansion) {}

std::optional<MediaLeftOut> MediaBudget::refuses_declared(std::uint64_t declared) const {
  if (declared > per_file_) return MediaLeftOut::TooLarge;
  if (declared > left()) return MediaLeftOut::OverBudget;
  return std::nullopt;
}

bool MediaBudget::spend(std::uint64_t bytes) {
  if (bytes > left()) return false;
  spent_ += bytes;
  return true;
}

}  // namespace travik::packages
