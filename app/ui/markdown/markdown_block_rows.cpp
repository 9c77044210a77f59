/*
 * Feeds a message's blocks to a view in slices, so that layout work is spread over several turns
 * of the event loop. set_blocks() resets the model and shows the first slice at once; show_slice()
 * then restarts a single-shot timer until shown_ reaches the end of blocks_. shown_ is the row
 * count that the view sees, and later blocks stay hidden from it.
 */
#include "app/ui/markdown/markdown_block_rows.h"

namespace travik::ui {

MarkdownBlockRows::MarkdownBlockRows(QObject* parent) : QAbstractListModel(parent) {
  next_slice_.setSingleShot(true);
  next_slice_.setInterval(0);
  connect(&next_slice_, &QTimer::timeout, this, &MarkdownBlockRows::show_slice);
}

void MarkdownBlockRows::set_blocks(const QVariantList& blocks) {
  beginResetModel();
  blocks_ = blocks;
  shown_ = 0;
  endResetModel();
  emit blocksChanged();
  show_slice();
}

namespace {

// The characters a view lays out for one block: its text, its list items,
// its table's header and cells.
qsizetype text_size(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) return value.toString().size();
  qsizetype size = 0;
  if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
    for (const QVariant& item : value.toList()) size += text_size(item);
  }
  return size;
}

qsizetype block_text_size(const QVariant& block) {
  const QVariantMap map = block.toMap();
  qsizetype size = 0;
  // "text" and "code" are left out because they repeat what "plain" holds.
  for (const char* key : {"plain", "items", "header", "rows"}) size += text_size(map.value(key));
  return size;
}

}  // namespace

void MarkdownBlockRows::show_slice() {
  const int total = static_cast<int>(blocks_.size());
  int end = std::min(total, shown_ + 1);
  // The first row is taken whatever its size, so progress is certain. With sizes 3000, 1000 and
  // 200, the sum 4000 admits the second row and 4200 stops before the third.
  for (qsizetype text = end > shown_ ? block_text_size(blocks_[shown_]) : 0; end < total && end - shown_ < kSliceRows;
       ++end) {
    text += block_text_size(blocks_[end]);
    if (text > kSliceCharacters) break;
  }
  // A timer left over from an earlier list can fire when all rows are shown; end then equals
  // shown_ and nothing is inserted.
  if (end > shown_) {
    beginInsertRows({}, shown_, end - 1);
    shown_ = end;
    endInsertRows();
  }
  if (shown_ < blocks_.size()) next_slice_.start();
  emit countChanged();
}

int MarkdownBlockRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant MarkdownBlockRows::data(const QModelIndex& index, int role) const {
  if (role != BlockRole || !index.isValid() || index.row() >= shown_) return {};
  return blocks_[index.row()];
}

QHash<int, QByteArray> MarkdownBlockRows::roleNames() const { return {{BlockRole, "block"}}; }

}  // namespace travik::ui
