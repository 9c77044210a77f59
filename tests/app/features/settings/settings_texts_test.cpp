// Texts worked out from values: the fit's summary, percentages, the version
// line, the step lists and the legal links.
#include "app/features/settings/settings_texts.h"

#include <gtest/gtest.h>

#include "app/features/settings/settings_about.h"
#include "app/features/settings/step_list.h"
#include "app/features/settings/stored_switches.h"

namespace travik::features::settings {
namespace {

// The change is (final - initial) / initial: 0.412 to 0.356 is -0.056 / 0.412, or -13.6%. Only a
// rise gets "+"; an equal loss gets the minus sign U+2212, not a hyphen. An initial loss of 0
// gives 0.0% instead of a division by zero, with the sign still taken from the comparison.
TEST(OptimizeSummary, SignsAndPercentages) {
  struct Case {
    double initial, final_loss;
    const char* change;
  };
  const Case cases[] = {
      {0.412, 0.356, "(\u221213.6%)"}, {0.300, 0.330, "(+10.0%)"}, {0.300, 0.300, "(\u22120.0%)"},
      {0.0, 0.1, "(+0.0%)"},           {0.0, 0.0, "(\u22120.0%)"},
  };
  for (const Case& c : cases) {
    const QString summary = optimize_summary({{}, c.initial, c.final_loss, 31, 250});
    EXPECT_TRUE(summary.contains(QString::fromUtf8(c.change))) << summary.toStdString();
  }
}

TEST(TruncatedPercent, CutsRatherThanRounds) {
  EXPECT_EQ(truncated_percent(0.899), 89);
  // 0.29 * 100 is 28.999999999999996 in double arithmetic, so cutting gives 28, while 0.35 and
  // 0.97 come out at the whole number.
  EXPECT_EQ(truncated_percent(0.29), 28);
  EXPECT_EQ(truncated_percent(0.35), 35);
  EXPECT_EQ(truncated_percent(0.97), 97);
}

TEST(VersionLine, FallsBackWhenUnknown) {
  EXPECT_EQ(version_line("2.3.1", "57"), "2.3.1 (57)");
  EXPECT_EQ(version_line("", ""), "1.0.0 (0)");
  // A question mark counts as unknown just like an empty text.
  EXPECT_EQ(version_line("?", "?"), "1.0.0 (0)");
}

// Each entry must be a whole number of minutes from 1 to 525600, which is 365 days. Spaces and one
// pair of brackets are accepted, but a single bad or empty entry refuses the whole list, so "1,
// 10," stores nothing.
TEST(StepList, ReadsTypedMinutesAndStoresTheSchedulersArray) {
  struct Case {
    const char* typed;
    std::optional<QString> stored;
  };
  const Case cases[] = {
      {"1, 10", "[1, 10]"},   {"[1, 10]", "[1, 10]"},   {" 1,10 ,60 ", "[1, 10, 60]"}, {"10", "[10]"},
      {"525600", "[525600]"}, {"525601", std::nullopt}, {"0", std::nullopt},           {"-5", std::nullopt},
      {"1.5", std::nullopt},  {"1,,10", std::nullopt},  {"1, 10,", std::nullopt},      {"", std::nullopt},
      {"[]", std::nullopt},   {"ten", std::nullopt},    {"[[1]]", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(step_list_to_stored(c.typed), c.stored) << c.typed;
  // A number of 600 digits fits no integer type and must be refused, not wrapped into the range.
  EXPECT_EQ(step_list_to_stored(QString(600, u'1')), std::nullopt);
  EXPECT_EQ(step_list_for_display("[1, 10]"), "1, 10");
  EXPECT_EQ(step_list_for_display("[10]"), "10");
  EXPECT_EQ(step_list_for_display("1, 10"), "1, 10");
}

// No value is kept apart from false, so a caller can fall back to its own default. Words match in
// any case, but "1" and "yes" are not taken as true. A volume of 1.5 is a number outside the
// range, and "nan" is refused although it can parse as a number.
TEST(StoredValues, AnythingButTheirOwnFormReadsAsNone) {
  EXPECT_EQ(strict_bool(QVariant(true)), true);
  EXPECT_EQ(strict_bool(QVariant("false")), false);
  EXPECT_EQ(strict_bool(QVariant("TRUE")), true);
  EXPECT_EQ(strict_bool(QVariant("yes")), std::nullopt);
  EXPECT_EQ(strict_bool(QVariant("1")), std::nullopt);
  EXPECT_EQ(strict_volume(QVariant("0.29")), 0.29);
  EXPECT_EQ(strict_volume(QVariant("loud")), std::nullopt);
  EXPECT_EQ(strict_volume(QVariant("1.5")), std::nullopt);
  EXPECT_EQ(strict_volume(QVariant("nan")), std::nullopt);
}

TEST(LegalLinks, OnlyForAPlainHostName) {
  const QVariantList links = legal_links("example.org");
  // An assertion, because the lines below index the list up to 3.
  ASSERT_EQ(links.size(), 4);
  EXPECT_EQ(links[0].toMap()["url"].toUrl().toString(), "https://example.org/legal/terms");
  EXPECT_EQ(links[3].toMap()["url"].toUrl().toString(), "https://example.org/legal/dmca");
  // Put in front of the path, these would bring in a path or query, a space, a user part or
  // another scheme; such a domain yields no links at all.
  for (const char* domain : {"", "evil.org/x?", "a b", "user@host", "javascript:alert(1)"}) {
    EXPECT_TRUE(legal_links(domain).isEmpty()) << domain;
  }
}

}  // namespace
}  // namespace travik::features::settings
