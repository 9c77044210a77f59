/*
 * Reduces failures of several kinds to one ShareError and gives each error its fixed text. A
 * caller passes a failure through classify_share_error and hands the result to share_error_text.
 * save_failure_text skips the classification, because its caller already knows whether space ran
 * out.
 */
#include "share_error.h"

#include <array>
#include <string>

#include "text_search.h"
#include "core/store/types/ascii_case.h"

namespace travik::features::sharing {

std::string_view share_error_text(ShareError error) {
  switch (error) {
    case ShareError::database_unavailable: return "Your library isn't ready yet. Give it a moment and try again.";
    case ShareError::deck_not_found: return "We couldn't find that deck anymore. Pull to refresh and try again.";
    case ShareError::share_code_generation_failed:
      return "Couldn't make a share code right now. Try again in a moment.";
    case ShareError::export_failed: return "Couldn't save the deck file. Try again in a moment.";
    case ShareError::disk_write_failed: return "Couldn't save the deck file. Check your free space and try again.";
    case ShareError::network_failed: return "Couldn't reach Travik. Try again in a moment.";
    case ShareError::unknown: return "Something went sideways. Try again in a moment.";
  }
  // Reached only by a value outside the enumerators. With no default case above, compilers can
  // warn when a new enumerator has no text.
  return "Something went sideways. Try again in a moment.";
}

namespace {

// Must not be given a ShareError, for which the last std::get would throw; classify_share_error
// returns before that can happen.
std::string_view description_of(const ShareFailure& failure) {
  if (const auto* network = std::get_if<NetworkFailure>(&failure)) return network->description;
  if (const auto* file = std::get_if<FileFailure>(&failure)) return file->description;
  return std::get<DescribedFailure>(failure).description;
}

}  // namespace

ShareError classify_share_error(const ShareFailure& failure, bool during_export) {
  if (const auto* known = std::get_if<ShareError>(&failure)) return *known;
  // A network failure that did reach the server is not settled here; its description is searched
  // below like the others.
  if (const auto* network = std::get_if<NetworkFailure>(&failure); network && network->unreachable) {
    return ShareError::network_failed;
  }
  const std::string text = ascii_lower(description_of(failure));
  // The order decides when several words match: "Disk image not found" gives deck_not_found,
  // although it also contains "disk".
  if (contains(text, "not found") || contains(text, "notfound")) return ShareError::deck_not_found;
  constexpr std::array<std::string_view, 4> disk_words{"disk", "no space", "ioerror", "io error"};
  for (std::string_view word : disk_words) {
    if (contains(text, word)) return ShareError::disk_write_failed;
  }
  return during_export ? ShareError::export_failed : ShareError::share_code_generation_failed;
}

std::string save_failure_text(bool out_of_space, std::string_view reason) {
  const std::string_view said =
      out_of_space ? share_error_text(ShareError::disk_write_failed) : std::string_view("Couldn't save the deck file.");
  return std::string(said) + "\n" + std::string(reason);
}

}  // namespace travik::features::sharing
