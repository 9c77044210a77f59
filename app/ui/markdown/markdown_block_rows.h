// The display blocks of one message (MarkdownBlockCache's maps) as rows for
// its bubble's Repeater, shown a slice at a time (kSliceRows rows carrying
// at most about kSliceCharacters of text), one slice per turn of the event
// loop: a long answer fills its bubble over several turns, and the window
// answers clicks and keys between them.
#pragma once

#include <QAbstractListModel>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// Rows a view is given per turn of the event loop, here and in the
// explanation sheet.
inline constexpr int kSliceRows = 24;
// Text those rows carry at most (beyond a turn's first row): laying out a
// row costs its text, and a flat answer's rows are long pieces.
inline constexpr int kSliceCharacters = 4096;

class MarkdownBlockRows : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList blocks READ blocks WRITE set_blocks NOTIFY blocksChanged)
  // Rows shown so far.
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { BlockRole = Qt::UserRole + 1 };

  explicit MarkdownBlockRows(QObject* parent = nullptr);

  QVariantList blocks() const { return blocks_; }
  void set_blocks(const QVariantList& blocks);
  int count() const { return shown_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void blocksChanged();
  void countChanged();

 private:
  void show_slice();

  QVariantList blocks_;
  int shown_ = 0;
  QTimer next_slice_;
};

}  // namespace travik::ui
