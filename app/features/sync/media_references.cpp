#include "media_references.h"

#include <QRegularExpression>

namespace travik::features::sync {

std::set<QString> referenced_media_names(const QString& html) {
  static const QRegularExpression source(QStringLiteral(R"(src=["']/media/([^"']+)["'])"));
  static const QRegularExpression occlusion(QStringLiteral(R"re("imageSrc"\s*:\s*"([^"]+)")re"));
  std::set<QString> names;
  for (auto it = source.globalMatch(html); it.hasNext();) names.insert(it.next().captured(1));
  for (auto it = occlusion.globalMatch(html); it.hasNext();) {
    const QString path = it.next().captured(1);
    const QString last = path.mid(path.lastIndexOf('/') + 1);
    if (!last.isEmpty()) names.insert(last);
  }
  return names;
}

bool is_safe_media_name(const QString& name) {
  return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') && !name.contains('\\') &&
         !name.contains(QChar(0)) && name.size() <= 255;
}

}  // namespace travik::features::sync
