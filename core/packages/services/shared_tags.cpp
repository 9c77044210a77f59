/*
 * Reads the tag names of cards going out and writes the tags of cards coming in. An incoming card
 * passes through the writer twice, around its own insert: prepare_note stores a note and puts its
 * id on the card, then link_tags joins that note to tag ids. The note type id and the user's tag
 * map are fetched on first need and kept in the writer, so one writer serves a whole import
 * without reading them again.
 */
#include "core/packages/services/shared_tags.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "core/packages/anki_records.h"
#include "core/store/repos/note_repo.h"
#include "core/store/repos/tag_repo.h"
#include "core/store/services/builtin_note_types.h"
#include "core/store/types/uuid.h"
#include "core/store/types/ascii_case.h"

namespace travik::packages {
namespace {

// Card ids bound per statement, well below SQLite's host-parameter limit.
constexpr std::size_t kCardsPerTagQuery = 500;

}  // namespace

Result<std::unordered_map<std::string, std::vector<std::string>>> card_tag_names(store::Connection conn,
                                                                                 const std::vector<Card>& cards) {
  std::unordered_map<std::string, std::vector<std::string>> names;
  std::vector<std::string> ids;
  for (const Card& card : cards) {
    if (card.note_id && !card.note_id->empty()) ids.push_back(card.id);
  }
  store::TagRepo tags(conn);
  // 1200 ids run as three queries of 500, 500 and 200; with no ids there is no query.
  for (std::size_t begin = 0; begin < ids.size(); begin += kCardsPerTagQuery) {
    const std::size_t end = std::min(ids.size(), begin + kCardsPerTagQuery);
    std::vector<std::string> chunk(ids.begin() + static_cast<std::ptrdiff_t>(begin),
                                   ids.begin() + static_cast<std::ptrdiff_t>(end));
    auto found = tags.find_tags_for_cards_bulk(chunk);
    if (!found) return fail(found.error());
    for (auto& [card_id, card_tags] : *found) {
      auto& list = names[card_id];
      for (auto& tag : card_tags) list.push_back(std::move(tag.name));
    }
  }
  return names;
}

SharedTagWriter::SharedTagWriter(store::Connection conn, std::string user_id, std::string deck_id, std::string now)
    : conn_(conn), user_id_(std::move(user_id)), deck_id_(std::move(deck_id)), now_(std::move(now)) {}

// The user's built-in Basic type, whose fields are the note's Front and
// Back; made on first need, as the editor's cards do.
Result<std::string> SharedTagWriter::note_type_id() {
  if (note_type_id_) return *note_type_id_;
  auto id = store::BuiltinNoteTypes(conn_).ensure(user_id_, store::BuiltinNoteType::basic, now_);
  if (!id) return fail(id.error());
  note_type_id_ = std::move(*id);
  return *note_type_id_;
}

Result<std::string> SharedTagWriter::tag_id(const std::string& name) {
  // A failed load leaves the map unset, so a later call tries again. Of stored names that differ
  // only in ASCII case, emplace keeps the first one listed.
  if (!tag_ids_) {
    auto existing = store::TagRepo(conn_).find_all_by_user(user_id_);
    if (!existing) return fail(existing.error());
    tag_ids_.emplace();
    for (const Tag& tag : *existing) tag_ids_->emplace(ascii_lower(tag.name), tag.id);
  }
  std::string key = ascii_lower(name);
  if (auto it = tag_ids_->find(key); it != tag_ids_->end()) return it->second;
  Tag tag{.id = new_uuid_v4(), .user_id = user_id_, .name = name, .color = std::nullopt};
  if (auto created = store::TagRepo(conn_).create(tag); !created) return fail(created.error());
  // Remembers the new tag, so a later card with that name in another ASCII case reuses it instead
  // of creating a second one.
  tag_ids_->emplace(std::move(key), tag.id);
  return tag.id;
}

Status SharedTagWriter::prepare_note(Card& card, const std::vector<std::string>& tags) {
  if (tags.empty()) return {};
  auto type_id = note_type_id();
  if (!type_id) return fail(type_id.error());
  const nlohmann::json fields = {{"Front", card.front_content}, {"Back", card.back_content}};
  // The replace handler makes dump write U+FFFD for bytes that are not valid UTF-8, where the
  // default handler would throw.
  Note note{.id = new_uuid_v4(),
            .note_type_id = *type_id,
            .deck_id = deck_id_,
            .field_values = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            .raw_flds = "",
            .created_at = card.created_at,
            .updated_at = card.updated_at};
  if (auto created = store::NoteRepo(conn_).create(note); !created) return fail(created.error());
  // Set only once the note is stored, so a failed create leaves the card's note_id as it was.
  card.note_id = note.id;
  return {};
}

Status SharedTagWriter::link_tags(const Card& card, const std::vector<std::string>& tags) {
  if (tags.empty() || !card.note_id) return {};
  std::set<std::string> linked;
  store::TagRepo repo(conn_);
  for (const std::string& name : tags) {
    auto id = tag_id(name);
    if (!id) return fail(id.error());
    // Compares ids, not names: "Verb" and "verb" lead to the same tag, and the second is skipped.
    if (!linked.insert(*id).second) continue;
    if (auto created = repo.create_note_tag({*card.note_id, *id}); !created) return fail(created.error());
  }
  return {};
}

}  // namespace travik::packages
