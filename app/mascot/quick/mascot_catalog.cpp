/*
 * Answers QML's questions about a mascot by converting the arguments, calling the plain functions
 * of app/mascot/logic and packing what they return into Qt values. A mood arrives as text with
 * each call and is parsed afresh; nothing is cached, so the calls can come in any order. Structs
 * leave as maps, and their string keys are the contract with the QML side: a key renamed here
 * reads as undefined there, with no compile error. Time is passed in by the caller rather than
 * read inside a calculation, and nowSeconds supplies it.
 */
#include "app/mascot/quick/mascot_catalog.h"

#include <QPointF>
#include <chrono>
#include <cmath>

#include "app/mascot/logic/accessory.h"
#include "app/mascot/logic/celebration.h"
#include "app/mascot/logic/mood.h"
#include "app/mascot/logic/overlay_geometry.h"
#include "app/mascot/logic/sprite_animator.h"
#include "app/ui/text/core_text.h"

namespace travik::mascot {
namespace {

// The per-mood methods below go through here, so a misspelt mood still gets a full set of traits
// instead of an error. Ask isMood when the difference matters.
Mood mood_of(const QString& raw) { return mood_from_raw(raw.toStdString()).value_or(Mood::thinking); }

// This overload of fromRgb ignores the top byte and gives an opaque colour: 0xFF8000 becomes red
// 255, green 128, blue 0. Translucency has to be set afterwards, as emblem does.
QColor rgb(uint32_t value) { return QColor::fromRgb(QRgb(value)); }

// The switch has no default, so a compiler can warn when a new kind lacks a name; until it has
// one, that kind reaches QML as an empty string.
QString kind_name(EmblemKind kind) {
  switch (kind) {
    case EmblemKind::sparkle: return QStringLiteral("sparkle");
    case EmblemKind::sweat_drop: return QStringLiteral("sweatDrop");
    case EmblemKind::anger_puff: return QStringLiteral("angerPuff");
    case EmblemKind::letter_z: return QStringLiteral("letterZ");
    case EmblemKind::crown: return QStringLiteral("crown");
    case EmblemKind::thought_small: return QStringLiteral("thoughtSmall");
    case EmblemKind::thought_large: return QStringLiteral("thoughtLarge");
    case EmblemKind::question_mark: return QStringLiteral("questionMark");
    case EmblemKind::heart: return QStringLiteral("heart");
  }
  return {};
}

QVariantList points(const std::vector<UnitPoint>& outline) {
  QVariantList out;
  for (const UnitPoint& p : outline) out.append(QPointF(p.x, p.y));
  return out;
}

// QML passes a plain double, so NaN stands for "no time"; 0 and negative values remain real times.
// The test needs isnan because NaN compares unequal even to itself.
std::optional<double> present(double value) {
  if (std::isnan(value)) return std::nullopt;
  return value;
}

}  // namespace

QStringList MascotCatalog::moods() const {
  QStringList names;
  for (Mood mood : all_moods()) names.append(ui::q(raw_value(mood)));
  return names;
}

// Tests the parse itself, without the fallback of mood_of, so it can tell a real "thinking" from
// an unknown text.
bool MascotCatalog::isMood(const QString& raw) const { return mood_from_raw(raw.toStdString()).has_value(); }
QString MascotCatalog::defaultDialogue(const QString& mood) const {
  return ui::q(traits(mood_of(mood)).default_dialogue);
}

QStringList MascotCatalog::tapLines(const QString& mood) const {
  QStringList lines;
  for (std::string_view line : mascot::tap_lines(mood_of(mood))) lines.append(ui::q(line));
  return lines;
}

QString MascotCatalog::bodyImage(const QString& mood) const { return ui::q(traits(mood_of(mood)).body_image); }
QColor MascotCatalog::burstColor(const QString& mood) const { return rgb(traits(mood_of(mood)).burst_color); }
bool MascotCatalog::blinks(const QString& mood) const { return traits(mood_of(mood)).blinks; }
double MascotCatalog::breathDip(const QString& mood) const { return traits(mood_of(mood)).breath_dip; }

QString MascotCatalog::glow(const QString& mood) const {
  switch (traits(mood_of(mood)).glow) {
    case Glow::gold: return QStringLiteral("gold");
    case Glow::blue: return QStringLiteral("blue");
    case Glow::red: return QStringLiteral("red");
    case Glow::none: break;
  }
  // Glow::none breaks out to here, so a glow without a case of its own also reads as "none" rather
  // than as an empty string.
  return QStringLiteral("none");
}

QVariantList MascotCatalog::emblem(const QString& mood, double size, double elapsed, bool motion) const {
  QVariantList out;
  for (const EmblemElement& e : emblem_elements(mood_of(mood), size, emblem_phases_at(elapsed), motion)) {
    QColor color = rgb(e.color);
    // The colour's own opacity travels in its alpha, apart from the map's "opacity" entry; a
    // painter has to apply both.
    color.setAlphaF(static_cast<float>(e.color_opacity));
    out.append(QVariantMap{{"kind", kind_name(e.kind)},
                           {"x", e.drawn_x()},
                           {"y", e.drawn_y()},
                           {"size", e.size},
                           {"height", e.height},
                           {"rotation", e.rotation},
                           {"opacity", e.opacity},
                           {"scale", e.scale},
                           {"shadowRadius", e.shadow_radius},
                           {"color", color}});
  }
  return out;
}

QVariantList MascotCatalog::crownOutline() const { return points(crown_outline()); }
QVariantList MascotCatalog::angerPuffOutline() const { return points(anger_puff_outline()); }

QVariantMap MascotCatalog::burstDot(int index, int count, double size, double progress) const {
  const BurstDot dot = burst_dot(index, count, size, progress);
  // The scale is already multiplied into the diameter, so 10 at scale 0.5 leaves as 5 and must not
  // be scaled again. The emblem maps differ: they carry size and scale separately.
  return {{"x", dot.drawn_x()}, {"y", dot.drawn_y()}, {"diameter", dot.diameter * dot.scale}, {"opacity", dot.opacity}};
}

QVariantList MascotCatalog::accessories(const QStringList& itemIds) const {
  QVariantList out;
  for (const QString& id : itemIds) {
    const auto accessory = accessory_from_item_id(id.toStdString());
    // Skipping makes the result shorter than itemIds, so match entries by "id", not by position.
    // An id listed twice gives two maps.
    if (!accessory) continue;
    out.append(QVariantMap{{"id", ui::q(accessory->id)},
                           {"name", ui::q(accessory->name)},
                           {"category", ui::q(raw_value(accessory->category))},
                           {"symbol", ui::q(accessory->symbol)},
                           {"tint", rgb(accessory->tint)},
                           {"sizeFactor", accessory->size_factor},
                           {"yOffsetFactor", accessory->y_offset_factor},
                           {"image", accessory->image ? ui::q(*accessory->image) : QString()},
                           {"imageSizeFactor", accessory->image_size_factor},
                           {"imageYOffsetFactor", accessory->image_y_offset_factor}});
  }
  return out;
}

// Builds a fresh timeline for each call; play_duration and steps_per_second keep their defaults, 2
// seconds and 12 steps. The start times and nowSeconds must come from the same clock, since they
// are placed on one timeline.
QVariantMap MascotCatalog::spriteFrame(int frameCount, bool reduceMotion, bool autoplay, double playStart,
                                       double oneShotStart, int oneShotRestIndex, double nowSeconds) const {
  SpriteTimeline timeline;
  timeline.frame_count = frameCount;
  timeline.reduce_motion = reduceMotion;
  timeline.autoplay = autoplay;
  timeline.play_start = present(playStart);
  timeline.one_shot_start = present(oneShotStart);
  // Frame 0 is a valid rest frame, so a negative number is what means "none given".
  if (oneShotRestIndex >= 0) timeline.one_shot_rest_index = oneShotRestIndex;
  const SpriteFrame frame = sprite_frame_at(timeline, nowSeconds);
  return {{"lower", frame.lower},
          {"upper", frame.upper},
          {"upperOpacity", frame.upper_opacity},
          {"moving", sprite_is_moving(timeline, nowSeconds)}};
}

double animation_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double MascotCatalog::nowSeconds() const { return animation_seconds(); }

QString MascotCatalog::milestoneTitle(qint64 days) const { return QString::fromStdString(milestone_title(days)); }
QString MascotCatalog::milestoneSubtitle(qint64 days) const { return QString::fromStdString(milestone_subtitle(days)); }
int MascotCatalog::milestoneFreezeGifts(qint64 days) const { return milestone_freeze_gifts(days); }
QString MascotCatalog::freezeGiftLine(qint64 days) const { return QString::fromStdString(freeze_gift_line(days)); }
qint64 MascotCatalog::milestoneBonusGems(qint64 days) const { return milestone_bonus_gems(days); }
QString MascotCatalog::comebackMessage(qint64 daysAway) const {
  return QString::fromStdString(comeback_message(daysAway));
}
// The two banner calls chain: bannerOpacity takes a drag offset, not the raw translation that
// bannerDragOffset starts from.
double MascotCatalog::bannerDragOffset(double translation) const { return banner_drag_offset(translation); }
double MascotCatalog::bannerOpacity(double dragOffset) const { return banner_opacity(dragOffset); }

}  // namespace travik::mascot
