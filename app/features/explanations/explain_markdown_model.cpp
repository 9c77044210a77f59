#include "explain_markdown_model.h"

#include "logic/explain_markdown.h"
#include "tutor/logic/markdown_blocks.h"

namespace travik::features {

void ExplainMarkdownModel::set_raw(const QString& raw) {
  if (raw == raw_ && parse_count_ > 0) return;
  raw_ = raw;
  ++parse_count_;
  QVariantList segments;
  for (const auto& segment : renderer_.render(raw.toStdString())) {
    const bool code = segment.kind == travik::explanations::MarkdownSegment::Kind::code;
    segments.append(QVariantMap{{"kind", code ? "code" : "prose"}, {"text", QString::fromStdString(segment.text)}});
  }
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
