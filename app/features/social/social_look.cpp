/*
 * Passes QML's drawing questions on to the plain functions of social_tab_rebuild.h, converting
 * lists between QVariant and typed values on the way.
 */
#include "social_look.h"

#include "social_tab_rebuild.h"

namespace travik::features::social {

QString SocialLook::avatarColourRole(const QString& handle) const { return avatar_colour_role(handle); }
QString SocialLook::avatarInitial(const QString& handle) const { return avatar_initial(handle); }
QString SocialLook::chartColourRole(int index) const { return chart_colour_role(index); }

QVariantList SocialLook::sparklineHeights(const QVariantList& values, double height) const {
  QList<qint64> counts;
  // A value that does not convert to a number counts as 0 rather than being left out, so the later
  // values keep their positions.
  for (const QVariant& value : values) counts.push_back(value.toLongLong());
  QVariantList heights;
  for (double h : sparkline_heights(counts, height)) heights.push_back(h);
  return heights;
}

}  // namespace travik::features::social
