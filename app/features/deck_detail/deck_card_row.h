// One card as the card list's row shows it.
#pragma once

#include <QVariantMap>

#include "deck_detail_records.h"
#include "local_dates.h"

namespace travik::features::deck_detail {

// { id, front, back (the previews), frontText (the front in full, cloze
//   deletions kept), picture (the address of the first picture the card
//   shows, "" without one; occlusion cards: ""), cardType ("basic", "cloze", "image_occlusion"),
//   typeBadge ("", "CLOZE", "IMAGE"), state ("new", "learning", "review",
//   "relearning"), stateText ("New", ...), dueText ("" without a due date,
//   "Today", "Mar 7"), easeText ("2.5") }. `today` is the local day.
QVariantMap deck_card_row(const DeckCard& card, std::chrono::year_month_day today);

}  // namespace travik::features::deck_detail
