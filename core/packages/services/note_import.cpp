#include "core/packages/services/note_import.h"

#include <fmt/format.h>

#include <array>
#include <vector>
#include <nlohmann/json.hpp>

#include "core/packages/html_cleaner.h"
#include "core/packages/html_sanitizer.h"
#include "core/packages/regex_passes.h"
#include "core/packages/services/deck_chain.h"
#include "core/packages/services/history_replay.h"
#include "core/packages/services/imported_schedule.h"
#include "core/packages/services/note_card_content.h"
#include "core/packages/services/note_tags.h"
#include "core/packages/utf8_text.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/note_repo.h"

namespace travik::packages {

namespace {

const RE2& html_danger_pattern() {
  static const FixedPattern pattern(R"re((?i)<\s*(script|style|iframe)\b)re");
  return pattern;
}

constexpr std::array<std::string_view, 6> kOcclusionFieldNames = {"id",     "image",   "header",
                                                                   "footer", "image-id", "occlusions"};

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

bool is_anki_image_occlusion(const AnkiNoteType& note_type) {
  return to_lower_unicode(note_type.name).find("image occlusion") != std::string::npos;
}

// Cleans every field of the note type (raising the fidelity warnings on the
// raw values); the result is what the store keeps as the note's fields.
FieldMap clean_fields(ImportContext& context, const AnkiNote& note, const AnkiNoteType& note_type,
                      const std::vector<std::string_view>& raw, const ModelStyle& style) {
  FieldMap fields;
  bool occlusion_type = is_anki_image_occlusion(note_type);
  bool occlusion_warned = false;
  std::string card_id = std::to_string(note.id);
  for (std::size_t j = 0; j < note_type.fields.size(); ++j) {
    const std::string& name = note_type.fields[j].name;
    std::string_view value = j < raw.size() ? raw[j] : std::string_view();
    if (RE2::PartialMatch(value, html_danger_pattern())) {
      context.result.warnings.emplace_back(import_warning::HtmlNormalized{card_id, name, kHtmlStrippedReason});
    }
    if (occlusion_type && !occlusion_warned && is_named_occlusion_field(name) && has_low_control_byte(value)) {
      context.result.warnings.emplace_back(import_warning::ImageOcclusionFieldUnknown{card_id, name});
      occlusion_warned = true;
    }
    fields[name] = sanitize_card_html(clean_anki_html(value, context.parsed.media, style));
  }
  return fields;
}

Result<std::string> field_values_json(const FieldMap& fields) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [name, value] : fields) object[name] = value;
  try {
    return object.dump();
  } catch (const nlohmann::json::exception& error) {
    return fail(TravikError::serialization(error.what()));
  }
}

template <class Map>
auto lookup(const Map& map, std::int64_t key) -> const typename Map::mapped_type* {
  auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// The card's scheduling columns from the Anki card of ordinal 0; values the
// scheduler cannot work with make it a new card, reported in `errors`.
void apply_schedule(ImportContext& context, const AnkiNote& note, Card& card) {
  std::string key = card_key(note.id, 0);
  if (auto flag = context.parsed.card_flags.find(key); flag != context.parsed.card_flags.end()) {
    card.flag = flag->second;
  }
  auto found = context.parsed.schedules.find(key);
  if (found == context.parsed.schedules.end()) return;
  const ScheduleData& s = found->second;
  card.card_state = s.card_state;
  card.due_date = s.due_date;
  card.due_timestamp = s.due_timestamp;
  card.last_review = s.last_review;
  card.ease_factor = s.ease_factor;
  card.interval = s.interval;
  card.repetitions = s.reps;
  card.lapses = s.lapses;
  card.suspended = s.suspended ? 1 : 0;
  card.learning_step = s.remaining_steps;
  if (auto problem = schedule_problem(card)) {
    context.result.errors.push_back(
        fmt::format("Note {} (mid={}): {}; imported as a new card", note.id, note.mid, *problem));
    reset_to_new(card);
  }
}

// The Anki cards of the note that the one store card stands for.
std::vector<std::int64_t> linked_anki_cards(const ImportContext& context, const AnkiNote& note, NoteKind kind,
                                            const CardContent& content) {
  std::vector<std::int64_t> linked;
  for (std::int32_t ord : linked_ordinals(kind, content.cloze_numbers)) {
    auto ids = context.parsed.card_ids.find(card_key(note.id, ord));
    if (ids != context.parsed.card_ids.end()) linked.insert(linked.end(), ids->second.begin(), ids->second.end());
  }
  return linked;
}

}  // namespace

Status import_note(ImportContext& context, const AnkiNote& note) {
  const AnkiNoteType* note_type = lookup(context.parsed.collection.note_types, note.mid);
  if (!note_type) return fail(TravikError::invalid_input(fmt::format("No model found for mid={}", note.mid)));
  const std::string* note_type_id = lookup(context.maps.note_type_ids, note.mid);
  if (!note_type_id) return fail(TravikError::internal(fmt::format("No note_type_id for mid={}", note.mid)));

  auto deck_id = deck_for_note(context, note.id);
  if (!deck_id) return fail(deck_id.error());

  const ModelStyle* style = lookup(context.maps.styles, note.mid);
  if (!style) return fail(TravikError::internal(fmt::format("No model_style for mid={}", note.mid)));

  std::vector<std::string_view> raw = split_fields(note.flds);
  NoteKind kind = note_kind(*note_type, raw);
  FieldMap fields = clean_fields(context, note, *note_type, raw, *style);

  auto values = field_values_json(fields);
  if (!values) return fail(values.error());
  Note row{.id = context.note_ids.next(),
           .note_type_id = *note_type_id,
           .deck_id = *deck_id,
           .field_values = std::move(*values),
           .raw_flds = note.flds,
           .created_at = context.now,
           .updated_at = context.now};
  if (auto created = store::NoteRepo(context.conn).create(row); !created) return fail(created.error());

  auto content = card_content(kind, *note_type, raw, fields, context.parsed.media);
  if (!content) return fail(content.error());

  Card card{.id = context.card_ids.next(),
            .deck_id = *deck_id,
            .front_content = content->front,
            .back_content = content->back,
            .card_type = content->card_type,
            .note_id = row.id,
            .card_state = "new",
            .created_at = context.now,
            .updated_at = context.now};
  apply_schedule(context, note, card);
  std::vector<std::int64_t> anki_cards = linked_anki_cards(context, note, kind, *content);
  auto training = context.replay.replay(context, anki_cards, card);
  if (auto created = store::CardRepo(context.conn).create(card); !created) return fail(created.error());

  context.replay.keep(std::move(training));
  for (std::int64_t anki_card : anki_cards) context.maps.card_ids[anki_card] = card.id;
  ++context.result.cards_imported;
  ++context.maps.card_counts[*deck_id];

  return import_note_tags(context, note.tags, row.id);
}

}  // namespace travik::packages
