/*
 * Checks how a finished onboarding profile is encoded, read back, shortened and kept. The first
 * tests call the pure functions: encode_profile and decode_profile must undo each other, clamped
 * cuts long text, and profile_mirror_row builds the flat row for the mirror. The fixture tests
 * then run the store, which joins these steps: save clamps, writes the settings file and hands one
 * row to the mirror, while load decodes or reports no profile. The two outputs differ in their
 * date format, so a change to one must not be carried over to the other.
 */
#include "app/features/onboarding/onboarding_profile.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>

#include "app/features/onboarding/grapheme_text.h"
#include "app/features/onboarding/onboarding_profile_store.h"
#include "tests/app/features/onboarding/recording_mirror.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::onboarding {
namespace {

using sharing::OtherSubject;
using sharing::SubjectId;

// 2025-01-31T09:05:00Z is Unix 1738314300, 760007100 s after 2001-01-01.
const QDateTime kCompleted = QDateTime::fromSecsSinceEpoch(1738314300, Qt::UTC);

// Bytes that are not a JSON object give an empty object here, so a broken encoding shows up as
// missing keys in the checks and not as a crash.
QJsonObject json_of(const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).object(); }

QString repeated(const QString& unit, int times) { return unit.repeated(times); }

TEST(OnboardingProfileTest, StoredJsonHasTheKeysAndAppleReferenceSeconds) {
  // The extra half second proves that the stored number keeps fractions: 760007100 + 0.5.
  const OnboardingProfile profile{SubjectId::spanish, IntentType::proficiency, QString("Fluency"),
                                  kCompleted.addMSecs(500)};
  const QJsonObject json = json_of(encode_profile(profile));
  EXPECT_EQ(json.value("subject").toObject(), (QJsonObject{{"kind", "curated"}, {"value", "spanish"}}));
  EXPECT_EQ(json.value("intentType").toString(), "proficiency");
  EXPECT_EQ(json.value("intentValue").toString(), "Fluency");
  EXPECT_DOUBLE_EQ(json.value("completedAt").toDouble(), 760007100.5);
  EXPECT_EQ(decode_profile(encode_profile(profile)), profile);
}

// A missing value is expressed by the absence of the key, not by null or an empty text, in the
// stored JSON as well as in the mirror row.
TEST(OnboardingProfileTest, NoIntentValueLeavesTheKeyOutEverywhere) {
  const OnboardingProfile profile{OtherSubject{"Piano"}, IntentType::skipped, std::nullopt, kCompleted};
  EXPECT_FALSE(json_of(encode_profile(profile)).contains("intentValue"));
  EXPECT_EQ(decode_profile(encode_profile(profile))->intent_value, std::nullopt);
  EXPECT_FALSE(profile_mirror_row(profile).contains("onboarding_intent_value"));
}

