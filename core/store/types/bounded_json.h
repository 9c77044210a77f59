// JSON from outside the program (packages, plugins, servers, model replies)
// is read and written only through these helpers. The JSON library copies,
// compares and writes nested values recursively, and its parser can spend
// gigabytes on a deeply nested document, so a document that nests deep
// enough exhausts the stack or the memory; every such document is refused by
// a linear scan before the library sees it.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace travik {

// The deepest nesting of arrays and objects accepted: `[]` is one level,
// `[[]]` two, a scalar none.
inline constexpr std::size_t kJsonDepthLimit = 100;

// Whether the text's arrays and objects nest deeper than `limit`. One pass,
// no recursion, constant memory; brackets inside strings (escapes included)
// do not count. Any text may be given, valid JSON or not.
bool json_nests_too_deep(std::string_view text, std::size_t limit = kJsonDepthLimit);

// The array that opens at `text[open]` through its matching "]", for a
// reader that takes one JSON array out of a larger text (a web page, a
// field): brackets inside strings (escapes included) do not count, and
// braces are not matched. Nothing when `text[open]` is no "[" or the text
// ends before the array closes. One pass, constant memory.
std::optional<std::string_view> json_array_at(std::string_view text, std::size_t open);

// The message for a document refused by that check.
std::string json_too_deep_message(std::size_t limit = kJsonDepthLimit);

// The nesting of a value (same counting as above), walked with an explicit
// stack.
std::size_t json_depth(const nlohmann::json& value);
std::size_t json_depth(const nlohmann::ordered_json& value);

// Parses one JSON document (only white space around it) from outside: a
// document nesting deeper than kJsonDepthLimit is refused before parsing;
// otherwise the parser's own message on failure. `callback` is the
// library's parser callback (it may drop values).
template <class Json = nlohmann::json>
std::expected<Json, std::string> parse_bounded_json(std::string_view text,
                                                    typename Json::parser_callback_t callback = nullptr) {
  if (json_nests_too_deep(text)) return std::unexpected(json_too_deep_message());
  try {
    return Json::parse(text.begin(), text.end(), std::move(callback));
  } catch (const typename Json::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

// The same, for readers that only test the result: a refused or malformed
// document gives the library's "discarded" value.
nlohmann::json parse_bounded_json_or_discarded(std::string_view text);

// Writes a value as the library does (`indent` -1 is compact), but refuses
// one nesting deeper than kJsonDepthLimit instead of recursing into it, and
// reports text that is not UTF-8 under the strict handler as an error.
template <class Json>
std::expected<std::string, std::string> dump_bounded_json(
    const Json& value, int indent = -1, typename Json::error_handler_t handler = Json::error_handler_t::strict) {
  if (json_depth(value) > kJsonDepthLimit) return std::unexpected(json_too_deep_message());
  try {
    return value.dump(indent, ' ', false, handler);
  } catch (const typename Json::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

}  // namespace travik
