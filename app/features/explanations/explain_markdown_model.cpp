/*
 * Feeds growing Markdown text to a streaming parser and mirrors the parser's blocks as list rows.
 * set_raw queues the new bytes in pending_, work_slice hands a slice of them to the parser, and
 * show_blocks brings the rows in line. While bytes or rows remain, a timer asks for another slice.
 * fed_ marks how much of pending_ the parser has, so the two must change together.
 */
#include "explain_markdown_model.h"

#include "app/ui/markdown/markdown_blocks.h"
#include "app/ui/markdown/markdown_block_cache.h"

namespace travik::features {

using ui::MarkdownBlockCache;

ExplainMarkdownModel::ExplainMarkdownModel(QObject* parent) : QAbstractListModel(parent) {
  // Single-shot with interval 0 runs one slice on a later turn of the event loop. Starting the
  // timer again while it waits restarts it, so slices do not pile up.
  next_slice_.setSingleShot(true);
  next_slice_.setInterval(0);
  connect(&next_slice_, &QTimer::timeout, this, &ExplainMarkdownModel::work_slice);
}

void ExplainMarkdownModel::set_raw(const QString& raw) {
  if (raw == raw_) return;
  // Text that extends the old one queues just its tail: "ab" to "abc" adds "c". Anything else,
  // including a change to empty text, starts over.
  if (!raw_.isEmpty() && raw.startsWith(raw_)) {
    pending_ += QStringView(raw).mid(raw_.size()).toUtf8().toStdString();
  } else {
    // Parser, rows and closed_rows_ are cleared together, because a row's index is also its
    // block's index in the parser.
    beginResetModel();
    markdown_.reset();
    rows_.clear();
    closed_rows_ = 0;
    endResetModel();
    // This also discards old bytes not yet parsed, so a slice still waiting on the timer works on
    // the new text.
    pending_ = raw.toStdString();
    fed_ = 0;
  }
  raw_ = raw;
  emit rawChanged();
  work_slice();
}

void ExplainMarkdownModel::work_slice() {
  if (fed_ < pending_.size()) {
    const std::size_t end = ui::character_end(pending_, std::min(pending_.size(), fed_ + kSliceBytes), fed_);
    markdown_.append(std::string_view(pending_).substr(fed_, end - fed_));
    fed_ = end;
  }
  more_rows_ = show_blocks();
  // Rows can lag behind after the last byte is parsed, so either kind of remainder asks for
  // another slice.
  if (fed_ < pending_.size() || more_rows_) {
    next_slice_.start();
  } else {
    // All of it is with the parser: the copy is not needed any more.
    pending_.clear();
    fed_ = 0;
  }
  // Sent even when the count stays the same, because endsInText and complete share this signal.
  emit countChanged();
}

// The rows from the first one not yet final: newly closed blocks, then the
// open piece's, compared with what the view has so that it redraws only
// the rows that changed; at most kSliceRows rows more than the view had.
bool ExplainMarkdownModel::show_blocks() {
  const auto& closed = markdown_.closed();
  const auto& open = markdown_.open();
  const int total = static_cast<int>(closed.size() + open.size());
  // Treats closed and open blocks as one sequence: with 5 closed blocks, index 6 is open[1].
  const auto block_at = [&](int i) -> const ui::MarkdownBlock& {
    return i < static_cast<int>(closed.size()) ? closed[static_cast<std::size_t>(i)]
                                               : open[static_cast<std::size_t>(i) - closed.size()];
  };
  const int shown = static_cast<int>(rows_.size());
  for (int i = closed_rows_; i < std::min(shown, total); ++i) {
    QVariantMap fresh = MarkdownBlockCache::block_map(block_at(i));
    if (rows_[i] == fresh) continue;
    rows_[i] = std::move(fresh);
    emit dataChanged(index(i), index(i), {BlockRole});
  }
  // Parsing the open piece again can leave fewer blocks than before; 5 rows shown with 3 blocks
  // left removes rows 3 to 4.
  if (total < shown) {
    beginRemoveRows({}, total, shown - 1);
    rows_.resize(total);
    endRemoveRows();
  } else if (total > shown) {
    const int end = std::min(total, shown + kSliceRows);
    beginInsertRows({}, shown, end - 1);
    for (int i = shown; i < end; ++i) rows_.append(MarkdownBlockCache::block_map(block_at(i)));
    endInsertRows();
  }
  // More blocks may be closed than shown, so the mark stops at the last shown row. A row that has
  // just closed was compared above one last time before the mark passes it.
  closed_rows_ = std::min(static_cast<int>(closed.size()), static_cast<int>(rows_.size()));
  return static_cast<int>(rows_.size()) < total;
}

bool ExplainMarkdownModel::ends_in_text() const {
  if (rows_.isEmpty()) return false;
  const QString kind = rows_.last().value("kind").toString();
  return kind == QLatin1String("paragraph") || kind == QLatin1String("heading");
}

int ExplainMarkdownModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ExplainMarkdownModel::data(const QModelIndex& index, int role) const {
  if (role != BlockRole || !index.isValid() || index.row() >= rows_.size()) return {};
  return rows_[index.row()];
}

QHash<int, QByteArray> ExplainMarkdownModel::roleNames() const { return {{BlockRole, "block"}}; }

QVariantMap ExplainMarkdownModel::block(int row) const {
  return row >= 0 && row < rows_.size() ? rows_[row] : QVariantMap();
}

QString ExplainMarkdownModel::escaped(const QString& text) {
  return QString::fromStdString(ui::escape_styled(text.toStdString()));
}

}  // namespace travik::features
