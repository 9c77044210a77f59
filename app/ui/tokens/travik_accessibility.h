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
  Q_PROPERTY(bool reduceMotion READ reduce_motion WRITE set_reduce_motion NOTIFY reduceMotionChanged)
  Q_PROPERTY(
      bool reduceTransparency READ reduce_transparency WRITE set_reduce_transparency NOTIFY reduceTransparencyChanged)

 public:
  explicit TravikAccessibility(QObject* parent = nullptr);
  // The engine's instance: the environment, then the stored switch.
  static TravikAccessibility* create(QQmlEngine* engine, QJSEngine*);
  bool reduce_motion() const { return reduce_motion_; }
  bool reduce_transparency() const { return reduce_transparency_; }
  void set_reduce_motion(bool on);
  void set_reduce_transparency(bool on);

 signals:
  void reduceMotionChanged();
  void reduceTransparencyChanged();

 private:
  bool reduce_motion_ = false;
  bool reduce_transparency_ = false;
};

}  // namespace travik::ui
