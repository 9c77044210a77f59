// The review screens' texts for QML: one place that formats counts, times,
// health and flags as the session's rules say. All outside text the views
// show stays plain text; these are the screen's own words.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace travik::features {

class ReviewTextCatalog : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // Whole minutes and two-digit seconds: 65 → "1:05", 3725 → "62:05".
  Q_INVOKABLE QString clock(qint64 seconds) const;
  // "End session?" and its message for `reviewed` of `total` cards.
  Q_INVOKABLE QString endSessionTitle() const;
  Q_INVOKABLE QString endSessionMessage(int reviewed, int total) const;
  Q_INVOKABLE QString endSessionConfirm() const;
  Q_INVOKABLE QString endSessionCancel() const;
  // "<reviewed> of <total> cards reviewed".
  Q_INVOKABLE QString progressLabel(int reviewed, int total) const;
  // "[100% accuracy · ]<n> cards reviewed · <g> gems earned[ (2x!)]".
  Q_INVOKABLE QString recap(bool isPerfect, int reviewed, qint64 gems, bool isDouble) const;
  // "", "LOW" or "CRITICAL".
  Q_INVOKABLE QString healthStatus(double hp) const;
  // "healthy", "low" or "critical", for the bar's colour.
  Q_INVOKABLE QString healthTier(double hp) const;
  Q_INVOKABLE QString healthPoints(double hp) const;
  Q_INVOKABLE QString healthSummary(double hp, int combo, bool fever, double perSecond) const;
  Q_INVOKABLE QString drainRate(double perSecond) const;
  Q_INVOKABLE QString comboBadge(int combo, bool fever) const;
  // 99.9 → "99%".
  Q_INVOKABLE QString accuracy(double percent) const;
  // 1 "Red", 2 "Orange", 3 "Green", 4 "Blue", 0 "No Flag", others "None".
  Q_INVOKABLE QString flagName(int flag) const;
  // The colour token of a flag: "danger", "warning", "success", "infoBlue",
  // or "textTertiary" for any other value.
  Q_INVOKABLE QString flagColorRole(int flag) const;
  // The rating buttons' interval text: "?" without a preview.
  Q_INVOKABLE QString interval(const QString& preview) const;
};

}  // namespace travik::features
