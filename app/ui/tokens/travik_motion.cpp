/*
 * Converts motion tokens into maps of plain values for QML animations. token() finds an entry by
 * name and to_map chooses its easing and running time; duration() reads from that same map, so the
 * two agree. spring() bypasses the table and works from the numbers it is given.
 */
#include "app/ui/tokens/travik_motion.h"

#include <QEasingCurve>
#include <cmath>

#include "app/ui/tokens/motion_token.h"

namespace travik::ui {
namespace {

QVariantMap to_map(const MotionToken& token) {
  QVariantMap map;
  double seconds = token.duration;
  QEasingCurve::Type type = QEasingCurve::Linear;
  double overshoot = 0;
  QVariantList bezier;
  switch (token.curve) {
    case MotionCurve::spring: {
      // A spring's own duration is its response, not its running time. Response 0.5 with fraction
      // 0.8 settles in about 0.527 s, giving 527 ms.
      seconds = spring_settle_seconds(token.duration, token.damping_fraction);
      overshoot = back_overshoot_parameter(spring_overshoot(token.duration, token.damping_fraction));
      // With no overshoot, OutBack has the same shape as OutCubic.
      type = overshoot > 0 ? QEasingCurve::OutBack : QEasingCurve::OutCubic;
      break;
    }
    case MotionCurve::ease_in: type = QEasingCurve::InQuad; break;
    case MotionCurve::ease_out: type = QEasingCurve::OutQuad; break;
    case MotionCurve::ease_in_out: type = QEasingCurve::InOutQuad; break;
    case MotionCurve::linear: type = QEasingCurve::Linear; break;
    case MotionCurve::timing_curve: {
      type = QEasingCurve::BezierSpline;
      const auto& c = token.control_points;
      // Qt takes each Bezier segment as two control points and an end point, here (1, 1).
      bezier = {c[0], c[1], c[2], c[3], 1.0, 1.0};
      break;
    }
  }
  map.insert(QStringLiteral("duration"), static_cast<int>(std::lround(seconds * 1000)));
  map.insert(QStringLiteral("easingType"), static_cast<int>(type));
  map.insert(QStringLiteral("easingOvershoot"), overshoot);
  map.insert(QStringLiteral("bezierCurve"), bezier);
  map.insert(QStringLiteral("loops"), token.repeats_forever ? -1 : 1);
  map.insert(QStringLiteral("autoreverse"), token.autoreverses);
  return map;
}

}  // namespace

QVariantMap TravikMotion::token(const QString& name) const {
  const auto found = find_motion_token(name.toStdString());
  // The fallback is dereferenced unchecked, so "standardEase" must stay in the token table.
  return found ? to_map(*found) : to_map(*find_motion_token("standardEase"));
}

int TravikMotion::duration(const QString& name) const { return token(name).value(QStringLiteral("duration")).toInt(); }

QVariantMap TravikMotion::spring(double response, double dampingFraction) const {
  // `response` must not be 0, because the spring's frequency is found by dividing by it.
  const SteppedSpring stepped = stepped_spring(response, dampingFraction);
  return {{QStringLiteral("spring"), stepped.spring},
          {QStringLiteral("damping"), stepped.damping},
          {QStringLiteral("mass"), stepped.mass}};
}

QStringList TravikMotion::names() const {
  QStringList all;
  for (const MotionToken& t : motion_tokens())
    all.append(QString::fromUtf8(t.name.data(), static_cast<qsizetype>(t.name.size())));
  return all;
}

}  // namespace travik::ui
