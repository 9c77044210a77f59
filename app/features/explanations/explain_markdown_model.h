// The Markdown blocks of an explanation or a follow-up reply, for
// ExplainMarkdownText: the blocks the tutor chat draws (headings,
// paragraphs, lists, tables, quotes, code), one row each. While the text
// grows (a stream) only its open last piece is parsed again and only the
// rows that changed are told to the view, so a long answer costs time in
// proportion to its length, not to its length times its updates.
//
// The work is done in slices, one per turn of the event loop: at most
// kSliceBytes more text parsed and kSliceRows more rows shown, so a long
// answer that arrives at once (from the cache) fills the view over several
// turns while the window keeps answering clicks (Close) between them.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QVector>
#include <QtQml/qqmlregistration.h>

#include "app/ui/markdown/streaming_markdown.h"
#include "app/ui/markdown/markdown_block_rows.h"

namespace travik::features {

class ExplainMarkdownModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString raw READ raw WRITE set_raw NOTIFY rawChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  // Whether the last block is a paragraph or heading (a caret then follows
  // its text; otherwise it goes on a line of its own).
  Q_PROPERTY(bool endsInText READ ends_in_text NOTIFY countChanged)
  // Every block of `raw` is shown (no slice is still to come).
  Q_PROPERTY(bool complete READ complete NOTIFY countChanged)

 public:
  enum Role { BlockRole = Qt::UserRole + 1 };

  static constexpr std::size_t kSliceBytes = 16 * 1024;
  static constexpr int kSliceRows = ui::kSliceRows;

  explicit ExplainMarkdownModel(QObject* parent = nullptr);

  QString raw() const { return raw_; }
  void set_raw(const QString& raw);
  int count() const { return static_cast<int>(rows_.size()); }
  bool ends_in_text() const;
  bool complete() const { return fed_ == pending_.size() && !more_rows_; }
  // Bytes the parser was given so far; for tests and the benchmark.
  std::size_t parsed_bytes() const { return markdown_.parsed_bytes(); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Text escaped for StyledText (the caret).
  Q_INVOKABLE static QString escaped(const QString& text);
  // The block of a row, for tests.
  Q_INVOKABLE QVariantMap block(int row) const;

 signals:
  void rawChanged();
  void countChanged();

 private:
  // One slice: more text to the parser, more rows to the view; the next
  // slice is asked for while work remains.
  void work_slice();
  // Returns whether blocks remain that are not shown yet.
  bool show_blocks();

  QString raw_;
  std::string pending_;  // the text as UTF-8, the parser's part of it fed
  std::size_t fed_ = 0;  // bytes of pending_ given to the parser
  bool more_rows_ = false;
  QTimer next_slice_;
  ui::StreamingMarkdown markdown_;
  QVector<QVariantMap> rows_;
  int closed_rows_ = 0;  // rows of closed pieces shown: final, never compared again
};

}  // namespace travik::features
