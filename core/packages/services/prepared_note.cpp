/*
 * Turns one package note into everything the writer needs, without touching the store. The raw
 * field values are split and cut first, and those cut values then decide the note's kind and feed
 * the cleaning. Cleaned fields give the JSON and, with the kind, the card's content; the content
 * in turn gives the schedule and the front text that warnings quote. Failures of the JSON or the
 * content travel inside the prepared note as results, so the writer can report them later.
 */
#include "core/packages/services/prepared_note.h"

#include <fmt/format.h>

#include <array>
#include <variant>
#include <nlohmann/json.hpp>

#include "core/packages/field_limit.h"
#include "core/packages/html_cleaner.h"
#include "core/packages/html_sanitizer.h"
#include "core/packages/regex_passes.h"
#include "core/packages/services/card_front_start.h"
#include "core/packages/services/note_import.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/bounded_json.h"

namespace travik::packages {

namespace {

// Compiled once, on first use; initialising a local static is thread-safe, which matters when
// notes are prepared on several threads. It matches "< SCRIPT" but neither "</script>" nor
// "<styles>".
const RE2& html_danger_pattern() {
  static const FixedPattern pattern(R"re((?i)<\s*(script|style|iframe)\b)re");
  return pattern;
}

constexpr std::array<std::string_view, 6> kOcclusionFieldNames = {"id",     "image",    "header",
                                                                  "footer", "image-id", "occlusions"};

// The cast is needed because char may be signed: bytes from 0x80 up, found in any non-ASCII UTF-8
// text, would otherwise be negative and pass as low. Tab and newline lie above 0x08 and do not
// count.
bool has_low_control_byte(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= 0x08) return true;
  }
  return false;
}

bool is_named_occlusion_field(const std::string& name) {
  std::string lower = to_lower_unicode(name);
  for (auto known : kOcclusionFieldNames) {
    if (lower == known) return true;
  }
  return false;
}

// A substring test in lower case, so "Image Occlusion Enhanced" matches as well.
bool is_anki_image_occlusion(const AnkiNoteType& note_type) {
  return to_lower_unicode(note_type.name).find("image occlusion") != std::string::npos;
}

// Cleans every field of the note type (raising the fidelity warnings on the
// raw values); the result is what the store keeps as the note's fields.
FieldMap clean_fields(const ParsedApkg& parsed, const AnkiNote& note, const AnkiNoteType& note_type,
                      const std::vector<std::string_view>& raw, const ModelStyle& style,
                      std::vector<ImportWarning>& warnings) {
  FieldMap fields;
  bool occlusion_type = is_anki_image_occlusion(note_type);
  bool occlusion_warned = false;
  std::string card_id = std::to_string(note.id);
  for (std::size_t j = 0; j < note_type.fields.size(); ++j) {
    const std::string& name = note_type.fields[j].name;
    // A note with fewer values than its type has fields gets empty text for the rest, so each
    // field name still appears in the map. Surplus values are ignored here.
    std::string_view value = j < raw.size() ? raw[j] : std::string_view();
    if (RE2::PartialMatch(value, html_danger_pattern())) {
      warnings.emplace_back(import_warning::HtmlNormalized{card_id, name, kHtmlStrippedReason});
    }
    // At most one such warning per note, for the first field that qualifies.
    if (occlusion_type && !occlusion_warned && is_named_occlusion_field(name) && has_low_control_byte(value)) {
      warnings.emplace_back(import_warning::ImageOcclusionFieldUnknown{card_id, name});
      occlusion_warned = true;
    }
    // The sanitiser runs last so that markup produced by the cleaner also passes through the allow
    // list.
    fields[name] = sanitize_imported_card_html(clean_anki_html(value, parsed.media, style));
  }
  return fields;
}

