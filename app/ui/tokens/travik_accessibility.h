#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace travik::ui {

// The reduce-motion and reduce-transparency preferences every view reads.
// The desktop offers no standard switch for them, so they start from the
// environment (TRAVIK_REDUCE_MOTION=1, TRAVIK_REDUCE_TRANSPARENCY=1) or, for
// reduce motion, the settings screen's stored switch
// ("travik.accessibility.reduceMotion" in the engine's settings file), and
// the settings screen may change them at run time.
class TravikAccessibility : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
  Q_PROPERTY(
      bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency NOTIFY reduceTransparencyChanged)

 public:
  explicit TravikAccessibility(QObject* parent = nullptr);
  // The engine's instance: the environment, then the stored switch.
  static TravikAccessibility* create(QQmlEngine* engine, QJSEngine*);
  bool reduceMotion() const { return reduce_motion_; }
  bool reduceTransparency() const { return reduce_transparency_; }
  void setReduceMotion(bool on);
  void setReduceTransparency(bool on);

 signals:
  void reduceMotionChanged();
  void reduceTransparencyChanged();

 private:
  bool reduce_motion_ = false;
  bool reduce_transparency_ = false;
};

}  // namespace travik::ui
