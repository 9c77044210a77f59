/*
 * Pins down the wording shown for share errors and the rules that sort a raw failure into one of
 * them. A ShareFailure can be an already classified error, a described core failure, a file
 * failure or a network failure. classify_share_error turns it into a ShareError, and
 * share_error_text gives the sentence for that.
 */
#include "app/features/sharing/share_error.h"

#include <gtest/gtest.h>

#include <string>

#include "core/facade/ffi_error.h"

namespace travik::features::sharing {
namespace {

using facade::FfiError;
using E = ShareError;

TEST(ShareErrorText, EachErrorHasItsOwnSentence) {
  const std::pair<E, std::string> texts[] = {
      {E::database_unavailable, "Your library isn't ready yet. Give it a moment and try again."},
      {E::deck_not_found, "We couldn't find that deck anymore. Pull to refresh and try again."},
      {E::share_code_generation_failed, "Couldn't make a share code right now. Try again in a moment."},
      {E::export_failed, "Couldn't save the deck file. Try again in a moment."},
      {E::disk_write_failed, "Couldn't save the deck file. Check your free space and try again."},
      {E::network_failed, "Couldn't reach Travik. Try again in a moment."},
      {E::unknown, "Something went sideways. Try again in a moment."},
  };
  for (const auto& [error, text] : texts) EXPECT_EQ(share_error_text(error), text);
}

// A failed save asks for free space only when the disk was full.
TEST(SaveFailureText, FreeSpaceOnlyForAFullDisk) {
  // The flag brings in the advice about free space; in both cases the detail follows unchanged on
  // a line of its own.
  EXPECT_EQ(save_failure_text(true, "/srv/out/caps.travik: No space left on device"),
            "Couldn't save the deck file. Check your free space and try again.\n"
            "/srv/out/caps.travik: No space left on device");
  EXPECT_EQ(save_failure_text(false, "/srv/out/caps.travik: Operation not permitted"),
            "Couldn't save the deck file.\n/srv/out/caps.travik: Operation not permitted");
}

// Keeps the display text alone, so the kind of core error reaches the classifier as words and not
// as a type.
ShareFailure core(const FfiError& error) { return DescribedFailure{error.display()}; }

TEST(ClassifyShareError, FirstMatchingRuleDecides) {
  struct Case {
    const char* what;
    ShareFailure failure;
    bool during_export;
    E expected;
  };
  // Rows differ in one respect where a rule needs it. Invalid input is decided by during_export,
  // but the disk-full text gives disk_write_failed even while a code is being generated. A network
  // failure marked true is network_failed; marked false, its text decides, so "Not Found" in a
  // server reply gives deck_not_found.
  const Case cases[] = {
      {"classified stays", E::database_unavailable, true, E::database_unavailable},
      {"missing deck", core(FfiError::not_found("Deck with id 'd1'")), false, E::deck_not_found},
      {"kind name joined", DescribedFailure{"NotFound(message: Deck)"}, true, E::deck_not_found},
      {"i/o error", core(FfiError::database("disk I/O error")), true, E::disk_write_failed},
      {"disk full", core(FfiError::database("database or disk is full")), false, E::disk_write_failed},
      {"no space", FileFailure{"No space left on device"}, true, E::disk_write_failed},
      {"io error", DescribedFailure{"IO error while writing"}, true, E::disk_write_failed},
      {"invalid input, generating", core(FfiError::invalid_input("Share code is too large (70000 bytes; max 65536)")),
       false, E::share_code_generation_failed},
      {"invalid input, exporting", core(FfiError::invalid_input("bad deck")), true, E::export_failed},
      // No file-system rule here: a write failure is judged by its words.
      {"permission denied write", FileFailure{"Permission denied"}, true, E::export_failed},
      {"unreachable", NetworkFailure{true, "Connection refused"}, false, E::network_failed},
      {"other transfer error", NetworkFailure{false, "Server replied: Not Found"}, false, E::deck_not_found},
  };
  // The label in what names the failing row, since the loop runs them all from one line.
  for (const auto& c : cases) {
    EXPECT_EQ(classify_share_error(c.failure, c.during_export), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace travik::features::sharing
