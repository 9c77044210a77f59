// The import fidelity report of one Anki package import: the counts, the
// outcome and the warnings grouped by what they concern. Built once from the
// core's import record; the report screen's view model publishes it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/facade/package_types.h"

namespace travik::features::sharing {

// The report's rows, in the order the screen shows them.
enum class ReportCategory { cards, note_types, media, reviews, scheduling };

inline constexpr std::array<ReportCategory, 5> kReportCategories{ReportCategory::cards, ReportCategory::note_types,
                                                                 ReportCategory::media, ReportCategory::reviews,
                                                                 ReportCategory::scheduling};

// The row title ("Cards", "Note types", "Media files", "Review history",
// "Scheduling state"), and back; nothing for any other text.
std::string_view report_category_title(ReportCategory category);
std::optional<ReportCategory> report_category_from_title(std::string_view title);

enum class ReportOutcome { success, partial_success, failure };
enum class BadgeStatus { clean, warning, failed };

struct WarningDetail {
  std::string summary;
  std::string detail;
  bool operator==(const WarningDetail&) const = default;
};

// Writes a count for display (digit grouping of the user's locale).
using CountFormatter = std::function<std::string(int64_t)>;

struct ImportReport {
  std::string deck_name;
  std::string source_label;    // "Anki collection · imported from <file name>"
  int64_t total_cards = 0;     // imported + failed
  int64_t imported_clean = 0;  // imported, cards with warnings included
  int64_t with_warnings = 0;   // warnings, not distinct cards
  // The imported cards some warning names, each once; the rest of the
  // imported cards are the clean ones, so clean, warned and failed cards
  // add up to the total (a note about the whole import names no card).
  int64_t cards_with_warnings = 0;
  int64_t failed = 0;
  int64_t media_copied = 0;
  int64_t media_left_out = 0;  // files the cards name that did not arrive, each named in the Media files row
  int64_t reviews_imported = 0;
  int64_t reviews_skipped = 0;
  int64_t note_types_preserved = 0;  // the package's note types the import kept
  // Only categories that have warnings, each in the record's order.
  std::map<ReportCategory, std::vector<WarningDetail>> warnings_by_category;
  ReportOutcome outcome = ReportOutcome::success;
  // Set with the failure outcome: "Import could not complete; 0 of <n> cards imported."
  std::string failure_message;
  // The deck "Start reviewing" studies: the one that received the most
  // cards; empty when none received any.
  std::string study_deck_id;
  // Names the decks the import made a second time (the user had decks of
  // those names before); empty when there are none.
  std::string repeated_decks_notice;
  // Set when the package's cards were more than the cards made (each note
  // is studied as one card), e.g. "12 Anki cards became 6: reverse cards
  // and extra cloze numbers are studied as one card"; it is also a warning
  // of the Cards row.
  std::string merged_cards_notice;
  // Only a starter deck whose download matched its published digest says
  // it was verified; a file the learner picked never does.
  bool verified = false;

  // Cards: failed when any card failed, else warning when it has warnings;
  // the other rows: warning when they have warnings; otherwise clean.
  BadgeStatus badge_status(ReportCategory category) const;

  // The row's one-line count, e.g. "1,234 imported (1234 skipped)" or "3
  // copied (2 left out)"; counts go through `grouped`, except the skipped
  // reviews and the left-out media, written plain.
  std::string count_summary(ReportCategory category, const CountFormatter& grouped) const;

  // The imported cards no warning names.
  int64_t clean_cards() const { return imported_clean - cards_with_warnings; }
};

// The report of one import. No card imported and at least one failed is a
// failure; any failed card or any warning (cards merged included) a partial
// success; else success. `verified` only for a checked starter deck.
ImportReport build_import_report(const facade::FfiImportResult& result, std::string deck_name,
                                 std::string_view file_name, bool verified = false);

// The row and texts of one warning of the import record. A card is named by
// the start of its front in quotes, or by its id when it has no front; a
// media file left out by why and the cards that name it
// (ui::left_out_media_text).
ReportCategory warning_category(const facade::FfiImportWarning& warning);
WarningDetail warning_detail(const facade::FfiImportWarning& warning);

}  // namespace travik::features::sharing
