#include "app/ui/text/travik_text.h"

#include "app/ui/tokens/hex_color.h"
#include "app/ui/text/template_highlight.h"

namespace travik::ui {
namespace {

// StyledText folds every run of white space into one space, as HTML does.
// A space that follows white space, leads the text or a line, and every tab
// (as four spaces) become no-break spaces so the text keeps its spacing; a
// single space between words stays a place where the line may wrap.
QString keep_white_space(const QString& escaped) {
  QString out;
  out.reserve(escaped.size());
  bool after_space = true;
  for (QChar c : escaped) {
    if (c == u'\t') {
      out += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
      after_space = true;
    } else if (c == u' ') {
      out += after_space ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
      after_space = true;
    } else if (c == u'\n') {
      out += QStringLiteral("<br>");
      after_space = true;
    } else {
      out += c;
      after_space = false;
    }
  }
  return out;
}

}  // namespace

QString TravikText::highlightedTemplateFields(const QString& text, bool enabled, const QColor& fieldColor) const {
  QString styled;
  for (const TextRun& run : highlighted_template_fields(text.toStdString(), enabled)) {
    const QString escaped = keep_white_space(QString::fromStdString(run.text).toHtmlEscaped());
    if (run.isField)
      styled += QStringLiteral("<font color=\"%1\">%2</font>").arg(fieldColor.name(), escaped);
    else
      styled += escaped;
  }
  return styled;
}

QColor TravikText::hex(const QString& text, double opacity) const { return color_from_hex(text, opacity); }

}  // namespace travik::ui
