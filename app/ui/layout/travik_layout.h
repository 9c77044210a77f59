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
  Q_PROPERTY(double measuredWidth READ measured_width WRITE set_measured_width NOTIFY changed)
  Q_PROPERTY(bool compactSizeClass READ compact_size_class WRITE set_compact_size_class NOTIFY changed)
  Q_PROPERTY(int dynamicTypeSize READ dynamic_type_size WRITE set_dynamic_type_size NOTIFY changed)
  Q_PROPERTY(QString layoutTier READ layout_tier NOTIFY tiersChanged)
  Q_PROPERTY(QString fontScale READ font_scale NOTIFY tiersChanged)
  Q_PROPERTY(bool accessibilityTextSize READ accessibility_text_size NOTIFY tiersChanged)

 public:
  using QObject::QObject;
  double measured_width() const { return width_; }
  bool compact_size_class() const { return compact_; }
  int dynamic_type_size() const { return static_cast<int>(type_size_); }
  void set_measured_width(double width);
  void set_compact_size_class(bool compact);
  void set_dynamic_type_size(int size);
  QString layout_tier() const;
  QString font_scale() const;
  bool accessibility_text_size() const { return is_accessibility_size(type_size_); }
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
