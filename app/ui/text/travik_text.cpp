#include "app/ui/text/travik_text.h"

#include "app/ui/tokens/hex_color.h"
#include "app/ui/text/template_highlight.h"

namespace travik::ui {

QString TravikText::highlightedTemplateFields(const QString& text, bool enabled,
                                              const QColor& fieldColor) const {
  QString styled;
  for (const TextRun& run : highlighted_template_fields(text.toStdString(), enabled)) {
    const QString escaped = QString::fromStdString(run.text).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    if (run.isField)
      styled += QStringLiteral("<font color=\"%1\">%2</font>").arg(fieldColor.name(), escaped);
    else
      styled += escaped;
  }
  return styled;
}

QColor TravikText::hex(const QString& text, double opacity) const { return color_from_hex(text, opacity); }

}  // namespace travik::ui
