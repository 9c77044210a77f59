// A QColor as the text-colour rule takes it: its own model and components,
// unconverted (the rule does the conversion to sRGB).
#pragma once

#include <QColor>

#include "card_editor/logic/text_color.h"

namespace travik::features::card_editor {

// An invalid colour gives components that are not numbers.
::travik::card_editor::PickedColor picked_color(const QColor& color);

}  // namespace travik::features::card_editor
