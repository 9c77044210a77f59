// The largest picture the editors can draw. Qt decodes an image for the
// screen only within its allocation limit (256 MiB), at 4 bytes a pixel:
// 8192 x 8192 pixels fill it. A larger picture would show as nothing.
#pragma once

#include <optional>
#include <string>

namespace travik::card_editor {

inline constexpr int kMaxDrawablePictureSide = 8192;

// The refusal for a picture of `width` x `height` pixels that is too large
// to draw, naming the limit; none for one that fits. `what` starts the
// sentence ("That image", "The pasted image").
std::optional<std::string> too_large_to_draw(int width, int height, const std::string& what);

}  // namespace travik::card_editor
