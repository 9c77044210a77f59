#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/ui/layout/layout_tier.h"

namespace travik::ui {

// The window's layout and font-scale tiers. The main window's root sets
// measuredWidth (and, where known, the compact size class and text size);
// views bind to layoutTier and fontScale. Until a root publishes, views see
// "regularLarge" and "normal".
class TravikLayout : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double measuredWidth READ measuredWidth WRITE setMeasuredWidth NOTIFY changed)
  Q_PROPERTY(bool compactSizeClass READ compactSizeClass WRITE setCompactSizeClass NOTIFY changed)
  Q_PROPERTY(int dynamicTypeSize READ dynamicTypeSize WRITE setDynamicTypeSize NOTIFY changed)
  Q_PROPERTY(QString layoutTier READ layoutTier NOTIFY tiersChanged)
  Q_PROPERTY(QString fontScale READ fontScale NOTIFY tiersChanged)
  Q_PROPERTY(bool accessibilityTextSize READ accessibilityTextSize NOTIFY tiersChanged)

 public:
  using QObject::QObject;
  double measuredWidth() const { return width_; }
  bool compactSizeClass() const { return compact_; }
  int dynamicTypeSize() const { return static_cast<int>(type_size_); }
  void setMeasuredWidth(double width);
  void setCompactSizeClass(bool compact);
  void setDynamicTypeSize(int size);
  QString layoutTier() const;
  QString fontScale() const;
  bool accessibilityTextSize() const { return is_accessibility_size(type_size_); }
  TravikLayoutEnvironment environment() const;

 signals:
  void changed();
  void tiersChanged();

 private:
  void update(auto&& change);

  double width_ = kInitialMeasuredWidth;
  bool compact_ = false;
  DynamicTypeSize type_size_ = DynamicTypeSize::large;
};

QString layout_tier_name(LayoutTier tier);
QString font_scale_name(FontScaleTier tier);

}  // namespace travik::ui
