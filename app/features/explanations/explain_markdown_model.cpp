#include "explain_markdown_model.h"

#include "tutor/logic/markdown_blocks.h"
#include "tutor/markdown_block_cache.h"

namespace travik::features {

using tutor::MarkdownBlockCache;

void ExplainMarkdownModel::set_raw(const QString& raw) {
  if (raw == raw_) return;
  if (!raw_.isEmpty() && raw.startsWith(raw_)) {
    markdown_.append(QStringView(raw).mid(raw_.size()).toUtf8().toStdString());
  } else {
    beginResetModel();
    markdown_.reset();
    rows_.clear();
    closed_rows_ = 0;
    endResetModel();
    markdown_.append(raw.toStdString());
  }
  raw_ = raw;
  show_blocks();
  emit rawChanged();
}

// The rows from the first one not yet final: newly closed blocks, then the
// open piece's, compared with what the view has so that it redraws only
// the rows that changed.
void ExplainMarkdownModel::show_blocks() {
  QVector<QVariantMap> fresh;
  const auto& closed = markdown_.closed();
  for (std::size_t i = static_cast<std::size_t>(closed_rows_); i < closed.size(); ++i) {
    fresh.append(MarkdownBlockCache::block_map(closed[i]));
  }
  for (const auto& block : markdown_.open()) fresh.append(MarkdownBlockCache::block_map(block));

  const int first = closed_rows_;
  const int old_count = static_cast<int>(rows_.size()) - first;
  const int new_count = static_cast<int>(fresh.size());
  const int common = std::min(old_count, new_count);
  for (int i = 0; i < common; ++i) {
    if (rows_[first + i] == fresh[i]) continue;
    rows_[first + i] = fresh[i];
    emit dataChanged(index(first + i), index(first + i), {BlockRole});
  }
  if (new_count > old_count) {
    beginInsertRows({}, first + old_count, first + new_count - 1);
    for (int i = old_count; i < new_count; ++i) rows_.append(fresh[i]);
    endInsertRows();
  } else if (new_count < old_count) {
    beginRemoveRows({}, first + new_count, first + old_count - 1);
    rows_.resize(first + new_count);
    endRemoveRows();
  }
  closed_rows_ = static_cast<int>(closed.size());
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
  return QString::fromStdString(::travik::tutor::escape_styled(text.toStdString()));
}

}  // namespace travik::features
