// The rows the move sheet (MoveToFolderSheet.qml) lists for one deck.
#pragma once

#include <QVariantList>
#include <string_view>
#include <vector>

#include "deck_tree.h"

namespace travik::ui {

// { id, title, depth, isCurrent }: the top level ("" id) first, then the
// deck move destinations of `moving` in the user's name order.
// `current_parent` is the moving deck's parent ("" at the top level).
QVariantList move_sheet_rows(const std::vector<DeckNode>& decks, std::string_view moving,
                             std::string_view current_parent);

}  // namespace travik::ui
