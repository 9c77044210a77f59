/*
 * Turns the core's import result into the report the learner reads: counts, warnings grouped by
 * category, notices and an overall outcome. build_import_report sends each warning through
 * warning_category for its group, warning_detail for its text and warned_cards for the cards it
 * touches, then judges the outcome from what was gathered. The badge and summary methods read the
 * finished report and change nothing.
 */
#include "import_report.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "app/ui/text/card_text_line.h"
#include "app/ui/text/left_out_media_text.h"
#include "app/ui/text/merged_cards_notice.h"

namespace travik::features::sharing {
namespace w = facade::ffi_import_warning;

namespace {

// Joins several lambdas into one callable, from which std::visit picks the one matching the
// warning's type. A visit without a generic lambda stops compiling when a new warning type is not
// handled.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

// How much of a card's front a warning quotes.
constexpr std::size_t kQuotedFrontCharacters = 40;

std::string in_curly_quotes(std::string_view text) { return "\u201c" + std::string(text) + "\u201d"; }

// A card as a warning names it: its front quoted, or the package's id of
// it when the front reads as nothing.
std::string card_name(const std::string& card_id, const std::string& card_front) {
  // The front is reduced to a line first, and emptiness is judged on that line, so a front that
  // has characters but no readable text still falls back to the id.
  const std::string line = ui::card_text_line(card_front, kQuotedFrontCharacters);
  return line.empty() ? card_id : in_curly_quotes(line);
}

// The deck holding the most imported cards (the first of equals); none
// when no deck received a card.
std::string study_deck_of(const std::vector<facade::FfiImportedDeck>& decks) {
  const facade::FfiImportedDeck* best = nullptr;
  for (const auto& deck : decks) {
    // The strict comparison keeps the earlier of equals: with counts 3, 7, 7 the second deck wins.
    // Decks with no cards are passed over.
    if (deck.card_count > 0 && (!best || deck.card_count > best->card_count)) best = &deck;
  }
  return best ? best->deck_id : std::string();
}

// "“A”", "“A” and “B”", "“A”, “B” and “C”".
std::string quoted_list(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // " and " goes before the last name only: for three names, i = 1 adds ", " and i = 2 adds "
    // and ".
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += in_curly_quotes(names[i]);
  }
  return list;
}

std::string repeated_notice(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  if (names.size() == 1)
    return "You already had a deck named " + quoted_list(names) + "; this import made a second one.";
  return "You already had decks named " + quoted_list(names) + "; this import made second ones.";
}

// "Deck name “Lang::Verbs…” was cut to 256 characters".
WarningDetail name_cut_detail(const w::NameCut& cut) {
  std::string what = cut.what;
  // toupper() is undefined for negative char values, hence the cast. Only the first byte changes:
  // "deck name" becomes "Deck name".
  if (!what.empty()) what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
  // Taken from the core's constant so that both sentences follow the limit if it changes.
  const std::string limit = std::to_string(facade::kMaxNameCharacters);
  return WarningDetail{what + " " + in_curly_quotes(cut.kept_start + "\u2026") + " was cut to " + limit + " characters",
                       "Only the first " + limit + " characters of the name were kept"};
}

}  // namespace

std::string_view report_category_title(ReportCategory category) {
  switch (category) {
    case ReportCategory::cards: return "Cards";
    case ReportCategory::note_types: return "Note types";
    case ReportCategory::media: return "Media files";
    case ReportCategory::reviews: return "Review history";
    case ReportCategory::scheduling: return "Scheduling state";
  }
  // Reached only by a value outside the listed categories.
  return "";
}

// Searches by the titles report_category_title gives, so the two directions cannot drift apart.
// The match is exact, case included.
std::optional<ReportCategory> report_category_from_title(std::string_view title) {
  for (ReportCategory category : kReportCategories) {
    if (report_category_title(category) == title) return category;
  }
  return std::nullopt;
}

