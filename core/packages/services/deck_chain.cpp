/*
 * Finds the store deck for an Anki note, creating missing levels from the top down. Two maps in
 * the import context are shared by all calls: one from Anki deck id to store deck id, one from
 * full path to store deck id. The first answers repeated notes of a deck without working out its
 * name again, the second lets decks share the levels they have in common.
 */
#include "core/packages/services/deck_chain.h"

#include <string_view>

#include "core/packages/deck_names.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/uuid.h"

namespace travik::packages {

namespace {

std::int64_t anki_deck_of(const ParsedApkg& parsed, std::int64_t note_id) {
  auto found = parsed.note_decks.find(note_id);
  return found == parsed.note_decks.end() ? 1 : found->second;
}

// The deck's path with empty levels and hidden characters left out; a cut
// is warned about.
std::string anki_deck_name(ImportContext& context, std::int64_t anki_deck_id) {
  const auto& decks = context.parsed.collection.decks;
  auto found = decks.find(anki_deck_id);
  bool cut = false;
  std::string path = found == decks.end() ? std::string() : deck_path_name(found->second, &cut);
  if (cut) context.result.warnings.emplace_back(name_cut_warning("deck name", path));
  return path.empty() ? kDefaultImportDeckName : path;
}

// Creates the levels of `name` (none empty) that this import has not
// created yet and returns the deepest level's id.
Result<std::string> create_chain(ImportContext& context, const std::string& name) {
  store::DeckRepo decks(context.conn);
  std::optional<std::string> parent;
  std::string path;
  std::size_t start = 0;
  for (bool first = true;; first = false) {
    // For "A::B" the first round finds the separator at 1, takes "A" and moves start to 3; the
    // second finds none, takes "B" to the end of the name and leaves the loop.
    std::size_t end = name.find("::", start);
    std::string_view piece = std::string_view(name).substr(start, end == std::string::npos ? end : end - start);
    if (!first) path += "::";
    path += piece;
    // The key is the whole path, not the level's own name, so "B" under "A" and "B" under "C" stay
    // separate decks. After "A::B", the name "A::C" finds "A" here and creates one deck.
    if (auto known = context.maps.deck_ids_by_name.find(path); known != context.maps.deck_ids_by_name.end()) {
      parent = known->second;
    } else {
      Deck deck{.id = new_uuid_v4(),
                .user_id = context.user_id,
                .name = path,
                .description = std::nullopt,
                .share_code = std::nullopt,
                .parent_id = parent,
                .created_at = context.now,
                .updated_at = context.now};
      if (auto created = decks.create(deck); !created) return fail(created.error());
      // Recorded only after the store accepted the deck, so the map never leads to a deck whose
      // creation failed.
      context.maps.deck_ids_by_name[path] = deck.id;
      parent = deck.id;
    }
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return *parent;
}

}  // namespace

Result<std::string> deck_for_note(ImportContext& context, std::int64_t note_id) {
  std::int64_t anki_deck_id = anki_deck_of(context.parsed, note_id);
  auto& by_anki = context.maps.deck_ids_by_anki_deck;
  if (auto known = by_anki.find(anki_deck_id); known != by_anki.end()) return known->second;

  std::string name = anki_deck_name(context, anki_deck_id);
  // Two Anki decks whose cleaned names come out equal end up in the same store deck; noting the id
  // spares the next lookup the name.
  if (auto known = context.maps.deck_ids_by_name.find(name); known != context.maps.deck_ids_by_name.end()) {
    by_anki[anki_deck_id] = known->second;
    return known->second;
  }
  auto deck_id = create_chain(context, name);
  if (!deck_id) return fail(deck_id.error());
  by_anki[anki_deck_id] = *deck_id;
  return *deck_id;
}

}  // namespace travik::packages
