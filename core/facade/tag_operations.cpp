// Creating and listing tags, and reading the tags of cards (through their
// notes). One tag per name and user, whatever the ASCII letter case.
#include "core/ai/text_util.h"
#include "core/facade/travik_database.h"
#include "core/store/repos/tag_repo.h"
#include "core/store/services/card_note_service.h"
#include "core/store/types/calendar.h"
#include "core/store/types/uuid.h"
#include "core/store/types/ascii_case.h"

namespace travik::facade {

namespace {

// A-Z match a-z; every other byte, letters outside ASCII included, must be
// identical.

std::vector<FfiTag> to_ffi_tags(const std::vector<Tag>& tags) {
  // The result keeps the order of the given tags. Only id and name survive the conversion, so
  // owner and color never reach the caller.
  std::vector<FfiTag> out;
  out.reserve(tags.size());
  for (const auto& tag : tags) out.push_back(facade::to_ffi(tag));
  return out;
}

}  // namespace

FfiResult<FfiTag> TravikDatabase::create_tag(const std::string& user_id, const std::string& name) {
  // Trimming comes before the empty check, so a name of nothing but whitespace is refused without
  // taking the database mutex, and the trimmed form is what gets compared and stored.
  std::string trimmed(ai::trim_unicode_ws(name));
  if (trimmed.empty()) return ffi_fail(FfiError::invalid_input("Tag name cannot be empty"));

  return with_store([&](store::Connection conn) -> FfiResult<FfiTag> {
    store::TagRepo tags(conn);
    auto existing = tags.find_all_by_user(user_id);
    if (!existing) return ffi_fail(FfiError::from(existing.error()));
    // An existing match is returned as success with its stored spelling: with "Verbs" stored, a
    // request for " VERBS " is trimmed to "VERBS", matches, and yields the old id and "Verbs".
    // Search and insert share one with_store call; split in two, another thread could add the same
    // name in between and leave duplicates.
    for (const auto& tag : *existing) {
      if (equal_ignoring_ascii_case(tag.name, trimmed)) return to_ffi(tag);
    }
    Tag tag{.id = new_uuid_v4(), .user_id = user_id, .name = trimmed, .color = std::nullopt};
    if (auto created = tags.create(tag); !created) return ffi_fail(FfiError::from(created.error()));
    return to_ffi(tag);
  });
}

FfiResult<void> TravikDatabase::ensure_card_note(const std::string& card_id, const std::string& user_id) {
  if (card_id.empty()) return ffi_fail(FfiError::invalid_input("card_id cannot be empty"));
  // The time is taken before the mutex, so a wait for the lock does not shift the timestamp handed
  // to the note service.
  const std::string now = format_canonical(clock().utc_now());
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    // Only success or failure is passed on; the note itself is not returned.
    auto note = store::CardNoteService(conn).ensure_note(card_id, user_id, now);
    if (!note) return ffi_fail(FfiError::from(note.error()));
    return {};
  });
}

FfiResult<std::vector<FfiTag>> TravikDatabase::get_tags(const std::string& user_id) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiTag>> {
    auto tags = store::TagRepo(conn).find_all_by_user(user_id);
    if (!tags) return ffi_fail(FfiError::from(tags.error()));
    return to_ffi_tags(*tags);
  });
}

FfiResult<std::vector<FfiTag>> TravikDatabase::get_card_tags(const std::string& card_id) {
  if (card_id.empty()) return ffi_fail(FfiError::invalid_input("card_id cannot be empty"));
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiTag>> {
    auto tags = store::TagRepo(conn).find_tags_for_card(card_id);
    if (!tags) return ffi_fail(FfiError::from(tags.error()));
    return to_ffi_tags(*tags);
  });
}

FfiResult<std::unordered_map<std::string, std::vector<FfiTag>>> TravikDatabase::get_card_tags_bulk(
    const std::vector<std::string>& card_ids) {
  using TagMap = std::unordered_map<std::string, std::vector<FfiTag>>;
  // No ids means an empty map at once, without the mutex or a query.
  if (card_ids.empty()) return TagMap{};
  return with_store([&](store::Connection conn) -> FfiResult<TagMap> {
    auto found = store::TagRepo(conn).find_tags_for_cards_bulk(card_ids);
    if (!found) return ffi_fail(FfiError::from(found.error()));
    TagMap out;
    out.reserve(found->size());
    // The map is built only from what the repository found, not from card_ids, so callers must
    // treat a missing key as a card without tags.
    for (const auto& [card_id, tags] : *found) out.emplace(card_id, to_ffi_tags(tags));
    return out;
  });
}

}  // namespace travik::facade
