/*
 * Runs the SQL for tags and their note links over one connection. Each method prepares its
 * statement, returns the error at once if that fails, then binds and runs it or reads its rows.
 * Single tags and lists go through the same row reader, so each tag SELECT must list id, user_id,
 * name and color in that order. No query has an ORDER BY, so callers can't rely on the order of
 * the tags they get.
 */
#include "core/store/repos/tag_repo.h"

#include <fmt/format.h>

namespace travik::store {

namespace {

constexpr std::string_view kCreate = "INSERT INTO tags (id, user_id, name, color) VALUES (?1, ?2, ?3, ?4)";

constexpr std::string_view kCreateNoteTag = "INSERT INTO note_tags (note_id, tag_id) VALUES (?1, ?2)";

constexpr std::string_view kFindAllByUser = "SELECT id, user_id, name, color FROM tags WHERE user_id = ?1";
constexpr std::string_view kFindById = "SELECT id, user_id, name, color FROM tags WHERE id = ?1";

// A card reaches its tags through its note. A NULL note_id equals nothing, so the inner join drops
// a card without a note.
constexpr std::string_view kFindTagsForCard =
    "SELECT t.id, t.user_id, t.name, t.color FROM tags t"
    " INNER JOIN note_tags nt ON t.id = nt.tag_id"
    " INNER JOIN cards c ON c.note_id = nt.note_id"
    " WHERE c.id = ?1";

constexpr std::string_view kFindTagsForNote =
    "SELECT t.id, t.user_id, t.name, t.color FROM tags t"
    " INNER JOIN note_tags nt ON t.id = nt.tag_id"
    " WHERE nt.note_id = ?1";

// The placeholder list is the only part formatted per call; the ids
// themselves are bound.
constexpr std::string_view kFindTagsForCardsBulk =
    "SELECT c.id, t.id, t.user_id, t.name, t.color FROM tags t"
    " INNER JOIN note_tags nt ON t.id = nt.tag_id"
    " INNER JOIN cards c ON c.note_id = nt.note_id"
    " WHERE c.id IN ({})";

// Reads a Tag from four columns starting at `first`.
Tag tag_from_row(Row& row, int first) {
  // The column order is fixed here: a SELECT that lists its tag columns differently would fill the
  // wrong members. Only color may be NULL.
  return Tag{
      .id = row.text(first),
      .user_id = row.text(first + 1),
      .name = row.text(first + 2),
      .color = row.optional_text(first + 3),
  };
}

// A count of 3 gives "?, ?, ?". SQLite numbers bare question marks from 1, left to right, which
// the binding loop of the bulk lookup relies on.
std::string unnumbered_placeholders(size_t count) {
  std::string list;
  list.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) list += (i == 0) ? "?" : ", ?";
  return list;
}

}  // namespace

Status TagRepo::create(const Tag& tag) const {
  auto st = conn_.prepare(kCreate);
  if (!st) return fail(st.error());
  st->bind(1, tag.id).bind(2, tag.user_id).bind(3, tag.name).bind(4, tag.color);
  return st->run();
}

Status TagRepo::create_note_tag(const NoteTag& link) const {
  // An import links every note to its tags; the statement is kept.
  auto st = conn_.prepare_cached(kCreateNoteTag);
  if (!st) return fail(st.error());
  st->bind(1, link.note_id).bind(2, link.tag_id);
  return st->run();
}

Result<std::vector<Tag>> TagRepo::find_all_by_user(std::string_view user_id) const {
  auto st = conn_.prepare(kFindAllByUser);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<Tag>([](Row& row) { return tag_from_row(row, 0); });
}

Result<std::optional<Tag>> TagRepo::find_by_id(std::string_view id) const {
  auto st = conn_.prepare(kFindById);
  if (!st) return fail(st.error());
  st->bind(1, id);
  return st->first<Tag>([](Row& row) { return tag_from_row(row, 0); });
}

Result<std::vector<Tag>> TagRepo::find_tags_for_card(std::string_view card_id) const {
  auto st = conn_.prepare(kFindTagsForCard);
  if (!st) return fail(st.error());
  st->bind(1, card_id);
  return st->collect<Tag>([](Row& row) { return tag_from_row(row, 0); });
}

Result<std::vector<Tag>> TagRepo::find_tags_for_note(std::string_view note_id) const {
  auto st = conn_.prepare(kFindTagsForNote);
  if (!st) return fail(st.error());
  st->bind(1, note_id);
  return st->collect<Tag>([](Row& row) { return tag_from_row(row, 0); });
}

// An id listed twice does no harm, since IN tests membership and returns the card's rows once.
Result<std::unordered_map<std::string, std::vector<Tag>>> TagRepo::find_tags_for_cards_bulk(
    const std::vector<std::string>& card_ids) const {
  std::unordered_map<std::string, std::vector<Tag>> tags_by_card;
  // Without ids there is nothing to ask, so no statement is prepared.
  if (card_ids.empty()) return tags_by_card;

  auto st = conn_.prepare(fmt::format(kFindTagsForCardsBulk, unnumbered_placeholders(card_ids.size())));
  if (!st) return fail(st.error());
  for (size_t i = 0; i < card_ids.size(); ++i) st->bind(static_cast<int>(i + 1), card_ids[i]);

  // Column 0 is the card id and the tag starts at column 1. A failed step or row read drops what
  // was gathered, so the caller gets the whole map or an error.
  for (;;) {
    auto more = st->step();
    if (!more) return fail(more.error());
    if (!*more) return tags_by_card;
    Row row = st->row();
    std::string card_id = row.text(0);
    Tag tag = tag_from_row(row, 1);
    // Checked after the columns are read and before the tag is stored, so a row that failed to
    // read never enters the map.
    if (auto status = st->row_status(row); !status) return fail(status.error());
    tags_by_card[std::move(card_id)].push_back(std::move(tag));
  }
}

}  // namespace travik::store