// Decides which group, and so which badge, a warning falls under. None maps to scheduling, so a
// report built here shows no warning badge there.
ReportCategory warning_category(const facade::FfiImportWarning& warning) {
  return std::visit(Overloaded{
                        [](const w::HtmlNormalized&) { return ReportCategory::cards; },
                        [](const w::UnknownNoteType&) { return ReportCategory::note_types; },
                        [](const w::MediaReferenceUnresolved&) { return ReportCategory::media; },
                        [](const w::InvalidRevlogTimestamp&) { return ReportCategory::reviews; },
                        [](const w::ImageOcclusionFieldUnknown&) { return ReportCategory::cards; },
                        [](const w::NameCut& x) {
                          // Compared in the core's own lower-case wording; name_cut_detail
                          // capitalises a copy. Any other cut name, such as a deck's, goes under
                          // cards.
                          return x.what == "note type name" ? ReportCategory::note_types : ReportCategory::cards;
                        },
                    },
                    warning);
}

namespace {

// The cards a warning is about; none for a warning about the package, a
// note type, a name or the review history.
std::vector<std::string> warned_cards(const facade::FfiImportWarning& warning) {
  using Cards = std::vector<std::string>;
  // The generic lambda takes every type not named above it, so a new warning type compiles and
  // counts no cards until it gets its own line. The ids are returned as copies, which the caller
  // may move from.
  return std::visit(Overloaded{
                        [](const w::HtmlNormalized& x) { return Cards{x.card_id}; },
                        [](const w::MediaReferenceUnresolved& x) { return x.card_ids; },
                        [](const w::ImageOcclusionFieldUnknown& x) { return Cards{x.card_id}; },
                        [](const auto&) { return Cards{}; },
                    },
                    warning);
}

}  // namespace

// Gives each warning a summary naming what was affected and a second text with the reason or the
// consequence.
WarningDetail warning_detail(const facade::FfiImportWarning& warning) {
  return std::visit(Overloaded{
                        [](const w::HtmlNormalized& x) {
                          return WarningDetail{"HTML normalized in card " + card_name(x.card_id, x.card_front) +
                                                   " field " + x.original_field,
                                               x.reason};
                        },
                        [](const w::UnknownNoteType& x) {
                          return WarningDetail{"Unknown note type mid=" + std::to_string(x.mid),
                                               x.fallback_used ? "Used Basic fallback" : "No fallback applied"};
                        },
                        [](const w::MediaReferenceUnresolved& x) {
                          auto text = ui::left_out_media_text(x.media_name, x.reason, x.card_fronts, x.card_ids.size());
                          return WarningDetail{std::move(text.summary), std::move(text.detail)};
                        },
                        [](const w::InvalidRevlogTimestamp& x) {
                          return WarningDetail{"Skipped revlog row " + std::to_string(x.revlog_id) + " (year " +
                                                   std::to_string(x.parsed_year) + ")",
                                               "Timestamp outside acceptable range; review skipped"};
                        },
                        [](const w::ImageOcclusionFieldUnknown& x) {
                          return WarningDetail{"Card " + card_name(x.card_id, x.card_front) +
                                                   " image-occlusion field " + x.field_name + " preserved verbatim",
                                               "Raw bytes available for round-trip; render fidelity may differ"};
                        },
                        [](const w::NameCut& x) { return name_cut_detail(x); },
                    },
                    warning);
}

