// The display blocks of chat messages for QML, parsed once per message id
// and content: scrolling a long chat back and forth parses nothing again.
// Each block is a map: kind ("heading", "paragraph", "list", "table",
// "blockQuote", "codeBlock", "divider"), level, text (escaped StyledText of
// our own tags), plain, ordered, items, header, rows (lists of StyledText),
// code (plain).
#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "app/ui/markdown/markdown_blocks.h"

namespace travik::ui {

class MarkdownBlockCache {
 public:
  // The blocks of `content`; empty for whitespace only. `keep_line_breaks`:
  // a line break inside a paragraph stays one (the learner's own text).
  const QVariantList& blocks(const QString& message_id, const QString& content, bool keep_line_breaks = false);
  // How many parses ran; for the benchmark and tests.
  int parse_count() const { return parse_count_; }
  void clear() { entries_.clear(); }

  static QVariantList parse(const QString& content, bool keep_line_breaks = false);
  // One block as the map above; the explanation sheet draws its blocks so.
  static QVariantMap block_map(const MarkdownBlock& block);

 private:
  struct Entry {
    QString content;
    QVariantList blocks;
  };
  QHash<QString, Entry> entries_;
  int parse_count_ = 0;
};

}  // namespace travik::ui
