#include "import_report.h"

namespace travik::features::sharing {
namespace w = facade::ffi_import_warning;

namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

}  // namespace

std::string_view report_category_title(ReportCategory category) {
  switch (category) {
    case ReportCategory::cards: return "Cards";
    case ReportCategory::note_types: return "Note types";
    case ReportCategory::media: return "Media files";
    case ReportCategory::reviews: return "Review history";
    case ReportCategory::scheduling: return "Scheduling state";
  }
  return "";
}

std::optional<ReportCategory> report_category_from_title(std::string_view title) {
  for (ReportCategory category : kReportCategories) {
    if (report_category_title(category) == title) return category;
  }
  return std::nullopt;
}

ReportCategory warning_category(const facade::FfiImportWarning& warning) {
  return std::visit(Overloaded{
                        [](const w::HtmlNormalized&) { return ReportCategory::cards; },
                        [](const w::UnknownNoteType&) { return ReportCategory::note_types; },
                        [](const w::MediaReferenceUnresolved&) { return ReportCategory::media; },
                        [](const w::InvalidRevlogTimestamp&) { return ReportCategory::reviews; },
                        [](const w::ImageOcclusionFieldUnknown&) { return ReportCategory::cards; },
                    },
                    warning);
}

WarningDetail warning_detail(const facade::FfiImportWarning& warning) {
  return std::visit(
      Overloaded{
          [](const w::HtmlNormalized& x) {
            return WarningDetail{"HTML normalized in card " + x.card_id + " field " + x.original_field, x.reason};
          },
          [](const w::UnknownNoteType& x) {
            return WarningDetail{"Unknown note type mid=" + std::to_string(x.mid),
                                 x.fallback_used ? "Used Basic fallback" : "No fallback applied"};
          },
          [](const w::MediaReferenceUnresolved& x) {
            return WarningDetail{"Card " + x.card_id + " references missing media " + x.media_name,
                                 "The card will render with a broken image marker"};
          },
          [](const w::InvalidRevlogTimestamp& x) {
            return WarningDetail{
                "Skipped revlog row " + std::to_string(x.revlog_id) + " (year " + std::to_string(x.parsed_year) + ")",
                "Timestamp outside acceptable range; review skipped"};
          },
          [](const w::ImageOcclusionFieldUnknown& x) {
            return WarningDetail{"Card " + x.card_id + " image-occlusion field " + x.field_name + " preserved verbatim",
                                 "Raw bytes available for round-trip; render fidelity may differ"};
          },
      },
      warning);
}

ImportReport build_import_report(const facade::FfiImportResult& result, std::string deck_name,
                                 std::string_view file_name) {
  ImportReport report;
  report.deck_name = std::move(deck_name);
  report.source_label = "Anki collection \u00B7 imported from " + std::string(file_name);
  report.total_cards = int64_t{result.cards_imported} + int64_t{result.cards_failed};
  report.failed = result.cards_failed;
  report.media_copied = result.media_extracted;
  report.note_types_preserved = result.note_types_preserved;
  report.reviews_imported = result.reviews_imported;
  report.reviews_skipped = result.reviews_skipped;
  report.imported_clean = result.cards_imported;
  report.with_warnings = static_cast<int64_t>(result.warnings.size());
  for (const auto& warning : result.warnings) {
    report.warnings_by_category[warning_category(warning)].push_back(warning_detail(warning));
  }
  if (result.cards_imported == 0 && result.cards_failed > 0) {
    report.outcome = ReportOutcome::failure;
    report.failure_message =
        "Import could not complete; 0 of " + std::to_string(result.cards_failed) + " cards imported.";
  } else if (result.cards_failed > 0 || !report.warnings_by_category.empty()) {
    report.outcome = ReportOutcome::partial_success;
  }
  return report;
}

BadgeStatus ImportReport::badge_status(ReportCategory category) const {
  const auto found = warnings_by_category.find(category);
  const bool has_warnings = found != warnings_by_category.end() && !found->second.empty();
  if (category == ReportCategory::cards && failed > 0) return BadgeStatus::failed;
  return has_warnings ? BadgeStatus::warning : BadgeStatus::clean;
}

std::string ImportReport::count_summary(ReportCategory category, const CountFormatter& grouped) const {
  switch (category) {
    case ReportCategory::cards: return grouped(imported_clean) + " of " + grouped(total_cards) + " imported";
    case ReportCategory::note_types: return grouped(note_types_preserved) + " preserved";
    case ReportCategory::media: return grouped(media_copied) + " copied";
    case ReportCategory::reviews: {
      std::string line = grouped(reviews_imported) + " imported";
      if (reviews_skipped >= 1) line += " (" + std::to_string(reviews_skipped) + " skipped)";
      return line;
    }
    case ReportCategory::scheduling: return grouped(imported_clean) + " cards rescheduled via FSRS";
  }
  return "";
}

}  // namespace travik::features::sharing
