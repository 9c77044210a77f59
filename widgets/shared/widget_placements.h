// The widgets the user placed on the desktop: kind, size family, chosen deck
// and position of each, kept by travik-widgets as widgets.json in the shared
// container. The application reads it to know whether any widget is placed.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

namespace travik::widgets {

inline constexpr const char* kPlacementsFileName = "widgets.json";
inline constexpr qint64 kPlacementsMaxBytes = 64 * 1024;

struct WidgetPlacement {
  QString kind;     // "TravikWidget" or "TravikMinimalWidget"
  QString family;   // "small", "medium" or "large"; the mood widget is only small
  QString deck_id;  // "" for all decks
  QPoint position;  // the window's top-left corner on the desktop

  bool operator==(const WidgetPlacement&) const = default;
};

// Whether `family` is a size `kind` comes in.
bool is_valid_placement(const QString& kind, const QString& family);

// [{"kind":…,"family":…,"deck":…,"x":…,"y":…}]; "[]" when empty.
QByteArray encode_placements(const std::vector<WidgetPlacement>& placements);
// None when the text is over 64 KiB, nests too deep, or any element lacks a
// key, has one of the wrong type, a position past ±1,000,000 or a kind and
// family that do not go together.
std::optional<std::vector<WidgetPlacement>> decode_placements(const QByteArray& bytes);

// The stored placements: none when the file is absent; none and one log line
// when it is unreadable, oversized or damaged.
std::optional<std::vector<WidgetPlacement>> read_placements();
// The error text when the file cannot be written.
std::optional<QString> write_placements(const std::vector<WidgetPlacement>& placements);

// Some widget is placed: a stored, readable, non-empty list.
bool has_widget_placed();

}  // namespace travik::widgets
