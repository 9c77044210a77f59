/*
 * Hands the rules to QML, converting between C++ types and what QML can hold. Structs become maps,
 * point lists become variant lists, and optional arguments arrive as plain values in which an
 * empty text or a count below 1 means none. The wording and arithmetic stay in the rule functions,
 * so a change there reaches QML without a change here. Only storedSubjectLabel() reads the
 * settings file.
 */
#include "onboarding_texts.h"

#include "grapheme_text.h"
#include "onboarding_profile_store.h"
#include "onboarding_rules.h"

namespace travik::features::onboarding {
namespace {

// Each point is boxed on its own, so QML can index the list and read x and y.
QVariantList points_of(const QList<QPointF>& points) {
  QVariantList list;
  for (const QPointF& point : points) list.append(QVariant::fromValue(point));
  return list;
}

}  // namespace

QString OnboardingTexts::stepCaption(int index, int total) const { return step_caption(index, total); }
QString OnboardingTexts::stepLabel(int index, int total) const { return step_accessible_label(index, total); }
int OnboardingTexts::percentOf(double fraction) const { return percent_of(fraction); }

QString OnboardingTexts::progressBarValue(int percent, const QString& subject) const {
  return progress_bar_value(percent, subject);
}

QString OnboardingTexts::percentageValue(int percent, const QString& subject) const {
  return percentage_value(percent, subject);
}

QVariantMap OnboardingTexts::backupStatus(bool signed_in, const QString& sync_phase) const {
  const BackupStatus status = backup_status(signed_in, sync_phase);
  return {{"symbol", status.symbol}, {"tone", status.tone}, {"text", status.text}};
}

QString OnboardingTexts::failureVariant(const QString& failure_code) const { return failure_variant(failure_code); }
QString OnboardingTexts::counterLevel(int characters) const { return counter_level(characters); }
int OnboardingTexts::graphemeCount(const QString& text) const { return grapheme_count(text); }

QString OnboardingTexts::graphemePrefix(const QString& text, int max_graphemes) const {
  return grapheme_prefix(text, max_graphemes);
}

QString OnboardingTexts::planTitle(const QString& subject_label) const {
  return plan_title(subject_label.isEmpty() ? std::nullopt : std::optional(subject_label));
}

QString OnboardingTexts::planBody(int cards_per_day, int deck_card_count) const {
  // Not only -1 but also 0 becomes none, so a deck without cards gets the wording for no deck.
  return plan_body(cards_per_day > 0 ? std::optional(cards_per_day) : std::nullopt,
                   deck_card_count > 0 ? std::optional(deck_card_count) : std::nullopt);
}

QVariantList OnboardingTexts::curveWithoutReviews(double width, double height) const {
  return points_of(curve_without_reviews(width, height));
}

QVariantList OnboardingTexts::curveWithReviews(double width, double height) const {
  return points_of(curve_with_reviews(width, height));
}

double OnboardingTexts::heatmapOpacity(int column, int row) const { return heatmap_opacity(column, row); }
QString OnboardingTexts::starLabel(int stars) const { return star_label(stars); }
QVariantMap OnboardingTexts::testDateDay(const QString& value) const {
  const QDate day = test_date_day(value);
  // An empty map keeps an unreadable value from reaching QML as a date of zeros.
  if (!day.isValid()) return {};
  return {{"year", day.year()}, {"month", day.month()}, {"day", day.day()}};
}

}  // namespace travik::features::onboarding

namespace travik::features::onboarding {

QString OnboardingTexts::storedSubjectLabel(app::AppServices* services) const {
  // The store's constructor needs a mirror, but load() does not use it, so this one only fills the
  // place. It is declared before the store that borrows it.
  SignedOutProfileMirror no_copy;
  auto profile = OnboardingProfileStore(app::settings_file_of(services), no_copy).load();
  if (!profile) return {};
  auto label = sharing::subject_choice_display_name(profile->subject);
  // A profile whose subject has no display name gives the same empty text as no profile.
  return label ? QString::fromStdString(*label) : QString();
}

}  // namespace travik::features::onboarding
