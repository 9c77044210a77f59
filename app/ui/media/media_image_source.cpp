/*
 * Sorts a picture's source text into a media file name, a data URL, an https address or nothing,
 * by testing prefixes in order. Nothing is read here.
 */
#include "app/ui/media/media_image_source.h"

namespace travik::ui {

namespace {

MediaImageSource media_file(const QString& name) {
  if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\') ||
      name.contains(QChar(u'\0'))) {
    return {};
  }
  return {MediaImageSource::Kind::MediaFile, name, {}};
}

}  // namespace

MediaImageSource resolve_media_image_source(const QString& src) {
  if (src.startsWith(QLatin1String("travik-media:///"))) return media_file(src.mid(16));
  if (src.startsWith(QLatin1String("/media/"))) return media_file(src.mid(7));
  // Tested before the slash check below, since a base64 payload may itself contain "/".
  if (src.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
    const QUrl url(src);
    if (!url.isValid()) return {};
    return {MediaImageSource::Kind::Data, {}, url};
  }
  if (src.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    const QUrl url(src, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    return {MediaImageSource::Kind::Https, {}, url};
  }
  // The prefixed forms have returned by now, so "sub/x.png" ends here while "x.png" goes on as a
  // media name.
  if (src.contains(u'/')) return {};  // other URLs and paths
  return media_file(src);
}

QString media_image_placeholder(const QString& src) { return QStringLiteral("[image: ") + src + u']'; }

}  // namespace travik::ui
