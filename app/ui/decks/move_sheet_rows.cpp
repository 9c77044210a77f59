/*
 * Flattens the places a deck can move to into the maps a QML list reads. A fixed top-level row
 * comes first, and the others keep the order and depth that deck_move_destinations gives them.
 */
#include "move_sheet_rows.h"

#include <QString>
#include <QVariantMap>

#include "app/ui/text/deck_leaf_name.h"
#include "deck_name_order.h"

namespace travik::ui {
namespace {

QString move_row_text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

QVariantList move_sheet_rows(const std::vector<DeckNode>& decks, std::string_view moving,
                             std::string_view current_parent) {
  QVariantList rows;
  rows.append(QVariantMap{{"id", QStringLiteral("")},
                          {"title", move_row_text(kTopLevelTitle)},
                          {"depth", 0},
                          {"isCurrent", current_parent.empty()}});
  // `row.index` refers to a position in `decks`, so the id and name are read from the caller's
  // vector, which has to stay unchanged during the loop.
  for (const auto& row : deck_move_destinations(decks, moving, locale_deck_name_order())) {
    const DeckNode& deck = decks[row.index];
    rows.append(QVariantMap{{"id", move_row_text(deck.id)},
                            {"title", QString::fromStdString(deck_leaf_name(deck.name))},
                            {"depth", row.depth},
                            {"isCurrent", deck.id == current_parent}});
  }
  return rows;
}

}  // namespace travik::ui
