/*
 * Turns the map's plain records into the Qt values QML binds to. detail_map builds the sheet's
 * nested map, taking wording from the text helpers and hand-offs from app::handoff_map, and sends
 * gauges and row values through the same fraction helper so they share one key scheme. The string
 * keys and names are a contract with the QML side: renaming one here breaks its reader without a
 * compile error.
 */
#include "map_qt_values.h"

#include <QStringList>
#include <QVariantList>

#include "app/shell/links/browse_handoff_map.h"
#include "detail_texts.h"
#include "app/ui/text/core_text.h"

namespace travik::features::knowledge_map {
namespace {

using ui::q;

QString health_name(double v) {
  switch (health_of(v)) {
    case Health::Destructive: return "destructive";
    case Health::Amber: return "amber";
    case Health::Green: return "green";
  }
  return "destructive";
}

// A gauge or row value: its percent text, health and clamped fraction.
void put_fraction(QVariantMap& map, const QString& prefix, const std::optional<double>& v) {
  // Present is written in both cases, the other three keys only with a value, so a reader must
  // test it first. The prefix "recall" gives recallPresent, recallFraction, recallText and
  // recallHealth. Only the fraction is clamped; text and health are worked out from the raw value.
  map[prefix + "Present"] = v.has_value();
  if (!v) return;
  map[prefix + "Fraction"] = clamped_fraction(*v);
  map[prefix + "Text"] = q(percent_text(*v));
  map[prefix + "Health"] = health_name(*v);
}

QVariantMap row_map(const ClusterDetailRow& row) {
  QVariantMap map{{"id", q(row.id)},
                  {"label", q(row.label)},
                  {"subtitle", q(row_subtitle(row))},
                  {"filter", app::handoff_map(row.filter)}};
  // Recall is shown when the row has it, otherwise mastery; with neither, valuePresent is false.
  put_fraction(map, "value", row.recall ? row.recall : row.mastery);
  return map;
}

}  // namespace

// fromRgbF expects channels in 0..1, which is the range heat_color returns.
QColor q_color(const HeatColor& color) { return QColor::fromRgbF(color.red, color.green, color.blue); }

QString bubble_label_name(BubbleLabel label) {
  switch (label) {
    case BubbleLabel::None: return "none";
    case BubbleLabel::Name: return "name";
    case BubbleLabel::NameAndCount: return "nameAndCount";
    case BubbleLabel::NameCountAndWeak: return "nameCountAndWeak";
  }
  return "none";
}

QVariantMap detail_map(const ClusterDetail& detail) {
  const KindBadge badge = kind_badge(detail.kind);
  QVariantMap map{{"key", q(detail.key)},
                  {"title", q(detail.title)},
                  {"kindSymbol", badge.symbol},
                  {"kindLabel", badge.label},
                  {"summary", q(summary_line(detail))},
                  {"rowsTitle", q(detail.rows_title).toUpper()},
                  {"rowsEmptyMessage", q(detail.rows_empty_message)},
                  {"browseFilter", app::handoff_map(detail.browse_filter)}};
  put_fraction(map, "recall", detail.recall);
  put_fraction(map, "mastery", detail.mastery);
  QVariantList chips;
  for (const auto& chip : detail_chips(detail)) {
    chips.append(QVariantMap{{"icon", q(chip.icon)},
                             {"text", q(chip.text)},
                             {"tint", chip.tint == ChipTint::Danger ? "danger" : "secondary"}});
  }
  map["chips"] = chips;
  QVariantList rows;
  for (const auto& row : detail.rows) rows.append(row_map(row));
  map["rows"] = rows;
  return map;
}

}  // namespace travik::features::knowledge_map
