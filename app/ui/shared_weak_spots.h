// The weak-spots report as a value QML can pass along, so the screen that
// has read it hands it to another instead of both reading it. Empty until
// the owner's read has finished.
#pragma once

#include <QMetaType>
#include <QVariant>
#include <memory>
#include <optional>

#include "core/facade/audit_types.h"

namespace travik::ui {

using SharedWeakSpots = std::shared_ptr<const facade::FfiWeakSpotsReport>;

inline QVariant shared_weak_spots_value(const std::optional<facade::FfiWeakSpotsReport>& report) {
  if (!report) return {};
  return QVariant::fromValue(std::make_shared<const facade::FfiWeakSpotsReport>(*report));
}

// The report a value holds; none for an empty or foreign value.
inline SharedWeakSpots shared_weak_spots_of(const QVariant& value) {
  return value.canConvert<SharedWeakSpots>() ? value.value<SharedWeakSpots>() : nullptr;
}

}  // namespace travik::ui

Q_DECLARE_METATYPE(travik::ui::SharedWeakSpots)
