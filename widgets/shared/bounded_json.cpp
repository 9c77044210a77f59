/*
 * Reads files and parses JSON under limits the caller sets, returning none instead of throwing
 * when a limit or the syntax is broken. Nesting is measured by a plain scan of the text before the
 * parser sees it, so the scan must cope with malformed input.
 */
#include "bounded_json.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace travik::widgets {

std::optional<QByteArray> read_bounded_file(const QString& path, qint64 max_bytes) {
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > max_bytes) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The file may have grown since the size check: read one byte past the bound.
  QByteArray bytes = file.read(max_bytes + 1);
  if (bytes.size() > max_bytes) return std::nullopt;
  return bytes;
}

// Brackets are counted without checking that they pair up; that is left to the parser. For
// {"a":[1,"]"]} the result is 2, because the bracket inside the string is skipped.
int json_nesting_depth(const QByteArray& text) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"')
      in_string = true;
    else if (c == '[' || c == '{')
      deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}')
      --depth;
  }
  return deepest;
}

std::optional<nlohmann::json> parse_bounded_json(const QByteArray& text, int max_depth) {
  if (json_nesting_depth(text) > max_depth) return std::nullopt;
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
  auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<int64_t> json_int64(const nlohmann::json& value) {
  // is_number_integer() is also true for unsigned values, so this case must come first; otherwise
  // 9223372036854775808 would be converted without the range check. Numbers such as 3.0 are
  // floating point and give none.
  if (value.is_number_unsigned()) {
    const auto n = value.get<uint64_t>();
    if (n > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return int64_t(n);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

}  // namespace travik::widgets
