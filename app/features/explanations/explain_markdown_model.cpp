#include "explain_markdown_model.h"

#include "logic/explain_markdown.h"
#include "tutor/logic/markdown_blocks.h"

namespace travik::features {

void ExplainMarkdownModel::set_raw(const QString& raw) {
  if (raw == raw_ && parse_count_ > 0) return;
  raw_ = raw;
  ++parse_count_;
  const auto parsed = travik::explanations::split_markdown_segments(raw.toStdString());
  std::vector<Prose> prose;
  QVariantList segments;
  for (const auto& segment : parsed) {
    const QString text = QString::fromStdString(segment.text);
    if (segment.kind == travik::explanations::MarkdownSegment::Kind::code) {
      segments.append(QVariantMap{{"kind", "code"}, {"text", text}});
      continue;
    }
    const std::size_t index = prose.size();
    QString styled;
    if (index < prose_.size() && prose_[index].source == text) {
      styled = prose_[index].styled;
    } else {
      styled = QString::fromStdString(travik::explanations::inline_markdown_styled(segment.text));
    }
    prose.push_back({text, styled});
    segments.append(QVariantMap{{"kind", "prose"}, {"text", styled}});
  }
  prose_ = std::move(prose);
  segments_ = std::move(segments);
  emit segmentsChanged();
}

bool ExplainMarkdownModel::ends_in_code() const {
  return !segments_.isEmpty() && segments_.last().toMap().value("kind").toString() == QLatin1String("code");
}

QString ExplainMarkdownModel::escaped(const QString& text) {
  return QString::fromStdString(tutor::escape_styled(text.toStdString()));
}

}  // namespace travik::features
