// Drawing a widget into an image, for `travik-widgets --render` and for
// looking at the widgets without a desktop.
#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "widgets/provider/widget_art.h"
#include "widgets/provider/widget_entry.h"

namespace travik::widgets {

// Logical size of a family: small and minimal 170x170, medium 364x170,
// large 364x382.
QSize widget_size(const QString& family);

// What the views draw: the entry's figures and texts, the mood colours, the
// art and mascot image sources ("" when the catalogue has none) and the
// "Updated" text for `now`.
QVariantMap entry_view_map(const TravikEntry& entry, const QDateTime& now, const ImageExists& exists);

// The images the program ships, as qrc:/ sources.
bool widget_image_exists(const QString& name);

// Draws `entry` as `family` into `out` (PNG), with the images `exists`
// admits; the error text on failure. Needs a QGuiApplication.
std::optional<QString> render_widget(const QString& family, const TravikEntry& entry, const QDateTime& now,
                                     const QString& out, const ImageExists& exists = widget_image_exists);

}  // namespace travik::widgets
