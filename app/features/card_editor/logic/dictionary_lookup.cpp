/*
 * Prepares a dictionary look-up and turns its answer into HTML, without doing any network work
 * itself. The first field is reduced to a word, which decides whether the look-up is offered and
 * then becomes the last path segment of the request. The answer is treated as outside data: its
 * size, its JSON and its types are checked, and each text is escaped before it joins the markup.
 * Unusable input gives an empty result or none, not an exception from the JSON parser.
 */
#include "card_editor/logic/dictionary_lookup.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "app/ui/text/icu_text.h"
#include "core/store/types/html_escape.h"

namespace travik::card_editor {

using ui::CompiledPattern;
using ui::to_unicode;
using ui::to_utf8;
using ui::trim_white_space;

namespace {

const CompiledPattern& markup() {
  static const CompiledPattern pattern(u"<[^>]+>");
  return pattern;
}

// A missing member and one of another type look the same to callers, so a number or null is never
// converted to text.
std::optional<std::string> string_member(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string format_meaning(const nlohmann::json& meaning) {
  const auto part = string_member(meaning, "partOfSpeech");
  const auto definitions = meaning.find("definitions");
  // An empty result tells dictionary_definition_html to skip this meaning.
  if (!part || definitions == meaning.end() || !definitions->is_array() || definitions->empty()) return {};
  // Only the first definition is shown, yet a single item that is not an object discards the whole
  // meaning.
  for (const auto& item : *definitions)
    if (!item.is_object()) return {};
  const auto& first = definitions->front();
  const auto definition = string_member(first, "definition");
  if (!definition) return {};
  std::string line = "<b>" + escape_html(*part) + "</b>: " + escape_html(*definition);
  if (const auto example = string_member(first, "example")) line += "<br/><i>\"" + escape_html(*example) + "\"</i>";
  return line;
}

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string dictionary_word(std::string_view first_field) {
  icu::UnicodeString text = to_unicode(first_field);
  if (auto match = markup().matcher(text)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString stripped = match->replaceAll(icu::UnicodeString(), status);
    // If the replacement fails, the word keeps its markup rather than being lost.
    if (U_SUCCESS(status)) text = stripped;
  }
  return to_utf8(trim_white_space(text));
}

bool can_offer_dictionary(std::string_view word, std::size_t field_count) {
  if (field_count < 2 || word.empty()) return false;
  std::size_t pieces = 0;
  bool in_piece = false;
  for (const char c : word) {
    // Only the space character separates pieces; a tab or line break inside the word does not. "in
    // spite of" has three pieces, while "a b c d e" has five and is refused.
    if (c == ' ') {
      in_piece = false;
    } else if (!in_piece) {
      in_piece = true;
      ++pieces;
    }
  }
  return pieces < 5;
}

std::optional<std::string> dictionary_request_url(std::string_view base, std::string_view word) {
  constexpr std::string_view kScheme = "https://";
  // The length check lets the loop below read all eight scheme characters of `base`.
  if (word.empty() || base.size() <= kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(base[i])) != kScheme[i]) return std::nullopt;
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  const std::string_view rest = base.substr(kScheme.size());
  // Unlike the word, this part enters the address unescaped. A "?" or "#" would turn the appended
  // path into a query or fragment, and an "@" would make the text before it user information
  // instead of the host.
  if (rest.empty() || rest.front() == '/' || rest.find_first_of("?# \t\r\n\\@") != std::string_view::npos)
    return std::nullopt;

  std::string url = "https://" + std::string(rest) + "/api/v2/entries/en/";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : word) {
    // Bytes above 127 can be negative as char and would index kHex out of range. Each UTF-8 byte
    // is encoded separately, so "é" becomes %C3%A9.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (is_unreserved(c)) {
      url += ch;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0x0F];
    }
  }
  return url;
}

std::optional<std::string> dictionary_definition_html(std::string_view answer) {
  if (answer.size() > kMaxDictionaryAnswerBytes) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value, which the array test below rejects.
  const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array() || parsed.empty()) return std::nullopt;
  for (const auto& entry : parsed)
    if (!entry.is_object()) return std::nullopt;

  const auto& entry = parsed.front();
  std::string html;
  if (const auto phonetic = string_member(entry, "phonetic")) html += "<i>" + escape_html(*phonetic) + "</i><br/><br/>";
  // A meanings list with one item that is not an object is ignored entirely, but a phonetic
  // already added still counts as a result.
  const auto meanings = entry.find("meanings");
  if (meanings != entry.end() && meanings->is_array() &&
      std::all_of(meanings->begin(), meanings->end(), [](const auto& m) { return m.is_object(); })) {
    std::string joined;
    for (const auto& meaning : *meanings) {
      const std::string line = format_meaning(meaning);
      if (line.empty()) continue;
      if (!joined.empty()) joined += "<br/><br/>";
      joined += line;
    }
    html += joined;
  }
  if (html.empty()) return std::nullopt;
  return html;
}

}  // namespace travik::card_editor
