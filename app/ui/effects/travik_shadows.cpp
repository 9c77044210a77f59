/*
 * Passes QML's geometry queries to the shadow renderer's own functions, so both use the same
 * numbers.
 */
#include "app/ui/effects/travik_shadows.h"

#include "app/ui/effects/shadow_image.h"

namespace travik::ui {

int TravikShadows::margin(double blur) const { return shadow_margin(blur); }
int TravikShadows::border(double blur, double corner) const { return shadow_border(blur, corner); }

}  // namespace travik::ui
