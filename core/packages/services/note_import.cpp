/*
 * Writes one prepared note in a fixed order: the lookups by note type and the deck come first,
 * then the note row, then the card goes to the batch and the tags are linked. Each step returns at
 * its first error, and report_note_failure turns such an error into a count and a message.
 * Warnings, errors, media names and id maps gather in the shared context, while the prepared parts
 * are moved out as they are used.
 */
#include "core/packages/services/note_import.h"

#include <fmt/format.h>

#include <iterator>
#include <vector>

#include "core/packages/services/deck_chain.h"
#include "core/packages/services/media_mentions.h"
#include "core/packages/services/note_tags.h"
#include "core/packages/services/shared_media.h"
#include "core/store/repos/note_repo.h"

namespace travik::packages {

namespace {

// Null stands for an absent key, so each caller can word its own error; otherwise the pointer
// reaches into the map itself.
template <class Map>
auto lookup(const Map& map, std::int64_t key) -> const typename Map::mapped_type* {
  auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

void report_note_failure(ImportContext& context, const AnkiNote& note, const TravikError& error) {
  ++context.result.cards_failed;
  context.result.errors.push_back(fmt::format("Note {} (mid={}): {}", note.id, note.mid, error.display()));
}

Status import_note(ImportContext& context, std::size_t index, std::optional<PreparedNote> prepared, CardBatch& cards) {
  const AnkiNote& note = context.parsed.notes[index];
  const AnkiNoteType* note_type = lookup(context.parsed.collection.note_types, note.mid);
  if (!note_type) return fail(TravikError::invalid_input(fmt::format("No model found for mid={}", note.mid)));
  const std::string* note_type_id = lookup(context.maps.note_type_ids, note.mid);
  if (!note_type_id) return fail(TravikError::internal(fmt::format("No note_type_id for mid={}", note.mid)));

  auto deck_id = deck_for_note(context, note.id);
  if (!deck_id) return fail(deck_id.error());

  const ModelStyle* style = lookup(context.maps.styles, note.mid);
  if (!style) return fail(TravikError::internal(fmt::format("No model_style for mid={}", note.mid)));

  if (!prepared) return fail(TravikError::internal(fmt::format("No prepared fields for note {}", note.id)));
  auto& warnings = context.result.warnings;
  // Taken over before `values` is tested, so a note whose fields failed still reports its
  // warnings.
  warnings.insert(warnings.end(), std::make_move_iterator(prepared->warnings.begin()),
                  std::make_move_iterator(prepared->warnings.end()));
  auto& values = prepared->values;
  if (!values) return fail(values.error());
  // Covers every prepared field, including one that ends up on neither side of the card.
  for (const auto& [name, value] : prepared->fields) collect_media_paths(value, context.maps.referenced_media);
  // The same index picks the parsed note and its store id, so both lists must keep the same order.
  Note row{.id = context.note_ids.at(index),
           .note_type_id = *note_type_id,
           .deck_id = *deck_id,
           .field_values = std::move(*values),
           .raw_flds = prepared->cut_flds ? std::move(*prepared->cut_flds) : note.flds,
           .created_at = context.now,
           .updated_at = context.now};
  // The row comes first because the card and the tag links carry its id. A content error found
  // below leaves the row without a card.
  if (auto created = store::NoteRepo(context.conn).create(row); !created) return fail(created.error());

  auto& content = prepared->content;
  if (!content) return fail(content.error());
  // Content that holds a value must come with a card; this dereference depends on it.
  ScheduledCard& scheduled = *prepared->card;
  auto& errors = context.result.errors;
  errors.insert(errors.end(), std::make_move_iterator(scheduled.errors.begin()),
                std::make_move_iterator(scheduled.errors.end()));

  // Named by the package's note id, as the note's other warnings.
  context.mentions.card(std::to_string(note.id), content->front, content->back, prepared->front_start);
  Card& card = scheduled.card;
  card.deck_id = *deck_id;
  // These moves take the text out of `content`, so the media mentions above have to read both
  // sides first.
  card.front_content = std::move(content->front);
  card.back_content = std::move(content->back);
  card.card_type = std::move(content->card_type);
  card.note_id = row.id;
  card.created_at = context.now;
  card.updated_at = context.now;
  // The source keeps a pointer to the parsed note, so the parsed notes must stay in place while
  // the batch uses it.
  cards.add(context, std::move(card),
            CardBatch::Source{&note, std::move(scheduled.anki_cards), std::move(scheduled.training)});

  return import_note_tags(context, note.tags, row.id);
}

}  // namespace travik::packages
