// The animation curves the mascot's drawings are computed with: the
// standard cubic Bézier ease curves, t and the result in 0…1.
#pragma once

namespace travik::mascot {

enum class Ease { linear, in, out, in_out };

double ease(Ease curve, double t);

}  // namespace travik::mascot
