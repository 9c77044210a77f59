// What the learner told the first run: the subject, the goal, and when the
// flow ended. Kept on the device as JSON under "travik.onboarding.profile"
// and copied to the signed-in user's backend row (see profile_mirror.h).
//
// Stored JSON: {"subject":{"kind":"curated"|"other","value":...},
// "intentType":"test_date"|"proficiency"|"free_text"|"skipped",
// ["intentValue":text,] "completedAt":seconds since 2001-01-01T00:00:00Z}.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "app/features/sharing/subject.h"

namespace travik::features::onboarding {

using sharing::SubjectChoice;

enum class IntentType { test_date, proficiency, free_text, skipped };

QString intent_type_raw(IntentType type);
// Exact match of a raw text; anything else is none.
std::optional<IntentType> intent_type_from_raw(const QString& raw);

struct OnboardingProfile {
  SubjectChoice subject;
  IntentType intent_type = IntentType::skipped;
  std::optional<QString> intent_value;
  QDateTime completed_at;
  bool operator==(const OnboardingProfile&) const = default;
};

inline constexpr char kProfileKey[] = "travik.onboarding.profile";
// A stored profile larger than this is not read.
inline constexpr qsizetype kMaxStoredProfileBytes = 64 * 1024;

// A copy whose free texts (a custom subject, the goal's value) are cut to
// `max_graphemes` user-perceived characters; nothing is trimmed.
OnboardingProfile clamped(const OnboardingProfile& profile, int max_graphemes);

// "curated:mcat" or "other:" followed by the text unchanged.
QString onboarding_subject_tag(const SubjectChoice& subject);

// `moment` in whole seconds, UTC, with "Z": 2025-01-31T09:05:00Z.
QString internet_date_time(const QDateTime& moment);

QByteArray encode_profile(const OnboardingProfile& profile);
// None for anything but a complete profile of known kinds (also for data
// over kMaxStoredProfileBytes).
std::optional<OnboardingProfile> decode_profile(const QByteArray& json);

// The body of the backend update: onboarding_subject, onboarding_intent_type,
// onboarding_intent_value (left out without a value), onboarding_completed_at.
QJsonObject profile_mirror_row(const OnboardingProfile& profile);

}  // namespace travik::features::onboarding
