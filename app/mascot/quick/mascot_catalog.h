// The mascot's tables and geometry for QML (MascotCatalog, one per engine):
// mood traits, tap lines, emblem elements, burst dots, accessories, the
// sprite frame of a moment and the celebration texts. A thin layer over
// app/mascot/logic; an unknown mood text reads as `thinking`.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace travik::mascot {

// The mascot's animation clock, in seconds from a fixed origin on the
// steady clock (elapsed time, not wall time: a clock set forward never
// skips a sprite pass); the sprite times MascotReactions stamps are read
// against the same.
double animation_seconds();

class MascotCatalog : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QStringList moods READ moods CONSTANT)

 public:
  explicit MascotCatalog(QObject* parent = nullptr) : QObject(parent) {}

  QStringList moods() const;
  Q_INVOKABLE bool isMood(const QString& raw) const;
  Q_INVOKABLE QString defaultDialogue(const QString& mood) const;
  Q_INVOKABLE QStringList tapLines(const QString& mood) const;
  Q_INVOKABLE QString bodyImage(const QString& mood) const;
  Q_INVOKABLE QColor burstColor(const QString& mood) const;
  Q_INVOKABLE bool blinks(const QString& mood) const;
  Q_INVOKABLE double breathDip(const QString& mood) const;
  // "none", "gold", "blue" or "red".
  Q_INVOKABLE QString glow(const QString& mood) const;

  // Elements of the mood's emblem `elapsed` seconds after it appeared:
  // maps with kind, x, y (drawn centre offset), size, height, rotation,
  // opacity, scale, shadowRadius, color.
  Q_INVOKABLE QVariantList emblem(const QString& mood, double size, double elapsed, bool motion) const;
  Q_INVOKABLE QVariantList crownOutline() const;
  Q_INVOKABLE QVariantList angerPuffOutline() const;
  // x, y (drawn centre offset), diameter (drawn), opacity.
  Q_INVOKABLE QVariantMap burstDot(int index, int count, double size, double progress) const;

  // The accessories of worn item ids, in order, unknown ids left out: maps
  // with id, name, category, symbol, tint, sizeFactor, yOffsetFactor,
  // image, imageSizeFactor, imageYOffsetFactor.
  Q_INVOKABLE QVariantList accessories(const QStringList& itemIds) const;

  // {lower, upper, upperOpacity, moving}; a start or play time of NaN is
  // absent.
  Q_INVOKABLE QVariantMap spriteFrame(int frameCount, bool reduceMotion, bool autoplay, double playStart,
                                      double oneShotStart, int oneShotRestIndex, double nowSeconds) const;
  // animation_seconds().
  Q_INVOKABLE double nowSeconds() const;

  Q_INVOKABLE QString milestoneTitle(qint64 days) const;
  Q_INVOKABLE QString milestoneSubtitle(qint64 days) const;
  Q_INVOKABLE int milestoneFreezeGifts(qint64 days) const;
  Q_INVOKABLE QString freezeGiftLine(qint64 days) const;
  Q_INVOKABLE qint64 milestoneBonusGems(qint64 days) const;
  Q_INVOKABLE QString comebackMessage(qint64 daysAway) const;
  Q_INVOKABLE double bannerDragOffset(double translation) const;
  Q_INVOKABLE double bannerOpacity(double dragOffset) const;
};

}  // namespace travik::mascot
