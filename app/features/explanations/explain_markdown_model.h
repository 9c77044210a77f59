// The segments ExplainMarkdownText draws for one Markdown text: prose as
// escaped StyledText of our own tags, code as plain text. The text is
// parsed again only when it changes; while it grows (a stream), the styled
// prose of segments that did not change is reused.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "logic/explain_markdown.h"

namespace travik::features {

class ExplainMarkdownModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString raw READ raw WRITE set_raw NOTIFY segmentsChanged)
  // [{ kind: "prose" | "code", text }]: prose as StyledText, code verbatim.
  Q_PROPERTY(QVariantList segments READ segments NOTIFY segmentsChanged)
  // Whether the last segment is code (a caret then goes on its own line).
  Q_PROPERTY(bool endsInCode READ ends_in_code NOTIFY segmentsChanged)

 public:
  explicit ExplainMarkdownModel(QObject* parent = nullptr) : QObject(parent) {}

  QString raw() const { return raw_; }
  void set_raw(const QString& raw);
  QVariantList segments() const { return segments_; }
  bool ends_in_code() const;
  // How many texts were parsed; for tests and the benchmark.
  int parse_count() const { return parse_count_; }

  // The caret glyph escaped for StyledText.
  Q_INVOKABLE static QString escaped(const QString& text);

 signals:
  void segmentsChanged();

 private:
  QString raw_;
  QVariantList segments_;
  travik::explanations::MarkdownRenderer renderer_;
  int parse_count_ = 0;
};

}  // namespace travik::features
