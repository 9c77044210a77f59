/*
 * Turns art names into resource URLs for QML. Stickers and geyser frames both pass through one
 * lookup against a fixed list of names, so an image missing from that list comes out as an empty
 * URL. The heartbeat sound is built directly and skips the lookup.
 */
#include "app/ui/artwork/review_artwork.h"

namespace travik::ui {

namespace {
constexpr int kGeyserPeakRepeats = 13;

const QStringList& art_names() {
  static const QStringList names{QStringLiteral("travik-react-correct"),     QStringLiteral("travik-react-wince"),
                                 QStringLiteral("travik-react-wave"),        QStringLiteral("travik-gemgeyser-anim-01"),
                                 QStringLiteral("travik-gemgeyser-anim-02"), QStringLiteral("travik-gemgeyser-anim-03"),
                                 QStringLiteral("travik-gemgeyser-anim-04"), QStringLiteral("travik-gemgeyser-anim-05"),
                                 QStringLiteral("travik-gemgeyser-anim-06"), QStringLiteral("travik-gemgeyser-anim-07"),
                                 QStringLiteral("travik-gemgeyser-anim-08")};
  return names;
}

// Pads the number to two digits, so 7 gives "travik-gemgeyser-anim-07", as the name list spells
// it.
QString geyser_name(int frame) { return QStringLiteral("travik-gemgeyser-anim-%1").arg(frame, 2, 10, QChar(u'0')); }
}  // namespace

// Repeats stand for time: a frame named twice is held for two steps. The total is 8 opening steps
// + 13 at the peak + 1 closing = 22.
QStringList gem_geyser_frame_names() {
  QStringList names;
  for (int frame : {1, 1, 2, 2, 3, 4, 5, 6}) names.append(geyser_name(frame));
  for (int i = 0; i < kGeyserPeakRepeats; ++i) names.append(geyser_name(7));
  names.append(geyser_name(8));
  return names;
}

QUrl review_art_url(const QString& name) {
  if (!art_names().contains(name)) return {};
  return QUrl(QString::fromLatin1(kReviewArtFolder) + name + QStringLiteral(".png"));
}

QVariantList TravikArt::gem_geyser_frames() const {
  QVariantList frames;
  for (const auto& name : gem_geyser_frame_names()) frames.append(review_art_url(name));
  return frames;
}

QUrl TravikArt::heartbeat() const { return QUrl(QString::fromLatin1(kReviewArtFolder) + "heartbeat.wav"); }

// The fixed prefix keeps callers to the reaction images: "wave" becomes "travik-react-wave", while
// a geyser name finds nothing.
QUrl TravikArt::sticker(const QString& kind) const { return review_art_url(QStringLiteral("travik-react-") + kind); }

}  // namespace travik::ui
