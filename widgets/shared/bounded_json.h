// Reading the JSON files another process wrote into the shared container:
// the size is checked before a byte is read and the nesting before the
// parser walks it, so a hostile file costs neither memory nor stack.
#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace travik::widgets {

inline constexpr qint64 kSnapshotMaxBytes = 64 * 1024;
inline constexpr qint64 kDeckListMaxBytes = 1024 * 1024;

// The whole file, or none when it is absent, unreadable or larger than
// `max_bytes` (then left unread).
std::optional<QByteArray> read_bounded_file(const QString& path, qint64 max_bytes);

// The deepest nesting of arrays and objects in `text`, strings skipped.
int json_nesting_depth(const QByteArray& text);

// Parsed JSON, or none when it nests deeper than `max_depth` or does not parse.
std::optional<nlohmann::json> parse_bounded_json(const QByteArray& text, int max_depth);

// A JSON number that is an integer within 64 signed bits.
std::optional<int64_t> json_int64(const nlohmann::json& value);

// Compact JSON text with a forward slash written "\/" and non-ASCII text
// kept as UTF-8: the form both programs write and compare byte for byte.
template <typename Json>
QByteArray dump_compact(const Json& value) {
  const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  QByteArray out;
  out.reserve(qsizetype(text.size()));
  // A "/" can only occur inside a string, so each one becomes "\/".
  for (char c : text) {
    if (c == '/') out.append('\\');
    out.append(c);
  }
  return out;
}

}  // namespace travik::widgets
