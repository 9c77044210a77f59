// The staging list as the screen shows it: one row per drafted card, with
// its list lines worked out once. Bringing it in step with the drafts
// touches only the rows that changed (a deleted draft removes its row), so
// an edit, a selection or an attached picture redraws one row, not the
// list. New drafts reach the view a slice per turn of the event loop; a
// row not shown yet tells the view nothing until it comes.
#pragma once

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "core/facade/ai_types.h"

namespace travik::features::generate {

// A draft as the list shows it: id, deckId, documentId, front, back,
// cardType, selected, imageFile (the media file it shows, front first, or
// ""), frontLine and backLine (each side as a few lines of plain text, images
// left out; read no further than its first kStagedSideBytes and cut to
// kStagedLineCodePoints).
QVariantMap staged_row(const facade::FfiPendingCard& card);
inline constexpr std::size_t kStagedSideBytes = 16 * 1024;
inline constexpr std::size_t kStagedLineCodePoints = 600;
// Rows the view is given per turn of the event loop, and the characters of
// their lines at most beyond a turn's first row: it builds each row it is
// given at once, a full answer holds a hundred drafts, and a long line costs
// its layout.
inline constexpr int kStagedSliceRows = 8;
inline constexpr qsizetype kStagedSliceCharacters = 1000;

class StagedCardsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The generate view model owns the staging list")

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The rows become `cards`, in their order.
  void sync(const std::vector<facade::FfiPendingCard>& cards);

 private:
  bool same_ids(const std::vector<facade::FfiPendingCard>& cards) const;
  void reset(const std::vector<facade::FfiPendingCard>& cards);
  void show_slice();
  // The end of the slice that starts at row `from`.
  int slice_end(int from) const;

  std::vector<facade::FfiPendingCard> cards_;
  std::vector<QVariantMap> rows_;
  int shown_ = 0;  // rows the view has been given
};

}  // namespace travik::features::generate
