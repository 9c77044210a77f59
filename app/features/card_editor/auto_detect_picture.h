// The picture the occlusion editor's auto-detect shows the model: the staged
// image decoded, scaled so that its longer side is at most 1536 pixels
// (never enlarged), laid on white (JPEG has no transparency) and encoded as
// JPEG at quality 82, then as base64. Callable on any thread.
#pragma once

#include <QByteArray>
#include <optional>

namespace travik::features::card_editor {

// None when the bytes do not decode (within Qt's allocation limit), a side
// would shrink to nothing, or encoding fails.
std::optional<QByteArray> auto_detect_picture_base64(const QByteArray& image_bytes);

}  // namespace travik::features::card_editor
