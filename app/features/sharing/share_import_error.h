// The eight errors the import screen shows, and how a failure becomes one.
#pragma once

#include <string_view>
#include <variant>

#include "failure_cause.h"

namespace travik::features::sharing {

// Declaration order is the order the screen and its tests rely on.
enum class ShareImportError {
  database_unavailable,
  invalid_share_code,
  code_not_found,
  file_unreadable,
  apkg_parse_failed,
  file_picker_failed,
  network_failed,
  unknown,
};

// The route whose failure is being classified; it picks the fallback.
enum class ImportErrorContext { pasted_code, deck_archive, anki_package, file_picker };

// The text the screen shows for an error (exact, user-facing).
std::string_view share_import_error_text(ShareImportError error);

using ImportFailure = std::variant<ShareImportError, NetworkFailure, FileFailure, DescribedFailure>;

// First rule that applies: an already classified error stays; a transfer
// that could not reach the server is network_failed; a local file failure
// is file_unreadable; otherwise the lower-cased text is searched for
// "not found"/"notfound" (code_not_found), "invalid" with "share"
// (invalid_share_code), then "apkg", "anki", "zip", "sqlite"
// (apkg_parse_failed); nothing matched gives the context's fallback
// (pasted code: invalid_share_code, deck archive: file_unreadable, Anki
// package: apkg_parse_failed, file picker: file_picker_failed).
ShareImportError classify_import_error(const ImportFailure& failure, ImportErrorContext context);

}  // namespace travik::features::sharing
