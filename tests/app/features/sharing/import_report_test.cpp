/*
 * Fills import results by hand and checks the report that build_import_report makes of them: the
 * outcome, the badge and count line of each category, the card totals, the notices and the worded
 * warnings. The result goes in with a deck name and a file name, and the report is then read
 * without further setup, so the tests share no state. Count lines take the number formatter as an
 * argument, which keeps the expected text independent of the machine's locale.
 */
#include "app/features/sharing/import_report.h"

#include <gtest/gtest.h>

namespace travik::features::sharing {
namespace {

namespace w = facade::ffi_import_warning;
using facade::FfiImportResult;

// English grouping for the counts these tests use.
std::string english(int64_t n) { return n == 1234 ? "1,234" : n == 12345 ? "12,345" : std::to_string(n); }

// Sets just the two card counts and leaves the other fields at their defaults; a test that needs
// warnings, decks or reviews adds them to the returned value.
FfiImportResult counts(int32_t imported, int32_t failed) {
  FfiImportResult result;
  result.cards_imported = imported;
  result.cards_failed = failed;
  return result;
}

// Failure needs failed cards and no imported ones. Failed cards beside imported ones, or a warning
// alone, make a partial success, and an import of nothing at all still counts as a success.
TEST(ImportReport, OutcomeFollowsFailedCardsAndWarnings) {
  struct Case {
    const char* what;
    FfiImportResult result;
    ReportOutcome outcome;
    // Kept apart from the outcome because the two can differ: a warning from another category
    // makes the import partial while the cards badge stays clean.
    BadgeStatus cards_badge;
  };
  // The warning names card 17 but belongs to the media row, so it changes the outcome and not the
  // cards badge.
  FfiImportResult warned_only = counts(0, 0);
  warned_only.warnings.push_back(w::MediaReferenceUnresolved{"17", "a.png"});
  const Case cases[] = {
      {"nothing at all", counts(0, 0), ReportOutcome::success, BadgeStatus::clean},
      {"all failed", counts(0, 3), ReportOutcome::failure, BadgeStatus::failed},
      {"one warning, no cards", warned_only, ReportOutcome::partial_success, BadgeStatus::clean},
      {"some failed", counts(5, 1), ReportOutcome::partial_success, BadgeStatus::failed},
      {"clean", counts(5, 0), ReportOutcome::success, BadgeStatus::clean},
  };
  for (const auto& c : cases) {
    const ImportReport report = build_import_report(c.result, "Deck", "deck.apkg");
    EXPECT_EQ(report.outcome, c.outcome) << c.what;
    EXPECT_EQ(report.badge_status(ReportCategory::cards), c.cards_badge) << c.what;
  }
  // The total in the message is imported plus failed cards, here 0 + 3, since the import result
  // carries no total of its own in these tests.
  const ImportReport failed = build_import_report(counts(0, 3), "Deck", "deck.apkg");
  EXPECT_EQ(failed.failure_message, "Import could not complete; 0 of 3 cards imported.");
  EXPECT_EQ(build_import_report(counts(5, 1), "Deck", "deck.apkg").total_cards, 6);
}

// The package had more cards than the import made (a note becomes one
// card): the report says how many became how many, and is not all clean.
TEST(ImportReport, SaysWhenSeveralAnkiCardsBecameOne) {
  struct Case {
    // Cards in the package before notes were made into single cards. 0 means the number is
    // unknown, so no notice may be drawn from comparing it with the imported count.
    int32_t source_cards;
    int32_t imported;
    std::string notice;
  };
  const Case cases[] = {
      {12, 6, "12 Anki cards became 6: reverse cards and extra cloze numbers are studied as one card"},
      {6, 6, ""},
      {0, 6, ""},  // a record that does not say
  };
  for (const auto& c : cases) {
    FfiImportResult result = counts(c.imported, 0);
    result.source_cards = c.source_cards;
    const ImportReport report = build_import_report(result, "D", "d.apkg");
    EXPECT_EQ(report.merged_cards_notice, c.notice) << c.source_cards;
    // The expected notice decides the other expectations too: 12 source cards against 6 imported
    // gives a notice, a warning badge and a partial success, while 6 against 6 gives none of them.
    const bool merged = !c.notice.empty();
    EXPECT_EQ(report.outcome, merged ? ReportOutcome::partial_success : ReportOutcome::success) << c.source_cards;
    EXPECT_EQ(report.badge_status(ReportCategory::cards), merged ? BadgeStatus::warning : BadgeStatus::clean);
    // The merge counts as one warning although the result's own warning list is empty.
    EXPECT_EQ(report.with_warnings, merged ? 1 : 0);
    // The count line compares imported cards with imported plus failed ones, so it reads 6 of 6
    // even when the package had 12.
    EXPECT_EQ(report.count_summary(ReportCategory::cards, english), "6 of 6 imported");
  }
}

// The hero's clean and warned cards, with the failed ones, add up to the
// cards of the import: a card named by several warnings counts once, and a
// warning that names no card (the cards merged, a note type, a review)
// leaves every card clean.
TEST(ImportReport, CleanWarnedAndFailedCardsAddUp) {
  struct Case {
    const char* what;
    int32_t imported;
    int32_t failed;
    int32_t source_cards;
    std::vector<facade::FfiImportWarning> warnings;
    // Imported cards that no warning names.
    int64_t clean;
    // Distinct cards named by warnings, not the number of warnings.
    int64_t warned;
  };
  // In "two cards and a failure", 4 cards are imported and 1 fails, a total of 5. The warnings
  // name 101, then 102 and 101 again through the media warning's list of cards, so 2 are warned, 4
  // - 2 = 2 are clean, and 2 + 2 + 1 = 5. In the last case the media warning has an empty card id
  // and must not count as a card.
  const Case cases[] = {
      {"cards merged, nothing else", 6, 0, 12, {}, 6, 0},
      {"one card, two warnings",
       6,
       0,
       6,
       {w::HtmlNormalized{"101", "Front", "font tag replaced"}, w::ImageOcclusionFieldUnknown{"101", "Occlusion"}},
       5,
       1},
      {"two cards and a failure",
       4,
       1,
       5,
       {w::HtmlNormalized{"101", "Front", "x"},
        w::MediaReferenceUnresolved{"102", "a.png", packages::MediaLeftOut::TooLarge, {"102", "101"}, {}}},
       2,
       2},
      {"warnings about no card",
       3,
       0,
       3,
       {w::UnknownNoteType{-42, true}, w::InvalidRevlogTimestamp{1700000000000, 1969},
        w::MediaReferenceUnresolved{"", "listed.png"}, w::NameCut{"deck name", "Lang"}},
       3,
       0},
  };
  for (const auto& c : cases) {
    FfiImportResult result = counts(c.imported, c.failed);
    result.source_cards = c.source_cards;
    result.warnings = c.warnings;
    const ImportReport report = build_import_report(result, "D", "d.apkg");
    EXPECT_EQ(report.clean_cards(), c.clean) << c.what;
    EXPECT_EQ(report.cards_with_warnings, c.warned) << c.what;
    // The rule behind the numbers above: each card falls into exactly one of the three groups, so
    // a card counted twice or missed breaks the sum.
    EXPECT_EQ(report.clean_cards() + report.cards_with_warnings + report.failed, report.total_cards) << c.what;
  }
}

// The mark depends on the fourth argument of build_import_report. When it is left out the report
// is unverified, so a caller has to ask for the mark explicitly.
TEST(ImportReport, OnlyAVerifiedStarterDeckSaysSo) {
  EXPECT_FALSE(build_import_report(counts(5, 0), "D", "hand-made.apkg").verified);
  EXPECT_TRUE(build_import_report(counts(5, 0), "D", "spanish.apkg", true).verified);
}

TEST(ImportReport, EmptyImportReadsAsZerosWithCleanBadges) {
  const ImportReport report = build_import_report(counts(0, 0), "Spanish", "Spanish.apkg");
  EXPECT_EQ(report.deck_name, "Spanish");
  // The escaped bytes are the UTF-8 form of the middle dot.
  EXPECT_EQ(report.source_label, "Anki collection \xC2\xB7 imported from Spanish.apkg");
  // A category without warnings has no entry in the map at all, not an empty list. The badge
  // lookups below therefore have to work for categories the map does not hold.
  EXPECT_TRUE(report.warnings_by_category.empty());
  EXPECT_EQ(report.count_summary(ReportCategory::cards, english), "0 of 0 imported");
  for (ReportCategory category : kReportCategories) {
    EXPECT_EQ(report.badge_status(category), BadgeStatus::clean) << report_category_title(category);
  }
}

TEST(ImportReport, WarningsLandInTheirRowsInRecordOrder) {
  FfiImportResult result = counts(4, 0);
  // Warnings for different rows are mixed on purpose: the three for cards stand first, third and
  // fifth. Each row must keep the order of this list, so 101 comes before 102 and 103.
  result.warnings = {
      w::HtmlNormalized{"101", "Front", "font tag replaced"},
      w::UnknownNoteType{-42, true},
      w::ImageOcclusionFieldUnknown{"102", "Occlusion"},
      w::InvalidRevlogTimestamp{1700000000000, 1969},
      w::HtmlNormalized{"103", "Back", "script removed"},
      w::UnknownNoteType{7, false},
      w::MediaReferenceUnresolved{"104", "paste-1.png", packages::MediaLeftOut::NotInFile, {"104"}, {"Cell"}},
  };
  const ImportReport report = build_import_report(result, "Bio", "Bio.apkg");
  // This counts warnings, one for each of the seven entries, unlike cards_with_warnings, which
  // counts distinct cards.
  EXPECT_EQ(report.with_warnings, 7);
  EXPECT_EQ(report.outcome, ReportOutcome::partial_success);
  const std::vector<WarningDetail> cards{
      {"HTML normalized in card 101 field Front", "font tag replaced"},
      {"Card 102 image-occlusion field Occlusion preserved verbatim",
       "Raw bytes available for round-trip; render fidelity may differ"},
      {"HTML normalized in card 103 field Back", "script removed"},
  };
  EXPECT_EQ(report.warnings_by_category.at(ReportCategory::cards), cards);
  // The flag in the warning picks the second line: true for -42 gives the Basic fallback, false
  // for 7 gives none. A negative id is printed as it is.
  const std::vector<WarningDetail> note_types{{"Unknown note type mid=-42", "Used Basic fallback"},
                                              {"Unknown note type mid=7", "No fallback applied"}};
  EXPECT_EQ(report.warnings_by_category.at(ReportCategory::note_types), note_types);
  // The year shown is the one carried by the warning, and the row number is printed without digit
  // grouping.
  const std::vector<WarningDetail> reviews{
      {"Skipped revlog row 1700000000000 (year 1969)", "Timestamp outside acceptable range; review skipped"}};
  EXPECT_EQ(report.warnings_by_category.at(ReportCategory::reviews), reviews);
  // The detail line quotes the front given in the warning's last list, so the reader learns which
  // card misses the file.
  const std::vector<WarningDetail> media{
      {"\u201cpaste-1.png\u201d was left out: not in the deck file", "Named by \u201cCell\u201d."}};
  EXPECT_EQ(report.warnings_by_category.at(ReportCategory::media), media);
  // The number left out comes from the media warning, as the result itself reports no extracted
  // files.
  EXPECT_EQ(report.count_summary(ReportCategory::media, english), "0 copied (1 left out)");
  // Checked with contains because at() throws for a missing key, and scheduling received no
  // warning.
  EXPECT_FALSE(report.warnings_by_category.contains(ReportCategory::scheduling));
  EXPECT_EQ(report.badge_status(ReportCategory::cards), BadgeStatus::warning);
  EXPECT_EQ(report.badge_status(ReportCategory::scheduling), BadgeStatus::clean);
}

// A card is named by what its front says, not by the package's note id;
// the id stays the name only when the card has no front to quote.
TEST(ImportReport, CardWarningsNameTheCardByItsFront) {
  FfiImportResult result = counts(3, 0);
  // The last field is the card's front as stored, with its HTML. The four cases are markup with an
  // entity, an image alone, a text too long to quote whole, and an empty front.
  result.warnings = {
      w::HtmlNormalized{"1700000001001", "Back", "script removed", "<b>Bonjour</b> &amp; welcome"},
      w::ImageOcclusionFieldUnknown{"1700000001002", "Image", "<span>![image](/media/u1.png)</span>"},
      w::HtmlNormalized{"1700000001003", "Front", "field longer than 1 MiB was cut",
                        "What is the name of the longest river that flows through Egypt and Sudan?"},
      w::HtmlNormalized{"1700000001004", "Front", "script removed", ""},
  };
  // Tags are dropped and &amp; is decoded, so the first front reads "Bonjour & welcome". An image
  // becomes [image]. The long question is cut at the end of a word, after "river" at 37
  // characters, and gets an ellipsis. The empty front falls back to the id.
  const std::vector<WarningDetail> cards{
      {"HTML normalized in card \u201cBonjour & welcome\u201d field Back", "script removed"},
      {"Card \u201c[image]\u201d image-occlusion field Image preserved verbatim",
       "Raw bytes available for round-trip; render fidelity may differ"},
      {"HTML normalized in card \u201cWhat is the name of the longest river\u2026\u201d field Front",
       "field longer than 1 MiB was cut"},
      {"HTML normalized in card 1700000001004 field Front", "script removed"},
  };
  EXPECT_EQ(build_import_report(result, "D", "d.apkg").warnings_by_category.at(ReportCategory::cards), cards);
}

// A cut name says which name it was and how it starts; note type names go to
// their own row, deck and tag names to the cards.
TEST(ImportReport, CutNamesAreListedWithTheirStart) {
  FfiImportResult result = counts(1, 0);
  result.warnings = {
      w::NameCut{"deck name", "Lang::Verbs"},
      w::NameCut{"note type name", "Basic (long)"},
      w::NameCut{"tag name", "verb"},
  };
  const ImportReport report = build_import_report(result, "D", "d.apkg");
  // The same detail goes with deck, tag and note type names; only the summary tells them apart.
  const std::string detail = "Only the first 256 characters of the name were kept";
  // The warning holds just the start of the name, so an ellipsis follows it even when that start
  // is short.
  EXPECT_EQ(report.warnings_by_category.at(ReportCategory::cards),
            (std::vector<WarningDetail>{{"Deck name \u201cLang::Verbs\u2026\u201d was cut to 256 characters", detail},
                                        {"Tag name \u201cverb\u2026\u201d was cut to 256 characters", detail}}));
  EXPECT_EQ(report.warnings_by_category.at(ReportCategory::note_types),
            (std::vector<WarningDetail>{
                {"Note type name \u201cBasic (long)\u2026\u201d was cut to 256 characters", detail}}));
  EXPECT_EQ(report.outcome, ReportOutcome::partial_success);
  EXPECT_EQ(report.with_warnings, 3);
}

TEST(ImportReport, StudiesTheDeckThatReceivedTheMostCards) {
  FfiImportResult result = counts(5, 0);
  // The third field is the number of cards a deck received. French wins with 3 over 2 and 0,
  // although it is neither first nor last in the list.
  result.decks = {{"d-lang", "Lang", 0}, {"d-french", "Lang::French", 3}, {"d-default", "Default", 2}};
  EXPECT_EQ(build_import_report(result, "D", "d.apkg").study_deck_id, "d-french");
  // A deck that received nothing is not offered for study, even when it is the only one, and the
  // id stays empty.
  result.decks = {{"d-empty", "Empty", 0}};
  EXPECT_EQ(build_import_report(result, "D", "d.apkg").study_deck_id, "");
}

TEST(ImportReport, SaysWhenDecksWereMadeASecondTime) {
  // One name takes the singular wording. Several take the plural, joined by commas with "and"
  // before the last, and no names give no notice.
  struct Case {
    std::vector<std::string> names;
    const char* notice;
  } cases[] = {
      {{}, ""},
      {{"Spanish"}, "You already had a deck named \u201cSpanish\u201d; this import made a second one."},
      {{"Default", "Lang"},
       "You already had decks named \u201cDefault\u201d and \u201cLang\u201d; this import made second ones."},
      {{"A", "B", "C"},
       "You already had decks named \u201cA\u201d, \u201cB\u201d and \u201cC\u201d; this import made second ones."},
  };
  for (const auto& c : cases) {
    FfiImportResult result = counts(1, 0);
    result.repeated_deck_names = c.names;
    EXPECT_EQ(build_import_report(result, "D", "d.apkg").repeated_decks_notice, c.notice);
  }
}

TEST(ImportReport, CountLinesGroupAllButTheSkippedReviews) {
  // Both 12345 and 1234 are numbers that english() groups, so a count printed without the
  // formatter shows up as a difference.
  FfiImportResult result = counts(12345, 0);
  result.media_extracted = 1234;
  result.note_types_preserved = 1234;
  result.reviews_imported = 1234;
  result.reviews_skipped = 1234;
  const ImportReport report = build_import_report(result, "D", "d.apkg");
  EXPECT_EQ(report.count_summary(ReportCategory::cards, english), "12,345 of 12,345 imported");
  EXPECT_EQ(report.count_summary(ReportCategory::note_types, english), "1,234 preserved");
  EXPECT_EQ(report.count_summary(ReportCategory::media, english), "1,234 copied");
  // The skipped count is the one number printed plain, while the imported count beside it is
  // grouped.
  EXPECT_EQ(report.count_summary(ReportCategory::reviews, english), "1,234 imported (1234 skipped)");
  // No field of its own is set for scheduling: the 12,345 is the number of imported cards.
  EXPECT_EQ(report.count_summary(ReportCategory::scheduling, english), "12,345 cards rescheduled via FSRS");

  // With nothing skipped the bracketed part disappears instead of reading "0 skipped".
  result.reviews_skipped = 0;
  EXPECT_EQ(build_import_report(result, "D", "d.apkg").count_summary(ReportCategory::reviews, english),
            "1,234 imported");
}

// Titles are matched whole and with their case, so a lower-case or shortened title finds no
// category and gives nullopt.
TEST(ReportCategoryTitles, ExactlyTheFiveRowTitles) {
  EXPECT_EQ(report_category_from_title("Media files"), ReportCategory::media);
  EXPECT_EQ(report_category_from_title("Scheduling state"), ReportCategory::scheduling);
  EXPECT_EQ(report_category_from_title("media files"), std::nullopt);
  EXPECT_EQ(report_category_from_title("Media"), std::nullopt);
}

}  // namespace
}  // namespace travik::features::sharing
