/*
 * Turns drafts into row maps once and feeds them to a Qt view in slices. sync() removes one row,
 * patches changed rows or, when ids or their order differ, falls back to reset(). That rebuilds
 * the rows and shows a first slice; show_slice() adds the rest through zero-delay timers. cards_
 * and rows_ stay parallel, and shown_ counts the leading rows the view knows.
 */
#include "staged_cards_model.h"

#include <QTimer>
#include <algorithm>

#include "core/ai/text_util.h"
#include "app/shell/websources/logic/card_images.h"
#include "app/ui/text/core_text.h"

namespace travik::features::generate {
namespace {

using ui::q;

// The rows' keys, in role order.
const std::vector<QByteArray>& role_keys() {
  // A key's position fixes its role number: Qt::UserRole + 1 for "id", + 2 for "deckId". data()
  // looks the same key up in the row map, so staged_row() must fill each key listed here.
  static const std::vector<QByteArray> keys{"id",       "deckId",   "documentId", "front",     "back",
                                            "cardType", "selected", "imageFile",  "frontLine", "backLine"};
  return keys;
}

QString staged_image_file(const facade::FfiPendingCard& card) {
  auto name = app::first_media_file_name(card.front_content);
  if (!name) name = app::first_media_file_name(card.back_content);
  return name ? q(*name) : QString();
}

QString staged_line(std::string_view side) {
  const std::string line = app::card_line_text(ai::utf8_prefix(side, kStagedSideBytes));
  return q(ai::first_code_points(line, kStagedLineCodePoints));
}

}  // namespace

QVariantMap staged_row(const facade::FfiPendingCard& c) {
  return {{"id", q(c.id)},
          {"deckId", q(c.deck_id)},
          {"documentId", q(c.document_id)},
          {"front", q(c.front_content)},
          {"back", q(c.back_content)},
          {"cardType", q(c.card_type)},
          {"selected", c.selected},
          {"imageFile", staged_image_file(c)},
          {"frontLine", staged_line(c.front_content)},
          {"backLine", staged_line(c.back_content)}};
}

int StagedCardsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant StagedCardsModel::data(const QModelIndex& index, int role) const {
  // A role below Qt::UserRole + 1 gives a negative number that wraps to a huge key, so the size
  // check rejects it too.
  const auto key = static_cast<std::size_t>(role - Qt::UserRole - 1);
  if (!index.isValid() || index.row() >= rowCount() || key >= role_keys().size()) return {};
  return rows_[static_cast<std::size_t>(index.row())].value(QString::fromLatin1(role_keys()[key]));
}

QHash<int, QByteArray> StagedCardsModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (std::size_t i = 0; i < role_keys().size(); ++i)
    names.insert(Qt::UserRole + 1 + static_cast<int>(i), role_keys()[i]);
  return names;
}

bool StagedCardsModel::same_ids(const std::vector<facade::FfiPendingCard>& cards) const {
  return std::ranges::equal(cards_, cards, {}, &facade::FfiPendingCard::id, &facade::FfiPendingCard::id);
}

void StagedCardsModel::sync(const std::vector<facade::FfiPendingCard>& cards) {
  // With A, B, C held and A, C coming in, the first id mismatch is row 1. If the last draft went,
  // the shorter list runs out and the mismatch is that last row.
  if (cards.size() + 1 == cards_.size()) {
    // One draft gone: its row goes, the others stay as they are.
    const auto gone = static_cast<std::size_t>(
        std::ranges::mismatch(cards, cards_, {}, &facade::FfiPendingCard::id, &facade::FfiPendingCard::id).in2 -
        cards_.begin());
    const auto row = static_cast<int>(gone);
    const bool shown = row < shown_;
    if (shown) beginRemoveRows({}, row, row);
    cards_.erase(cards_.begin() + row);
    rows_.erase(rows_.begin() + row);
    // shown_ drops between the begin and end calls, so rowCount() is already right when the view
    // asks again.
    if (shown) {
      --shown_;
      endRemoveRows();
    }
  }
  // One draft fewer can still be a different list, so the ids are compared again after the
  // removal.
  if (!same_ids(cards)) return reset(cards);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (cards_[i] == cards[i]) continue;
    cards_[i] = cards[i];
    rows_[i] = staged_row(cards[i]);
    if (static_cast<int>(i) >= shown_) continue;
    const QModelIndex changed = index(static_cast<int>(i));
    emit dataChanged(changed, changed);
  }
}

void StagedCardsModel::reset(const std::vector<facade::FfiPendingCard>& cards) {
  beginResetModel();
  cards_ = cards;
  rows_.clear();
  rows_.reserve(cards.size());
  for (const auto& card : cards) rows_.push_back(staged_row(card));
  shown_ = slice_end(0);
  endResetModel();
  if (shown_ < static_cast<int>(rows_.size())) QTimer::singleShot(0, this, &StagedCardsModel::show_slice);
}

// The first row is taken whatever its length, so slices always advance. With line sizes 400, 500
// and 200 from row 0, the text reaches 900, then 1100, which is over the limit: the slice ends at
// 2 and holds rows 0 and 1.
int StagedCardsModel::slice_end(int from) const {
  const int total = static_cast<int>(rows_.size());
  const auto line_size = [this](int row) {
    const QVariantMap& r = rows_[static_cast<std::size_t>(row)];
    return r.value("frontLine").toString().size() + r.value("backLine").toString().size();
  };
  int end = std::min(total, from + 1);
  for (qsizetype text = end > from ? line_size(from) : 0; end < total && end - from < kStagedSliceRows; ++end) {
    text += line_size(end);
    if (text > kStagedSliceCharacters) break;
  }
  return end;
}

void StagedCardsModel::show_slice() {
  const int total = static_cast<int>(rows_.size());
  // A timer left from before a reset or removal can find all rows shown; going on would announce
  // an empty range.
  if (shown_ >= total) return;
  const int end = slice_end(shown_);
  beginInsertRows({}, shown_, end - 1);
  shown_ = end;
  endInsertRows();
  if (shown_ < total) QTimer::singleShot(0, this, &StagedCardsModel::show_slice);
}

}  // namespace travik::features::generate
