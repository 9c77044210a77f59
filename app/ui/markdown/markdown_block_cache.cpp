/*
 * Turns parsed Markdown blocks into variant maps that QML can read, and keeps the result per
 * message id. blocks() answers from entries_ while the content is unchanged; otherwise it runs
 * parse(), which sends every block through block_map(), and overwrites that message's entry. The
 * static functions touch no cache state, so they can be used without an instance.
 */
#include "app/ui/markdown/markdown_block_cache.h"

#include <QVariantMap>

#include "app/ui/markdown/markdown_blocks.h"

namespace travik::ui {
namespace {

QString kind_name(MarkdownBlock::Kind kind) {
  switch (kind) {
    case MarkdownBlock::Kind::heading: return "heading";
    case MarkdownBlock::Kind::list: return "list";
    case MarkdownBlock::Kind::table: return "table";
    case MarkdownBlock::Kind::blockQuote: return "blockQuote";
    case MarkdownBlock::Kind::codeBlock: return "codeBlock";
    case MarkdownBlock::Kind::divider: return "divider";
    case MarkdownBlock::Kind::paragraph: break;
  }
  return "paragraph";
}

QVariantList styled_list(const std::vector<MarkdownText>& texts) {
  QVariantList out;
  out.reserve(static_cast<qsizetype>(texts.size()));
  for (const MarkdownText& text : texts) out.append(QString::fromStdString(text.styled));
  return out;
}

}  // namespace

QVariantMap MarkdownBlockCache::block_map(const MarkdownBlock& block) {
  QVariantMap map;
  map["kind"] = kind_name(block.kind);
  map["level"] = block.level;
  map["text"] = QString::fromStdString(block.text.styled);
  map["plain"] = QString::fromStdString(block.text.plain);
  // Filled for code blocks alone; the same string is also in "plain", whatever the kind.
  map["code"] = block.kind == MarkdownBlock::Kind::codeBlock ? QString::fromStdString(block.text.plain) : QString();
  map["ordered"] = block.ordered;
  map["items"] = styled_list(block.items);
  map["header"] = styled_list(block.header);
  QVariantList rows;
  // The QVariant wrapper keeps each row a nested list; appending a bare QVariantList would join
  // its cells onto rows.
  for (const auto& row : block.rows) rows.append(QVariant(styled_list(row)));
  map["rows"] = rows;
  return map;
}

QVariantList MarkdownBlockCache::parse(const QString& content, bool keep_line_breaks) {
  QVariantList out;
  const auto breaks = keep_line_breaks ? LineBreaks::kept : LineBreaks::joined;
  for (const MarkdownBlock& block : parse_markdown(content.toStdString(), breaks)) {
    out.append(block_map(block));
  }
  return out;
}

const QVariantList& MarkdownBlockCache::blocks(const QString& message_id, const QString& content,
                                               bool keep_line_breaks) {
  auto found = entries_.find(message_id);
  if (found != entries_.end() && found->content == content) return found->blocks;
  ++parse_count_;
  // Adds an entry for a new id or reuses the one whose content changed, so an id holds one parse
  // at a time. The returned reference points into entries_: don't keep it past a later call that
  // inserts or clears.
  Entry& entry = entries_[message_id];
  entry.content = content;
  entry.blocks = parse(content, keep_line_breaks);
  return entry.blocks;
}

}  // namespace travik::ui
