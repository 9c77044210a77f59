// The first run's rules as QML sees them (one singleton, `OnboardingTexts`):
// texts built from values, the counter's colour, and the tour's drawings.
#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"

namespace travik::features::onboarding {

class OnboardingTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE QString stepCaption(int index, int total) const;
  Q_INVOKABLE QString stepLabel(int index, int total) const;
  Q_INVOKABLE int percentOf(double fraction) const;
  Q_INVOKABLE QString progressBarValue(int percent, const QString& subject) const;
  Q_INVOKABLE QString percentageValue(int percent, const QString& subject) const;
  // { symbol, tone, text }.
  Q_INVOKABLE QVariantMap backupStatus(bool signed_in, const QString& sync_phase) const;
  Q_INVOKABLE QString failureVariant(const QString& failure_code) const;
  Q_INVOKABLE QString counterLevel(int characters) const;
  Q_INVOKABLE int graphemeCount(const QString& text) const;
  Q_INVOKABLE QString graphemePrefix(const QString& text, int max_graphemes) const;
  // "" for no subject label; -1 for no count.
  Q_INVOKABLE QString planTitle(const QString& subject_label) const;
  Q_INVOKABLE QString planBody(int cards_per_day, int deck_card_count) const;
  // Lists of points ({x, y}).
  Q_INVOKABLE QVariantList curveWithoutReviews(double width, double height) const;
  Q_INVOKABLE QVariantList curveWithReviews(double width, double height) const;
  Q_INVOKABLE double heatmapOpacity(int column, int row) const;
  Q_INVOKABLE QString starLabel(int stars) const;
  // The day a goal's value names (local): { year, month (1-12), day }, or
  // an empty map.
  Q_INVOKABLE QVariantMap testDateDay(const QString& value) const;
  // The display name of the subject of the profile stored in the settings
  // file of `services`; empty when none.
  Q_INVOKABLE QString storedSubjectLabel(travik::app::AppServices* services) const;
};

}  // namespace travik::features::onboarding
