// The one conversion between a BrowseHandoff and the map QML passes around
// ({topic}, {questionType}, {cardId}, {cardIds}, {deck}, {query} or
// {formula: true}), which BrowserSearchViewModel.applyBrowseFilter reads.
#pragma once

#include <QVariantMap>
#include <optional>

#include "app/shell/links/browse_handoff.h"

namespace travik::app {

QVariantMap handoff_map(const BrowseHandoff& handoff);
// None for a map that names no case (or {formula: false}).
std::optional<BrowseHandoff> handoff_from_map(const QVariantMap& map);

}  // namespace travik::app
