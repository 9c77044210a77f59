#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// Where the review session's art lies among the application's resources
// (drawn by tools/review_art.cpp, in app/ui/art).
inline constexpr const char* kReviewArtFolder = "qrc:/qt/qml/Travik/UI/art/";

// The 22 steps of the gem geyser, by image name: 01, 01, 02, 02, 03, 04,
// 05, 06, then 07 thirteen times, then 08 ("travik-gemgeyser-anim-NN").
QStringList gem_geyser_frame_names();

// The image of a resource name ("travik-react-correct"), or an empty URL
// for a name that is not among the art.
QUrl review_art_url(const QString& name);

// The art for QML (TravikArt):
//   TravikArt.sticker("correct" | "wince" | "wave")   the reaction sticker
//   TravikArt.gemGeyserFrames                          22 image URLs in order
//   TravikArt.heartbeat                                the low-health loop (WAV)
class TravikArt : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantList gemGeyserFrames READ gem_geyser_frames CONSTANT)
  Q_PROPERTY(QUrl heartbeat READ heartbeat CONSTANT)

 public:
  explicit TravikArt(QObject* parent = nullptr) : QObject(parent) {}

  QVariantList gem_geyser_frames() const;
  QUrl heartbeat() const;
  // An empty URL for an unknown kind.
  Q_INVOKABLE QUrl sticker(const QString& kind) const;
};

}  // namespace travik::ui
