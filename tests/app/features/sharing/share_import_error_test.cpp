/*
 * Pins down the wording shown for import errors and the order of the rules that choose one.
 * classify_import_error takes the failure and the route it came by: a pasted code, a deck archive,
 * an Anki package or the file picker. The kind of failure and the words in its text are tried
 * first, and the route decides when neither settles it.
 */
#include "app/features/sharing/share_import_error.h"

#include <gtest/gtest.h>

#include <string>

#include "core/facade/ffi_error.h"

namespace travik::features::sharing {
namespace {

using facade::FfiError;
using Err = ShareImportError;
using C = ImportErrorContext;

TEST(ShareImportErrorText, EachErrorHasItsOwnSentence) {
  const std::pair<Err, std::string> texts[] = {
      {Err::database_unavailable, "Your library isn't ready yet. Give it a moment and try again."},
      {Err::invalid_share_code, "That share code doesn't look right. Double-check it and try again."},
      {Err::code_not_found, "That share code has expired or isn't available."},
      {Err::file_unreadable, "We couldn't open that file. Make sure it's a .travik or .apkg file."},
      {Err::apkg_parse_failed, "Anki couldn't decode that deck. Try re-exporting it from Anki and importing again."},
      {Err::file_picker_failed, "Couldn't open the file picker. Try again in a moment."},
      {Err::network_failed, "Couldn't reach Travik. Try again in a moment."},
      {Err::unknown, "Something went sideways. Try again in a moment."},
  };
  for (const auto& [error, text] : texts) EXPECT_EQ(share_import_error_text(error), text);
}

// One row of the table: context is the import route, and what is printed when the row fails.
struct ClassifyCase {
  const char* what;
  ImportFailure failure;
  C context;
  Err expected;
};

// Reduces the core error to its display text, the form in which the classifier has to recognise
// it.
ImportFailure import_failure(const FfiError& error) { return DescribedFailure{error.display()}; }

TEST(ClassifyImportError, FirstMatchingRuleDecides) {
  // Words beat the route: a base64 error about a share code gives invalid_share_code even for a
  // deck archive, and "SQLite" gives apkg_parse_failed even for a pasted code. Plain "disk I/O
  // error" matches no such word, so the pasted-code route makes it invalid_share_code. The
  // fallback rows show the same for the other routes: file_unreadable for an archive,
  // apkg_parse_failed for a package, file_picker_failed for the picker.
  const ClassifyCase cases[] = {
      {"classified stays", Err::network_failed, C::anki_package, Err::network_failed},
      {"not found, any route", import_failure(FfiError::not_found("Deck with id 'd1'")), C::anki_package,
       Err::code_not_found},
      {"not found, archive", import_failure(FfiError::not_found("Deck with id 'd1'")), C::deck_archive,
       Err::code_not_found},
      {"joined kind name", DescribedFailure{"NotFound(message: x)"}, C::pasted_code, Err::code_not_found},
      {"bad base64", import_failure(FfiError::invalid_input("Invalid base64 in share code: bad padding")),
       C::deck_archive, Err::invalid_share_code},
      // "invalid" without "share" falls through to the package words.
      {"apkg message", import_failure(FfiError::invalid_input("Invalid .apkg file: no Anki database found")),
       C::pasted_code, Err::apkg_parse_failed},
      {"zip on archive route", import_failure(FfiError::database("Internal: Failed to open ZIP: Not a zip archive")),
       C::deck_archive, Err::apkg_parse_failed},
      {"sqlite on code route", import_failure(FfiError::database("SQLite error: database is locked")), C::pasted_code,
       Err::apkg_parse_failed},
      {"plain database on code route", import_failure(FfiError::database("disk I/O error")), C::pasted_code,
       Err::invalid_share_code},
      {"fallback archive", import_failure(FfiError::invalid_input("Missing deck.json in .travik file: No such file")),
       C::deck_archive, Err::file_unreadable},
      {"fallback anki", import_failure(FfiError::invalid_input("card count out of range")), C::anki_package,
       Err::apkg_parse_failed},
      {"fallback picker", DescribedFailure{"portal closed"}, C::file_picker, Err::file_picker_failed},
      {"unreachable", NetworkFailure{true, "Operation timed out"}, C::pasted_code, Err::network_failed},
      // A transfer error that is not about reaching the server is judged by its text.
      {"other transfer error", NetworkFailure{false, "Protocol \"ftp\" is unknown"}, C::pasted_code,
       Err::invalid_share_code},
      {"other transfer error with a word", NetworkFailure{false, "Host not found"}, C::deck_archive,
       Err::code_not_found},
      // A local file failure wins over the words in its text.
      {"file failure", FileFailure{"No such file: deck.apkg"}, C::anki_package, Err::file_unreadable},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row.
  for (const auto& c : cases) {
    EXPECT_EQ(classify_import_error(c.failure, c.context), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace travik::features::sharing
