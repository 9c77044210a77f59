/*
 * Turns a subject pick into display text and into its stored JSON, and back. One table, texts_of,
 * supplies the raw value, shown name and symbol of each curated subject. The reverse lookup scans
 * kAllSubjects through that table instead of keeping a second map. Encoding writes a "kind" tag
 * and a "value"; decoding checks the tag first and then reads the value as free text or as a raw
 * value. Free text is stored untouched and trimmed only when a display name is asked for.
 */
#include "subject.h"

#include <nlohmann/json.hpp>

#include "core/store/types/bounded_json.h"

namespace travik::features::sharing {
namespace {

// The views point at string literals, so they stay valid after texts_of returns and callers may
// hand them on without copying.
struct SubjectTexts {
  std::string_view raw, display, symbol;
};

SubjectTexts texts_of(SubjectId subject) {
  switch (subject) {
    case SubjectId::mcat: return {"mcat", "MCAT", "cross.case.fill"};
    case SubjectId::usmle: return {"usmle", "USMLE", "stethoscope"};
    case SubjectId::neet: return {"neet", "NEET", "pills.fill"};
    case SubjectId::jee: return {"jee", "JEE", "function"};
    case SubjectId::sat: return {"sat", "SAT", "pencil.and.list.clipboard"};
    case SubjectId::gre: return {"gre", "GRE", "graduationcap.fill"};
    case SubjectId::aws: return {"aws", "AWS", "cloud.fill"};
    case SubjectId::jlpt: return {"jlpt", "JLPT", "character.book.closed.fill.ja"};
    case SubjectId::spanish: return {"spanish", "Spanish", "globe.europe.africa.fill"};
    case SubjectId::mandarin: return {"mandarin", "Mandarin", "character.book.closed.fill"};
    case SubjectId::japanese: return {"japanese", "Japanese", "character.book.closed.fill.ja"};
    case SubjectId::german: return {"german", "German", "building.columns.fill"};
  }
  // Reached only by a value outside the enumerators. With no default label above, compilers can
  // warn when a new subject lacks its case.
  return {"", "", ""};
}

// Length of the white-space character at the start of `text` (ASCII white
// space and the Unicode spaces and line separators), 0 when there is none.
std::size_t leading_space_length(std::string_view text) {
  if (text.empty()) return 0;
  const unsigned char first = static_cast<unsigned char>(text[0]);
  if (first == ' ' || (first >= '\t' && first <= '\r')) return 1;
  // In UTF-8 the first two take two bytes and the others three, which is why the caller gets a
  // byte length and not just a yes or no.
  static constexpr std::string_view kWide[] = {"\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                                               "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
                                               "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
  for (std::string_view space : kWide) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

// Tries the last one, two and three bytes and accepts a tail only if one space character fills it
// exactly. For "a" followed by U+00A0, the single byte A0 is no match, but the two bytes C2 A0
// are, so 2 is returned. The equality test stops a tail such as " a" from counting.
std::size_t trailing_space_length(std::string_view text) {
  for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
    const std::string_view tail = text.substr(text.size() - length);
    if (leading_space_length(tail) == length) return length;
  }
  return 0;
}

// Returns a view into the caller's text, so that text must outlive the result. Each loop ends when
// its length function answers 0, which it also does for empty input.
std::string_view trim_white_space(std::string_view text) {
  while (std::size_t n = leading_space_length(text)) text.remove_prefix(n);
  while (std::size_t n = trailing_space_length(text)) text.remove_suffix(n);
  return text;
}

// Returns its own copy of the string, or an error that names the key.
std::expected<std::string, std::string> string_member(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::unexpected(std::string("Missing key \"") + key + "\"");
  if (!found->is_string()) return std::unexpected(std::string("Expected a string at \"") + key + "\"");
  return found->get<std::string>();
}

}  // namespace

std::string_view subject_raw_value(SubjectId subject) { return texts_of(subject).raw; }
std::string_view subject_display_name(SubjectId subject) { return texts_of(subject).display; }
std::string_view subject_symbol_name(SubjectId subject) { return texts_of(subject).symbol; }

// A subject absent from kAllSubjects is never found here, so decoding would refuse it even if
// texts_of knows it; extend both together.
std::optional<SubjectId> subject_from_raw_value(std::string_view raw) {
  for (SubjectId subject : kAllSubjects) {
    if (subject_raw_value(subject) == raw) return subject;
  }
  return std::nullopt;
}

std::optional<std::string> subject_choice_display_name(const SubjectChoice& choice) {
  if (const auto* curated = std::get_if<SubjectId>(&choice)) return std::string(subject_display_name(*curated));
  const std::string_view trimmed = trim_white_space(std::get<OtherSubject>(choice).text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string encode_subject_choice(const SubjectChoice& choice) {
  // The ordered type keeps insertion order, so "kind" is written before "value".
  nlohmann::ordered_json object;
  if (const auto* curated = std::get_if<SubjectId>(&choice)) {
    object["kind"] = "curated";
    object["value"] = subject_raw_value(*curated);
  } else {
    object["kind"] = "other";
    object["value"] = std::get<OtherSubject>(choice).text;
  }
  // An indent of -1 gives one compact line. The replace handler turns invalid UTF-8 in typed text
  // into U+FFFD, where the default handler would throw.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::expected<SubjectChoice, std::string> decode_subject_choice(std::string_view json) {
  auto parsed = parse_bounded_json(json);
  if (!parsed) return std::unexpected(parsed.error());
  if (!parsed->is_object()) return std::unexpected(std::string("Expected a JSON object"));
  auto kind = string_member(*parsed, "kind");
  if (!kind) return std::unexpected(kind.error());
  // The kind is checked before "value" is looked up, so an unknown kind is the error reported even
  // when the value is missing too.
  if (*kind != "curated" && *kind != "other") {
    return std::unexpected("Cannot initialize SubjectChoice kind from invalid value " + *kind);
  }
  auto value = string_member(*parsed, "value");
  if (!value) return std::unexpected(value.error());
  if (*kind == "other") return OtherSubject{*value};
  if (auto subject = subject_from_raw_value(*value)) return *subject;
  return std::unexpected("Unknown SubjectId rawValue: " + *value);
}

}  // namespace travik::features::sharing