// The order matters: warnings are grouped first, the merged-cards notice is added to them, and the
// outcome is judged last from the filled map.
ImportReport build_import_report(const facade::FfiImportResult& result, std::string deck_name,
                                 std::string_view file_name, bool verified) {
  ImportReport report;
  report.verified = verified;
  report.deck_name = std::move(deck_name);
  report.source_label = "Anki collection \u00B7 imported from " + std::string(file_name);
  // Each count is widened before the addition, so the sum is not taken in a narrower type.
  report.total_cards = int64_t{result.cards_imported} + int64_t{result.cards_failed};
  report.failed = result.cards_failed;
  report.media_copied = result.media_extracted;
  report.note_types_preserved = result.note_types_preserved;
  report.reviews_imported = result.reviews_imported;
  report.reviews_skipped = result.reviews_skipped;
  // Counts every imported card, those with warnings included; the cards and scheduling summaries
  // both print it.
  report.imported_clean = result.cards_imported;
  // Counts warnings, not cards. Two warnings on card A and a media warning on A and B make 3 here,
  // but 2 in cards_with_warnings.
  report.with_warnings = static_cast<int64_t>(result.warnings.size());
  std::set<std::string> warned;
  for (const auto& warning : result.warnings) {
    report.warnings_by_category[warning_category(warning)].push_back(warning_detail(warning));
    for (std::string& card : warned_cards(warning)) {
      // An empty id names no card; kept in the set, it would count as one.
      if (!card.empty()) warned.insert(std::move(card));
    }
    // Counts media warnings, one for each, however many cards use the file.
    if (std::holds_alternative<w::MediaReferenceUnresolved>(warning)) ++report.media_left_out;
  }
  // Warnings may name cards that were not imported, so the figure is capped: 5 warned ids with 3
  // cards imported give 3.
  report.cards_with_warnings = std::min<int64_t>(static_cast<int64_t>(warned.size()), result.cards_imported);
  report.merged_cards_notice = ui::merged_cards_notice(result.source_cards, result.cards_imported);
  if (!report.merged_cards_notice.empty()) {
    // Listed like any other warning and counted below, so with_warnings stays equal to the number
    // of listed details. No card ids come with it, so cards_with_warnings is unchanged.
    report.warnings_by_category[ReportCategory::cards].push_back(
        {report.merged_cards_notice, "Each note becomes one card here"});
    ++report.with_warnings;
  }
  report.study_deck_id = study_deck_of(result.decks);
  report.repeated_decks_notice = repeated_notice(result.repeated_deck_names);
  // Failure needs at least one failed card: 0 imported and 4 failed reads "0 of 4", while a
  // package with no cards at all does not count as a failure. Tested first, because such a result
  // would also pass the partial test.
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
  // Uses find() because a const method cannot use operator[], which would also add an empty group.
  const auto found = warnings_by_category.find(category);
  const bool has_warnings = found != warnings_by_category.end() && !found->second.empty();
  // A failed card outranks warnings, and only the cards badge can show failure.
  if (category == ReportCategory::cards && failed > 0) return BadgeStatus::failed;
  return has_warnings ? BadgeStatus::warning : BadgeStatus::clean;
}

// The main figures go through the caller's formatter, while the counts in brackets are plain
// digits and appear only from 1 up.
std::string ImportReport::count_summary(ReportCategory category, const CountFormatter& grouped) const {
  switch (category) {
    // With 95 imported and 5 failed this reads "95 of 100 imported"; cards merged into others are
    // not in the total.
    case ReportCategory::cards: return grouped(imported_clean) + " of " + grouped(total_cards) + " imported";
    case ReportCategory::note_types: return grouped(note_types_preserved) + " preserved";
    case ReportCategory::media: {
      std::string line = grouped(media_copied) + " copied";
      if (media_left_out >= 1) line += " (" + std::to_string(media_left_out) + " left out)";
      return line;
    }
    case ReportCategory::reviews: {
      std::string line = grouped(reviews_imported) + " imported";
      if (reviews_skipped >= 1) line += " (" + std::to_string(reviews_skipped) + " skipped)";
      return line;
    }
    // There is no separate scheduling count, so the number of imported cards stands for it.
    case ReportCategory::scheduling: return grouped(imported_clean) + " cards rescheduled via FSRS";
  }
  return "";
}

}  // namespace travik::features::sharing
