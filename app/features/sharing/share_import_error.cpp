/*
 * Reduces import failures to one ShareImportError and gives each error its fixed text. The
 * failure's type decides first, then words in its description, and last the import route that was
 * running. Only described failures and network failures that reached the server get as far as the
 * word search; a file failure's description is not read.
 */
#include "share_import_error.h"

#include <array>
#include <string>

#include "text_search.h"
#include "core/store/types/ascii_case.h"

namespace travik::features::sharing {

std::string_view share_import_error_text(ShareImportError error) {
  switch (error) {
    case ShareImportError::database_unavailable: return "Your library isn't ready yet. Give it a moment and try again.";
    case ShareImportError::invalid_share_code:
      return "That share code doesn't look right. Double-check it and try again.";
    case ShareImportError::code_not_found: return "That share code has expired or isn't available.";
    case ShareImportError::file_unreadable:
      return "We couldn't open that file. Make sure it's a .travik or .apkg file.";
    case ShareImportError::apkg_parse_failed:
      return "Anki couldn't decode that deck. Try re-exporting it from Anki and importing again.";
    case ShareImportError::file_picker_failed: return "Couldn't open the file picker. Try again in a moment.";
    case ShareImportError::network_failed: return "Couldn't reach Travik. Try again in a moment.";
    case ShareImportError::unknown: return "Something went sideways. Try again in a moment.";
  }
  return "Something went sideways. Try again in a moment.";
}

namespace {

// Used when no word matched, so unrecognised text still gives advice that fits what the learner
// was doing.
ShareImportError fallback_for(ImportErrorContext context) {
  switch (context) {
    case ImportErrorContext::pasted_code: return ShareImportError::invalid_share_code;
    case ImportErrorContext::deck_archive: return ShareImportError::file_unreadable;
    case ImportErrorContext::anki_package: return ShareImportError::apkg_parse_failed;
    case ImportErrorContext::file_picker: return ShareImportError::file_picker_failed;
  }
  return ShareImportError::unknown;
}

ShareImportError classify_text(std::string_view description, ImportErrorContext context) {
  const std::string text = ascii_lower(description);
  // Tested before the other words, so "Invalid share code: not found" gives code_not_found and not
  // invalid_share_code.
  if (contains(text, "not found") || contains(text, "notfound")) return ShareImportError::code_not_found;
  // Both words are needed, in either order. "Invalid zip" lacks "share", so it goes on to the
  // package words and becomes apkg_parse_failed.
  if (contains(text, "invalid") && contains(text, "share")) return ShareImportError::invalid_share_code;
  constexpr std::array<std::string_view, 4> package_words{"apkg", "anki", "zip", "sqlite"};
  for (std::string_view word : package_words) {
    // A package word outranks the context: "bad zip header" gives apkg_parse_failed even for a
    // deck_archive, whose fallback is file_unreadable.
    if (contains(text, word)) return ShareImportError::apkg_parse_failed;
  }
  return fallback_for(context);
}

}  // namespace

ShareImportError classify_import_error(const ImportFailure& failure, ImportErrorContext context) {
  if (const auto* known = std::get_if<ShareImportError>(&failure)) return *known;
  if (const auto* network = std::get_if<NetworkFailure>(&failure)) {
    if (network->unreachable) return ShareImportError::network_failed;
    return classify_text(network->description, context);
  }
  if (std::holds_alternative<FileFailure>(failure)) return ShareImportError::file_unreadable;
  // DescribedFailure is the one alternative left after the checks above, which is what std::get
  // relies on.
  return classify_text(std::get<DescribedFailure>(failure).description, context);
}

}  // namespace travik::features::sharing
