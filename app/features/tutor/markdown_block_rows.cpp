/*
 * Hands a list of blocks to a view in slices of kSliceRows, so that a long list does not arrive in
 * one step. set_blocks() resets the model to no rows and inserts the first slice at once; a
 * zero-interval timer then adds one slice per timeout. blocks_ holds the whole list from the
 * start, while shown_ is the row count the view is told.
 */
#include "markdown_block_rows.h"

namespace travik::features::tutor {

MarkdownBlockRows::MarkdownBlockRows(QObject* parent) : QAbstractListModel(parent) {
  next_slice_.setSingleShot(true);
  next_slice_.setInterval(0);
  connect(&next_slice_, &QTimer::timeout, this, &MarkdownBlockRows::show_slice);
}

void MarkdownBlockRows::set_blocks(const QVariantList& blocks) {
  beginResetModel();
  blocks_ = blocks;
  // A timeout left pending from an earlier list simply continues from this new count.
  shown_ = 0;
  endResetModel();
  emit blocksChanged();
  show_slice();
}

void MarkdownBlockRows::show_slice() {
  const int end = std::min(static_cast<int>(blocks_.size()), shown_ + kSliceRows);
  if (end > shown_) {
    beginInsertRows({}, shown_, end - 1);
    shown_ = end;
    endInsertRows();
  }
  // Rearmed only while blocks remain, so the single-shot timer goes quiet after the last slice.
  if (shown_ < blocks_.size()) next_slice_.start();
  emit countChanged();
}

int MarkdownBlockRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant MarkdownBlockRows::data(const QModelIndex& index, int role) const {
  if (role != BlockRole || !index.isValid() || index.row() >= shown_) return {};
  return blocks_[index.row()];
}

QHash<int, QByteArray> MarkdownBlockRows::roleNames() const { return {{BlockRole, "block"}}; }

}  // namespace travik::features::tutor
