/*
 * Writes ordered JSON values as text and parses JSON with a check for names repeated within one
 * object. write_json collects its output in one string: write_value walks the containers,
 * write_leaf writes scalars and empty containers, and strings and floats get their form from
 * append_json_string and format_json_float. parse_json_strict is separate from the writer and
 * watches the names through a callback while parse_bounded_json reads.
 */
#include "core/packages/json_text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "core/store/types/bounded_json.h"

namespace travik::packages {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Indents by two spaces a level, so a member at level 2 starts after four; the compact form gets
// nothing.
void newline(std::string& out, bool pretty, std::size_t level) {
  if (!pretty) return;
  out += '\n';
  out.append(level * 2, ' ');
}

// A scalar, or the empty form of an array or object.
void write_leaf(std::string& out, const OrderedJson& value) {
  switch (value.type()) {
    case OrderedJson::value_t::object: out += "{}"; return;
    case OrderedJson::value_t::array: out += "[]"; return;
    case OrderedJson::value_t::string: append_json_string(out, value.get_ref<const std::string&>()); return;
    case OrderedJson::value_t::number_float: out += format_json_float(value.get<double>()); return;
    default: out += value.dump(); return;  // integers, booleans, null
  }
}

// An array or object being written: where its next member is.
struct OpenContainer {
  // Borrowed: the value being written has to stay alive and unchanged during the walk.
  const OrderedJson* value;
  OrderedJson::const_iterator next;
};

// Walks the value with an explicit stack, so the nesting of the value never
// decides the depth of the call stack.
void write_value(std::string& out, const OrderedJson& root, bool pretty) {
  std::vector<OpenContainer> open;
  auto enter = [&](const OrderedJson& value) {
    // Empty containers never reach the stack, so even the pretty form keeps `[]` on one line.
    if (!value.is_structured() || value.empty()) {
      write_leaf(out, value);
      return;
    }
    out += value.is_object() ? '{' : '[';
    open.push_back({&value, value.cbegin()});
  };
  enter(root);
  while (!open.empty()) {
    OpenContainer& top = open.back();
    const std::size_t level = open.size();
    if (top.next == top.value->cend()) {
      newline(out, pretty, level - 1);
      out += top.value->is_object() ? '}' : ']';
      open.pop_back();
      continue;
    }
    if (top.next != top.value->cbegin()) out += ',';
    newline(out, pretty, level);
    if (top.value->is_object()) {
      append_json_string(out, top.next.key());
      out += pretty ? ": " : ":";
    }
    const OrderedJson& member = *top.next;
    // Has to happen before enter(), where a growing stack may move its entries and leave `top`
    // dangling. `member` refers into the JSON value and stays valid.
    ++top.next;
    enter(member);  // may grow `open`; `top` is not used after this
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    // Without the cast, UTF-8 bytes would be negative where char is signed and would pass the test
    // for control characters below.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20)
          out += fmt::format("\\u{:04x}", c);
        else
          out += ch;
    }
  }
  out += '"';
}

// Takes the shortest digits that read back as the same double and places the point itself.
// Exponents from -5 to 15 are written plainly, others in scientific form: 1e15 gives
// "1000000000000000.0", 1e16 gives "1e+16".
std::string format_json_float(double value) {
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(value)) return "null";
  if (value == 0.0) return std::signbit(value) ? "-0.0" : "0.0";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));  // "-d.ddde+XX"
  std::size_t e = scientific.find('e');
  int exponent = std::stoi(std::string(scientific.substr(e + 1)));
  std::string_view mantissa = scientific.substr(0, e);
  bool negative = mantissa.starts_with('-');
  if (negative) mantissa.remove_prefix(1);
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  std::string out = negative ? "-" : "";
  if (exponent < -5 || exponent > 15) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += fmt::format("e{}{}", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
  }
  // For 0.00012 the digits are "12" and the exponent is -4, so three zeros follow the point.
  if (exponent < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    return out;
  }
  // 1234.5 has digits "12345" and exponent 3, so four digits stand before the point. 100 has only
  // the digit "1" and is padded to "100.0"; the ".0" keeps it a float when read back.
  auto integral = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integral) {
    out += digits + std::string(integral - digits.size(), '0') + ".0";
  } else {
    out += digits.substr(0, integral) + "." + digits.substr(integral);
  }
  return out;
}

std::string write_json(const nlohmann::ordered_json& value, bool pretty) {
  std::string out;
  write_value(out, value, pretty);
  return out;
}

std::expected<nlohmann::json, std::string> parse_json_strict(std::string_view text) {
  // One set of names for each object still open, the innermost last, so the same name in a nested
  // or neighbouring object is no repeat.
  std::vector<std::set<std::string>> keys;
  std::string duplicate;
  auto callback = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    switch (event) {
      case nlohmann::json::parse_event_t::object_start: keys.emplace_back(); break;
      case nlohmann::json::parse_event_t::object_end:
        if (!keys.empty()) keys.pop_back();
        break;
      case nlohmann::json::parse_event_t::key:
        if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second && duplicate.empty()) {
          duplicate = parsed.get<std::string>();
        }
        break;
      default: break;
    }
    // True keeps the parsed value; a repeated name does not stop the parse but is reported after
    // it.
    return true;
  };
  auto value = parse_bounded_json(text, callback);
  // Tested first, so a recorded repeat takes precedence over an error from the parser.
  if (!duplicate.empty()) return std::unexpected(fmt::format("duplicate field `{}`", duplicate));
  if (!value) return std::unexpected(value.error());
  return value;
}

}  // namespace travik::packages
