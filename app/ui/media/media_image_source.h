#pragma once

#include <QString>
#include <QUrl>

namespace travik::ui {

// Where a card picture shown outside the card view comes from. Card sources
// are outside text (imports, shared decks, drafted cards), so only three
// kinds are read: a flat file of the media directory, an inline data: URL,
// and an https: address (read with a size and time bound). http:, file:,
// relative paths and anything else are never read.
struct MediaImageSource {
  enum class Kind { MediaFile, Data, Https, None };
  Kind kind = Kind::None;
  QString media_name;  // for MediaFile: the flat file name
  QUrl url;            // for Data and Https
};

// Most bytes read for one picture, whatever its kind.
inline constexpr qint64 kMediaImageMaxBytes = 16 * 1024 * 1024;

// "travik-media:///x.png", "/media/x.png" and "x.png" name the same media
// file; a name that is empty, starts with "." or holds "/", "\" or NUL
// names nothing.
MediaImageSource resolve_media_image_source(const QString& src);

// The text shown while nothing is loaded: "[image: " + src + "]".
QString media_image_placeholder(const QString& src);

}  // namespace travik::ui
