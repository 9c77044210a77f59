/*
 * Words the refusal for pictures with a side over the drawing limit.
 */
#include "card_editor/logic/drawable_picture.h"

namespace travik::card_editor {

std::optional<std::string> too_large_to_draw(int width, int height, const std::string& what) {
  // Each side is tested separately: 8192 x 8192 passes, while 8193 x 1 is refused despite its few
  // pixels.
  if (width <= kMaxDrawablePictureSide && height <= kMaxDrawablePictureSide) return std::nullopt;
  const std::string side = std::to_string(kMaxDrawablePictureSide);
  return what + " is too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
         side + " x " + side + ").";
}

}  // namespace travik::card_editor
