// The seven errors the share sheet shows, and how a failure becomes one.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "failure_cause.h"

namespace travik::features::sharing {

// Declaration order is the order the sheet and its tests rely on.
enum class ShareError {
  database_unavailable,
  deck_not_found,
  share_code_generation_failed,
  export_failed,
  disk_write_failed,
  network_failed,
  unknown,
};

// The text the sheet shows for an error (exact, user-facing).
std::string_view share_error_text(ShareError error);

using ShareFailure = std::variant<ShareError, NetworkFailure, FileFailure, DescribedFailure>;

// First rule that applies: an already classified error stays; a transfer
// that could not reach the server is network_failed; otherwise the
// lower-cased text (a file failure's too) is searched for "not found" or
// "notfound" (deck_not_found), then "disk", "no space", "ioerror",
// "io error" (disk_write_failed); nothing matched gives export_failed
// while exporting and share_code_generation_failed otherwise.
ShareError classify_share_error(const ShareFailure& failure, bool during_export);

// The text of a deck file that could not be saved where the learner chose:
// the free-space advice only when the disk was full, then the reason on a
// line of its own.
std::string save_failure_text(bool out_of_space, std::string_view reason);

}  // namespace travik::features::sharing
