/*
 * Converts an onboarding profile to and from its stored JSON, and to a flat row of text columns.
 * encode_profile and decode_profile mirror each other through the subject, intent and date
 * conversions here, so a change to a key or spelling on one side needs the same on the other.
 * Decoding is all or nothing: a required field that is absent or a value that is not understood
 * gives no profile at all. Neither direction shortens the free texts; that is left to clamped,
 * which the caller applies.
 */
#include "onboarding_profile.h"

#include <QJsonDocument>
#include <QTimeZone>

#include "grapheme_text.h"
#include "app/ui/text/core_text.h"

namespace travik::features::onboarding {
namespace {

// The stored date counts seconds from 2001-01-01T00:00:00Z.
constexpr double kReferenceDateUnixSeconds = 978307200.0;

using ui::q;

// The kind records which alternative the variant holds, so a typed text that equals a curated
// value still reads back as the learner's own: "Chess" is stored with kind "other" and value
// "Chess".
QJsonObject subject_object(const SubjectChoice& subject) {
  if (const auto* curated = std::get_if<sharing::SubjectId>(&subject)) {
    return {{"kind", "curated"}, {"value", q(sharing::subject_raw_value(*curated))}};
  }
  return {{"kind", "other"}, {"value", QString::fromStdString(std::get<sharing::OtherSubject>(subject).text)}};
}

std::optional<SubjectChoice> subject_from_object(const QJsonValue& value) {
  // Anything but an object turns into an empty one here, so its "value" is not a string and the
  // subject is rejected below.
  const QJsonObject object = value.toObject();
  const QJsonValue kind = object.value("kind");
  const QJsonValue text = object.value("value");
  if (!text.isString()) return std::nullopt;
  if (kind == QJsonValue("other")) return sharing::OtherSubject{text.toString().toStdString()};
  if (kind != QJsonValue("curated")) return std::nullopt;
  auto id = sharing::subject_from_raw_value(text.toString().toStdString());
  // A curated value that is not recognised is refused, not turned into a free text, and with it
  // the whole profile.
  if (!id) return std::nullopt;
  return *id;
}

}  // namespace

QString intent_type_raw(IntentType type) {
  switch (type) {
    case IntentType::test_date: return QStringLiteral("test_date");
    case IntentType::proficiency: return QStringLiteral("proficiency");
    case IntentType::free_text: return QStringLiteral("free_text");
    case IntentType::skipped: return QStringLiteral("skipped");
  }
  return {};
}

std::optional<IntentType> intent_type_from_raw(const QString& raw) {
  // Compares against intent_type_raw, so the spellings live in one place. A new intent type has to
  // be added to this list too, or it could be written but not read back.
  for (IntentType type : {IntentType::test_date, IntentType::proficiency, IntentType::free_text, IntentType::skipped}) {
    if (raw == intent_type_raw(type)) return type;
  }
  return std::nullopt;
}

// Works on a copy and cuts only what the learner typed: the intent value and an "other" subject. A
// curated subject is left as it is.
OnboardingProfile clamped(const OnboardingProfile& profile, int max_graphemes) {
  OnboardingProfile copy = profile;
  if (copy.intent_value) copy.intent_value = grapheme_prefix(*copy.intent_value, max_graphemes);
  if (auto* other = std::get_if<sharing::OtherSubject>(&copy.subject)) {
    other->text = grapheme_prefix(QString::fromStdString(other->text), max_graphemes).toStdString();
  }
  return copy;
}

QString onboarding_subject_tag(const SubjectChoice& subject) {
  if (const auto* curated = std::get_if<sharing::SubjectId>(&subject)) {
    return "curated:" + q(sharing::subject_raw_value(*curated));
  }
  return "other:" + QString::fromStdString(std::get<sharing::OtherSubject>(subject).text);
}

QString internet_date_time(const QDateTime& moment) {
  // Going through whole seconds drops the fraction, and UTC makes the ISO text end in "Z" whatever
  // zone `moment` was in.
  const QDateTime whole = QDateTime::fromSecsSinceEpoch(moment.toSecsSinceEpoch(), Qt::UTC);
  return whole.toString(Qt::ISODate);
}

QByteArray encode_profile(const OnboardingProfile& profile) {
  // completedAt keeps its milliseconds as a fraction: a moment 1.5 s after the reference date is
  // 978307201.5 in Unix seconds and is stored as 1.5.
  QJsonObject object{{"subject", subject_object(profile.subject)},
                     {"intentType", intent_type_raw(profile.intent_type)},
                     {"completedAt", static_cast<double>(profile.completed_at.toMSecsSinceEpoch()) / 1000.0 -
                                         kReferenceDateUnixSeconds}};
  // Without a value the key is left out, not written as null, which decode_profile would reject.
  if (profile.intent_value) object.insert("intentValue", *profile.intent_value);
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<OnboardingProfile> decode_profile(const QByteArray& json) {
  // The size is tested before parsing, so an oversized text costs no parser work.
  if (json.isEmpty() || json.size() > kMaxStoredProfileBytes) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  auto subject = subject_from_object(object.value("subject"));
  const QJsonValue type = object.value("intentType");
  const QJsonValue value = object.value("intentValue");
  const QJsonValue completed = object.value("completedAt");
  if (!subject || !type.isString() || !completed.isDouble()) return std::nullopt;
  // An absent intentValue is fine; null, a number or any other type rejects the profile.
  if (!value.isUndefined() && !value.isString()) return std::nullopt;
  auto intent = intent_type_from_raw(type.toString());
  const double seconds = completed.toDouble();
  // A date beyond what a date-time holds is not a date.
  if (!intent || !(seconds > -1e11 && seconds < 1e11)) return std::nullopt;
  OnboardingProfile profile;
  profile.subject = *subject;
  profile.intent_type = *intent;
  if (value.isString()) profile.intent_value = value.toString();
  // Reverses the shift made in encode_profile. The range test above keeps the milliseconds near
  // 1e14 at most, well within qint64, so the cast cannot overflow.
  profile.completed_at =
      QDateTime::fromMSecsSinceEpoch(static_cast<qint64>((seconds + kReferenceDateUnixSeconds) * 1000.0), Qt::UTC);
  return profile;
}

// Flatter than the stored JSON: the subject becomes one tag such as "other:Chess", and the date is
// text in whole seconds. The intent value's column is absent when there is none.
QJsonObject profile_mirror_row(const OnboardingProfile& profile) {
  QJsonObject row{{"onboarding_subject", onboarding_subject_tag(profile.subject)},
                  {"onboarding_intent_type", intent_type_raw(profile.intent_type)},
                  {"onboarding_completed_at", internet_date_time(profile.completed_at)}};
  if (profile.intent_value) row.insert("onboarding_intent_value", *profile.intent_value);
  return row;
}

}  // namespace travik::features::onboarding
