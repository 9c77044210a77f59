// JSON text as the exchange formats write and read it: minimal string
// escaping, shortest round-trip floats, compact or two-space pretty layout,
// and a strict reader that refuses duplicate keys.
#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace travik::packages {

// Quotation mark and backslash escaped, \b \t \n \f \r, other controls as
// \u00xx; everything else (the solidus, non-ASCII) unchanged.
void append_json_string(std::string& out, std::string_view text);

// The shortest decimal that reads back as the same double: plain with a
// decimal point for decimal exponents -5 to 15 (2.0, 0.0001), else with a
// signed exponent (1e+16, 1.5e-7); "null" when not finite.
std::string format_json_float(double value);

// Writes a value keeping its member order; `pretty` puts every member and
// element on its own line, indented by two spaces per level. The walk keeps
// its own stack, so any nesting is written.
std::string write_json(const nlohmann::ordered_json& value, bool pretty);

// Parses one JSON value (only spaces, tabs, line feeds and carriage returns
// around it); a key that occurs twice in one object is an error, and so is
// nesting deeper than kJsonDepthLimit (refused before parsing).
std::expected<nlohmann::json, std::string> parse_json_strict(std::string_view text);

}  // namespace travik::packages
