/*
 * Stores the list of placed widgets as a JSON array and reads it back strictly. Reading runs from
 * the file through a size limit and a depth-limited parse to a check of each element, and gives
 * either the whole list or none. Writing encodes the list and replaces the file in one step. An
 * empty list is a valid result and differs from none.
 */
#include "widget_placements.h"

#include <QFile>
#include <QLoggingCategory>

#include "bounded_json.h"
#include "shared_container.h"

Q_LOGGING_CATEGORY(lcWidgetPlacements, "travik.widgets.placements")

namespace travik::widgets {
namespace {

// An array of flat objects.
constexpr int kPlacementsMaxDepth = 4;
constexpr int64_t kMaxCoordinate = 1'000'000;

std::optional<QString> string_at(const nlohmann::json& object, const char* key) {
  const auto value = object.find(key);
  if (value == object.end() || !value->is_string()) return std::nullopt;
  return QString::fromStdString(value->get<std::string>());
}

// The range is checked on the 64-bit number, before the cast, so the int cannot overflow. Both
// ends are allowed: -1000000 passes, 1000001 does not. Negative values are valid positions.
std::optional<int> coordinate_at(const nlohmann::json& object, const char* key) {
  const auto value = object.find(key);
  if (value == object.end()) return std::nullopt;
  const auto number = json_int64(*value);
  if (!number || *number > kMaxCoordinate || *number < -kMaxCoordinate) return std::nullopt;
  return int(*number);
}

std::optional<WidgetPlacement> placement_from(const nlohmann::json& item) {
  if (!item.is_object()) return std::nullopt;
  const auto kind = string_at(item, "kind");
  const auto family = string_at(item, "family");
  const auto deck = string_at(item, "deck");
  const auto x = coordinate_at(item, "x");
  const auto y = coordinate_at(item, "y");
  // An empty `deck` string passes, since it stands for all decks; a missing `deck` key does not.
  if (!kind || !family || !deck || !x || !y || !is_valid_placement(*kind, *family)) return std::nullopt;
  return WidgetPlacement{*kind, *family, *deck, {*x, *y}};
}

}  // namespace

bool is_valid_placement(const QString& kind, const QString& family) {
  if (kind == "TravikWidget") return family == "small" || family == "medium" || family == "large";
  return kind == "TravikMinimalWidget" && family == "small";
}

// Does not check the entries: callers pass only pairs that is_valid_placement accepts, because
// decode_placements refuses a list that holds another.
QByteArray encode_placements(const std::vector<WidgetPlacement>& placements) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& p : placements) {
    nlohmann::ordered_json item;
    item["kind"] = p.kind.toStdString();
    item["family"] = p.family.toStdString();
    item["deck"] = p.deck_id.toStdString();
    item["x"] = p.position.x();
    item["y"] = p.position.y();
    list.push_back(std::move(item));
  }
  return dump_compact(list);
}

std::optional<std::vector<WidgetPlacement>> decode_placements(const QByteArray& bytes) {
  if (bytes.size() > kPlacementsMaxBytes) return std::nullopt;
  const auto json = parse_bounded_json(bytes, kPlacementsMaxDepth);
  if (!json || !json->is_array()) return std::nullopt;
  std::vector<WidgetPlacement> placements;
  for (const auto& item : *json) {
    auto placement = placement_from(item);
    // One bad element refuses the whole list, so a caller never takes a shortened list for the
    // full one.
    if (!placement) return std::nullopt;
    placements.push_back(std::move(*placement));
  }
  return placements;
}

std::optional<std::vector<WidgetPlacement>> read_placements() {
  const auto container = shared_container_dir();
  if (!container) return std::nullopt;
  const QString path = *container + '/' + kPlacementsFileName;
  // Asked first so that a file not yet written gives none without a warning; past this line, none
  // means a refused file and is logged.
  if (!QFile::exists(path)) return std::nullopt;
  const auto bytes = read_bounded_file(path, kPlacementsMaxBytes);
  auto placements = bytes ? decode_placements(*bytes) : std::nullopt;
  if (!placements) qCWarning(lcWidgetPlacements) << "widget placements refused: unreadable, over 64 KiB or malformed";
  return placements;
}

std::optional<QString> write_placements(const std::vector<WidgetPlacement>& placements) {
  return write_container_file(kPlacementsFileName, encode_placements(placements));
}

bool has_widget_placed() {
  // No file, a refused file and a stored "[]" all answer false.
  const auto placements = read_placements();
  return placements && !placements->empty();
}

}  // namespace travik::widgets