TEST(OnboardingProfileTest, RefusesWhatIsNotACompleteProfile) {
  // Most rows are a valid profile with one thing wrong, so each names the single reason for its
  // refusal. Names match by exact case, and intentValue may be absent but must be text if present.
  // The date 1e300 is a valid JSON number, yet far beyond the 64-bit milliseconds a QDateTime can
  // hold.
  const struct {
    const char* why;
    QByteArray json;
  } cases[] = {
      {"unknown intent", R"({"subject":{"kind":"curated","value":"mcat"},"intentType":"cram","completedAt":1})"},
      {"intent in other case",
       R"({"subject":{"kind":"curated","value":"mcat"},"intentType":"Skipped","completedAt":1})"},
      {"number for text",
       R"({"subject":{"kind":"curated","value":"mcat"},"intentType":"skipped","intentValue":3,"completedAt":1})"},
      {"text for date", R"({"subject":{"kind":"curated","value":"mcat"},"intentType":"skipped","completedAt":"now"})"},
      {"missing date", R"({"subject":{"kind":"curated","value":"mcat"},"intentType":"skipped"})"},
      {"unknown subject", R"({"subject":{"kind":"curated","value":"latin"},"intentType":"skipped","completedAt":1})"},
      {"unknown kind", R"({"subject":{"kind":"mine","value":"x"},"intentType":"skipped","completedAt":1})"},
      {"subject as text", R"({"subject":"mcat","intentType":"skipped","completedAt":1})"},
      {"date out of range", R"({"subject":{"kind":"other","value":"x"},"intentType":"skipped","completedAt":1e300})"},
      {"an array", R"([1,2])"},
      {"not JSON", "profile"},
      {"empty", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_profile(c.json), std::nullopt) << c.why;
}

TEST(OnboardingProfileTest, ClampCountsUserPerceivedCharacters) {
  // One visible character here takes 5 UTF-16 units (two surrogate pairs and the joiner), and the
  // combined letter below takes 3. A cut at 280 units would keep only 56 emoji, whereas the
  // expected result keeps 280 of them, 1400 units long.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xAC");  // woman scientist (ZWJ)
  const QString combined = QString::fromUtf8("e\xCC\x81\xCC\xA3");                          // e + two marks
  const struct {
    const char* why;
    QString unit;
    int length;
    int kept;
  } cases[] = {
      {"300 letters", "a", 300, 280},
      {"exactly 280", "a", 280, 280},
      {"300 ZWJ emoji", emoji, 300, 280},
      {"300 combined letters", combined, 300, 280},
  };
  for (const auto& c : cases) {
    // The same text goes into the subject and the intent value, because both are free text and
    // both must be cut.
    const OnboardingProfile profile{OtherSubject{repeated(c.unit, c.length).toStdString()}, IntentType::free_text,
                                    repeated(c.unit, c.length), kCompleted};
    const OnboardingProfile cut = clamped(profile, kFreeTextLimit);
    const QString subject = QString::fromStdString(std::get<OtherSubject>(cut.subject).text);
    EXPECT_EQ(subject, repeated(c.unit, c.kept)) << c.why;
    EXPECT_EQ(*cut.intent_value, repeated(c.unit, c.kept)) << c.why;
    EXPECT_EQ(grapheme_count(subject), c.kept) << c.why;
  }
}

TEST(OnboardingProfileTest, SubjectTagAndMirrorRow) {
  EXPECT_EQ(onboarding_subject_tag(SubjectId::mcat), "curated:mcat");
  EXPECT_EQ(onboarding_subject_tag(OtherSubject{"Organic chemistry"}), "other:Organic chemistry");
  // The 750 ms vanish in the mirror row, which has whole seconds only. They are cut off and not
  // rounded, or the row would say 09:05:01.
  const OnboardingProfile profile{SubjectId::mcat, IntentType::test_date, QString("2026-03-14T11:00:00Z"),
                                  kCompleted.addMSecs(750)};
  EXPECT_EQ(profile_mirror_row(profile), (QJsonObject{{"onboarding_subject", "curated:mcat"},
                                                      {"onboarding_intent_type", "test_date"},
                                                      {"onboarding_intent_value", "2026-03-14T11:00:00Z"},
                                                      {"onboarding_completed_at", "2025-01-31T09:05:00Z"}}));
}

// Each test gets its own temporary folder, so the settings file does not exist at the start and
// nothing carries over between tests.
class ProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { app::test::ensure_qt_application(); }
  QString file() const { return folder_.filePath("settings.ini"); }
  // Writes past the store, so values that save would never produce can be placed under its key.
  // The temporary QSettings flushes to the file when it is destroyed at the end of the statement,
  // before the store reads.
  void store_raw(const QVariant& value) { QSettings(file(), QSettings::IniFormat).setValue(kProfileKey, value); }

  QTemporaryDir folder_;
  RecordingMirror mirror_;
};

TEST_F(ProfileStoreTest, SaveStoresTheClampedProfileAndCopiesItOnce) {
  OnboardingProfileStore store(file(), mirror_);
  EXPECT_EQ(store.load(), std::nullopt);
  const OnboardingProfile profile{OtherSubject{std::string(300, 'x')}, IntentType::free_text, QString(300, 'y'),
                                  kCompleted};
  store.save(profile);
  const OnboardingProfile expected = clamped(profile, 280);
  // A second store object reads the file, so the result cannot come from something the first one
  // kept in memory.
  EXPECT_EQ(OnboardingProfileStore(file(), mirror_).load(), expected);
  // One row for one save: neither loading nor creating another store may send the profile again.
  // The row carries the clamped subject, not the 300 characters passed in.
  ASSERT_EQ(mirror_.rows.size(), 1u);
  EXPECT_EQ(mirror_.rows[0].value("onboarding_subject").toString(), "other:" + QString(280, 'x'));
}

TEST_F(ProfileStoreTest, HostileStoredValuesReadAsNoProfile) {
  OnboardingProfileStore store(file(), mirror_);
  const QByteArray valid = encode_profile({SubjectId::gre, IntentType::skipped, std::nullopt, kCompleted});
  QByteArray huge = valid;
  // The spaces go in right after the opening brace, so the size alone can be the reason for the
  // refusal.
  huge.insert(1, QByteArray(10 * 1024 * 1024, ' '));  // still valid JSON, 10 MB
  store_raw(huge);
  EXPECT_EQ(store.load(), std::nullopt);
  store_raw(42);
  EXPECT_EQ(store.load(), std::nullopt);
  // The counter-check: the same bytes without padding do load, so the refusals above are not
  // caused by a wrong key or file.
  store_raw(valid);
  EXPECT_NE(store.load(), std::nullopt);
}

}  // namespace
}  // namespace travik::features::onboarding