// Cuts over-long fields, warning once per field; the joined text when any was.
std::optional<std::string> cut_long_fields(const AnkiNote& note, const AnkiNoteType& note_type,
                                           std::vector<std::string_view>& raw, std::vector<ImportWarning>& warnings) {
  bool cut = false;
  for (std::size_t j = 0; j < raw.size(); ++j) {
    if (raw[j].size() <= kMaxOutsideFieldBytes) continue;
    raw[j] = cut_to_field_limit(raw[j]);
    // A value beyond the type's fields has no name, so it is called by position: the third value
    // of a two-field type is "Field 3".
    std::string name = j < note_type.fields.size() ? note_type.fields[j].name : fmt::format("Field {}", j + 1);
    warnings.emplace_back(import_warning::HtmlNormalized{std::to_string(note.id), name, kFieldCutReason});
    cut = true;
  }
  // No text means the note's own flds still holds. Otherwise all values are joined with Anki's
  // field separator, 0x1f, uncut ones included, so positions stay the same.
  if (!cut) return std::nullopt;
  std::string joined;
  for (std::size_t j = 0; j < raw.size(); ++j) {
    if (j > 0) joined += '\x1f';
    joined += raw[j];
  }
  return joined;
}

// The note's warnings name its card by the start of its front (not by the
// package's note id, which means nothing to the learner). An occlusion
// card's front is data, not text: its warnings keep the id alone.
std::string named_front(const Result<CardContent>& content, NoteKind kind) {
  if (!content || kind == NoteKind::OwnOcclusion) return {};
  return card_front_start(content->front);
}

void name_cards_by_front(std::vector<ImportWarning>& warnings, const std::string& front) {
  // An empty front leaves the warnings with the note id alone.
  if (front.empty()) return;
  for (auto& warning : warnings) {
    if (auto* html = std::get_if<import_warning::HtmlNormalized>(&warning)) html->card_front = front;
    if (auto* field = std::get_if<import_warning::ImageOcclusionFieldUnknown>(&warning)) field->card_front = front;
  }
}

Result<std::string> field_values_json(const FieldMap& fields) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [name, value] : fields) object[name] = value;
  auto written = dump_bounded_json(object);
  if (!written) return fail(TravikError::serialization(written.error()));
  return std::move(*written);
}

}  // namespace

std::optional<PreparedNote> prepare_note(const NoteSources& sources, std::size_t index) {
  const ParsedApkg& parsed = sources.parsed;
  const AnkiNote& note = parsed.notes[index];
  auto note_type = parsed.collection.note_types.find(note.mid);
  auto style = sources.maps.styles.find(note.mid);
  // Both lookups are needed: the type gives the field names and the style goes into the cleaning.
  if (note_type == parsed.collection.note_types.end() || style == sources.maps.styles.end()) return std::nullopt;

  PreparedNote prepared;
  // These are views into the package's text, so the package must outlive the prepared note.
  prepared.raw = split_fields(note.flds);
  // Must come before the kind and the cleaning, which would otherwise work on the over-long
  // values.
  prepared.cut_flds = cut_long_fields(note, note_type->second, prepared.raw, prepared.warnings);
  prepared.kind = note_kind(note_type->second, prepared.raw);
  prepared.fields = clean_fields(parsed, note, note_type->second, prepared.raw, style->second, prepared.warnings);
  prepared.values = field_values_json(prepared.fields);
  prepared.content = card_content(prepared.kind, note_type->second, prepared.raw, prepared.fields, parsed.media);
  prepared.front_start = named_front(prepared.content, prepared.kind);
  // The warnings were raised before any front existed, so the name is filled in afterwards.
  name_cards_by_front(prepared.warnings, prepared.front_start);
  // Without content there is no card, and the error stays in the content result for the writer.
  if (prepared.content) {
    prepared.card = schedule_card(parsed, sources.replay, sources.user_id, note, prepared.kind, *prepared.content,
                                  sources.card_ids.at(index));
  }
  return prepared;
}

}  // namespace travik::packages
