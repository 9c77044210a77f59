/*
 * Turns a note's tag text into links between the note row and the user's tags. Each word is cut to
 * the name limit, then tag_id_for looks for its id in the import's map, next in the store, and
 * creates a tag last. The map is shared through the context, so a tag settled for one note needs
 * no query for the next.
 */
#include "core/packages/services/note_tags.h"

#include <fmt/format.h>

#include <cstdio>

#include "core/packages/deck_names.h"
#include "core/packages/regex_passes.h"
#include "core/packages/utf8_text.h"
#include "core/store/repos/tag_repo.h"
#include "core/store/types/uuid.h"

namespace travik::packages {

namespace {

constexpr std::string_view kFindTagId = "SELECT id FROM tags WHERE user_id = ?1 AND name = ?2";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The user's existing tag of that name; none when there is none or the
// lookup fails (a new tag is then tried).
std::optional<std::string> existing_tag(store::Connection conn, const std::string& user_id, const std::string& name) {
  auto st = conn.prepare(kFindTagId);
  if (!st) return std::nullopt;
  st->bind(1, user_id).bind(2, name);
  auto id = st->first<std::string>([](store::Row& row) { return row.text(0); });
  // The first test catches a failed query, the second a query that found no row.
  if (!id || !*id) return std::nullopt;
  return **id;
}

Result<std::string> tag_id_for(ImportContext& context, const std::string& name) {
  if (auto known = context.maps.tag_ids.find(name); known != context.maps.tag_ids.end()) return known->second;
  std::optional<std::string> id = existing_tag(context.conn, context.user_id, name);
  if (!id) {
    Tag tag{.id = new_uuid_v4(), .user_id = context.user_id, .name = name, .color = std::nullopt};
    if (auto created = store::TagRepo(context.conn).create(tag); !created) return fail(created.error());
    id = tag.id;
  }
  // Remembered only once the id is certain, so after a failed create the next note with this tag
  // tries again.
  context.maps.tag_ids[name] = *id;
  return *id;
}

// Goes by SQLite's message text, so this match must follow the wording that Database errors carry.
bool is_uniqueness_conflict(const TravikError& error) {
  return error.kind() == TravikError::Kind::Database && error.message().find("UNIQUE constraint") != std::string::npos;
}

}  // namespace

std::vector<std::string> split_tags(std::string_view tags) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  while (pos < tags.size()) {
    while (pos < tags.size() && is_space(tags[pos])) ++pos;
    std::size_t end = pos;
    while (end < tags.size() && !is_space(tags[end])) ++end;
    // Trailing white space leaves `end` equal to `pos`, so no empty word is added: "a  b " gives
    // "a" and "b".
    if (end > pos) words.emplace_back(tags.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

Status import_note_tags(ImportContext& context, std::string_view tags, const std::string& note_id) {
  store::TagRepo repo(context.conn);
  for (std::string word : split_tags(trim_unicode_space(tags))) {
    if (std::string_view kept = cut_to_name_limit(word); kept.size() < word.size()) {
      // A tag many notes share is warned about once.
      if (!context.maps.tag_ids.contains(std::string(kept))) {
        context.result.warnings.emplace_back(name_cut_warning("tag name", kept));
      }
      // Keeps the first bytes of the word, which is the same text as `kept` as long as the cut
      // drops only the end.
      word.resize(kept.size());
    }
    // Two long words that agree up to the limit have the same name by now, so the second one's
    // link counts as a repeat.
    auto tag_id = tag_id_for(context, word);
    if (!tag_id) return fail(tag_id.error());
    auto linked = repo.create_note_tag(NoteTag{.note_id = note_id, .tag_id = *tag_id});
    if (linked) {
      // Counts links, not distinct tags: one tag on three notes adds three.
      ++context.result.tags_imported;
    } else if (!is_uniqueness_conflict(linked.error())) {
      std::fprintf(stderr, "%s\n",
                   fmt::format("warning: failed to link tag {} to note {}: {}", debug_quoted(word), note_id,
                               linked.error().display())
                       .c_str());
    }
  }
  return {};
}

}  // namespace travik::packages
