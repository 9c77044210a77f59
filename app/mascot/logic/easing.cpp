#include "app/mascot/logic/easing.h"

#include <algorithm>

namespace travik::mascot {
namespace {

// y of the cubic Bézier (0,0) (x1,y1) (x2,y2) (1,1) at the x given, found by
// bisection (monotone in x for these curves).
double bezier(double x1, double y1, double x2, double y2, double x) {
  auto at = [](double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
  };
  double lo = 0, hi = 1, s = x;
  for (int i = 0; i < 40; ++i) {
    s = (lo + hi) / 2;
    if (at(x1, x2, s) < x)
      lo = s;
    else
      hi = s;
  }
  return at(y1, y2, s);
}

}  // namespace

double ease(Ease curve, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (curve) {
    case Ease::linear: return t;
    case Ease::in: return bezier(0.42, 0, 1, 1, t);
    case Ease::out: return bezier(0, 0, 0.58, 1, t);
    case Ease::in_out: return bezier(0.42, 0, 0.58, 1, t);
  }
  return t;
}

}  // namespace travik::mascot
