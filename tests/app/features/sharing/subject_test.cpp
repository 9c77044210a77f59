/*
 * Pins the list of subjects, the lookups built on it, and the JSON form of a subject choice, which
 * holds either a curated SubjectId or an OtherSubject with free text. Encoder output and decoder
 * errors are compared as whole strings, so key order and message wording are part of the contract.
 * Free text keeps its spaces and newlines through encoding and decoding; trimming happens when the
 * choice is displayed.
 */
#include "app/features/sharing/subject.h"

#include <gtest/gtest.h>

namespace travik::features::sharing {
namespace {

TEST(Subjects, TwelveInShownOrderWithTheirNames) {
  // A wrong count ends the test here, before the first and last entries are read.
  ASSERT_EQ(kAllSubjects.size(), 12u);
  EXPECT_EQ(kAllSubjects.front(), SubjectId::mcat);
  EXPECT_EQ(kAllSubjects.back(), SubjectId::german);
  EXPECT_EQ(subject_display_name(SubjectId::usmle), "USMLE");
  EXPECT_EQ(subject_symbol_name(SubjectId::jlpt), "character.book.closed.fill.ja");
  EXPECT_EQ(subject_symbol_name(SubjectId::japanese), "character.book.closed.fill.ja");
  EXPECT_EQ(subject_symbol_name(SubjectId::mandarin), "character.book.closed.fill");
  // Every listed subject must survive the trip to its raw value and back, so an entry the parser
  // does not know fails with its raw value printed.
  for (SubjectId subject : kAllSubjects) {
    EXPECT_EQ(subject_from_raw_value(subject_raw_value(subject)), subject) << subject_raw_value(subject);
  }
  // Lookup is exact: neither letter case nor a trailing space is forgiven.
  EXPECT_EQ(subject_from_raw_value("MCAT"), std::nullopt);
  EXPECT_EQ(subject_from_raw_value("gre "), std::nullopt);
}

TEST(SubjectChoiceCoding, WritesKindThenValueAndReadsItBack) {
  EXPECT_EQ(encode_subject_choice(SubjectId::jlpt), R"({"kind":"curated","value":"jlpt"})");
  EXPECT_EQ(encode_subject_choice(OtherSubject{" Organic \"chem\"\n"}),
            R"({"kind":"other","value":" Organic \"chem\"\n"})");
  EXPECT_EQ(decode_subject_choice(R"({"kind":"curated","value":"jlpt"})"), SubjectChoice{SubjectId::jlpt});
  // Keys may come in either order, and blank text still decodes, although it has no display name.
  EXPECT_EQ(decode_subject_choice(R"({"value":"  ","kind":"other"})"), SubjectChoice{OtherSubject{"  "}});
}

TEST(SubjectChoiceCoding, RefusesWhatItCannotRead) {
  const std::pair<const char*, const char*> refused[] = {
      {R"({"kind":"curated","value":"MCAT"})", "Unknown SubjectId rawValue: MCAT"},
      {R"({"kind":"other"})", "Missing key \"value\""},
      {R"({"value":"gre"})", "Missing key \"kind\""},
      {R"({"kind":"curated","value":5})", "Expected a string at \"value\""},
      {R"({"kind":"custom","value":"x"})", "Cannot initialize SubjectChoice kind from invalid value custom"},
      {R"(["curated","gre"])", "Expected a JSON object"},
  };
  for (const auto& [json, message] : refused) {
    const auto decoded = decode_subject_choice(json);
    ASSERT_FALSE(decoded) << json;
    EXPECT_EQ(decoded.error(), message) << json;
  }
  // Truncated JSON must fail, but its message is left unpinned, unlike those in the table above.
  EXPECT_FALSE(decode_subject_choice("{\"kind\":"));
}

TEST(SubjectChoiceDisplayName, CuratedNameOrTrimmedText) {
  EXPECT_EQ(subject_choice_display_name(SubjectId::gre), "GRE");
  EXPECT_EQ(subject_choice_display_name(OtherSubject{"  Marine biology\n"}), "Marine biology");
  // A no-break space and an ideographic space are trimmed too, so stripping ASCII whitespace alone
  // would not pass.
  EXPECT_EQ(subject_choice_display_name(OtherSubject{"\u00A0Latin\u3000"}), "Latin");
  EXPECT_EQ(subject_choice_display_name(OtherSubject{" \t\n "}), std::nullopt);
  EXPECT_EQ(subject_choice_display_name(OtherSubject{""}), std::nullopt);
}

}  // namespace
}  // namespace travik::features::sharing
