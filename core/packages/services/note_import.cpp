#include "core/packages/services/note_import.h"

#include <fmt/format.h>

#include <iterator>
#include <vector>

#include "core/packages/services/deck_chain.h"
#include "core/packages/services/history_replay.h"
#include "core/packages/services/imported_schedule.h"
#include "core/packages/services/note_card_content.h"
#include "core/packages/services/note_tags.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/note_repo.h"

namespace travik::packages {

namespace {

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

Status import_note(ImportContext& context, const AnkiNote& note, std::optional<PreparedNote> prepared) {
  const AnkiNoteType* note_type = lookup(context.parsed.collection.note_types, note.mid);
  if (!note_type) return fail(TravikError::invalid_input(fmt::format("No model found for mid={}", note.mid)));
  const std::string* note_type_id = lookup(context.maps.note_type_ids, note.mid);
  if (!note_type_id) return fail(TravikError::internal(fmt::format("No note_type_id for mid={}", note.mid)));

  auto deck_id = deck_for_note(context, note.id);
  if (!deck_id) return fail(deck_id.error());

  const ModelStyle* style = lookup(context.maps.styles, note.mid);
  if (!style) return fail(TravikError::internal(fmt::format("No model_style for mid={}", note.mid)));

  if (!prepared) prepared = prepare_note(context.parsed, context.maps, note);
  if (!prepared) return fail(TravikError::internal(fmt::format("No prepared fields for note {}", note.id)));
  auto& warnings = context.result.warnings;
  warnings.insert(warnings.end(), std::make_move_iterator(prepared->warnings.begin()),
                  std::make_move_iterator(prepared->warnings.end()));
  const NoteKind kind = prepared->kind;
  auto& values = prepared->values;
  if (!values) return fail(values.error());
  Note row{.id = context.note_ids.next(),
           .note_type_id = *note_type_id,
           .deck_id = *deck_id,
           .field_values = std::move(*values),
           .raw_flds = note.flds,
           .created_at = context.now,
           .updated_at = context.now};
  if (auto created = store::NoteRepo(context.conn).create(row); !created) return fail(created.error());

  auto& content = prepared->content;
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
