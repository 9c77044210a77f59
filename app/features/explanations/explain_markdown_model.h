// The Markdown blocks of an explanation or a follow-up reply, for
// ExplainMarkdownText: the blocks the tutor chat draws (headings,
// paragraphs, lists, tables, quotes, code), one row each. While the text
// grows (a stream) only its open last piece is parsed again and only the
// rows that changed are told to the view, so a long answer costs time in
// proportion to its length, not to its length times its updates.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <QtQml/qqmlregistration.h>

#include "logic/streaming_markdown.h"

namespace travik::features {

class ExplainMarkdownModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString raw READ raw WRITE set_raw NOTIFY rawChanged)
  Q_PROPERTY(int count READ count NOTIFY rawChanged)
  // Whether the last block is a paragraph or heading (a caret then follows
  // its text; otherwise it goes on a line of its own).
  Q_PROPERTY(bool endsInText READ ends_in_text NOTIFY rawChanged)

 public:
  enum Role { BlockRole = Qt::UserRole + 1 };

  explicit ExplainMarkdownModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  QString raw() const { return raw_; }
  void set_raw(const QString& raw);
  int count() const { return static_cast<int>(rows_.size()); }
  bool ends_in_text() const;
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

 private:
  void show_blocks();

  QString raw_;
  travik::explanations::StreamingMarkdown markdown_;
  QVector<QVariantMap> rows_;
  int closed_rows_ = 0;  // rows of closed pieces: final, never compared again
};

}  // namespace travik::features
