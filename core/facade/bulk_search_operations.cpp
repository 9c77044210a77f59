// The card browser: the filtered search and the bulk edits of a
// multi-selection. Argument checks run before the database mutex is taken;
// each bulk edit is one transaction of the store's bulk service, run under
// one hold of the mutex.
#include <fmt/format.h>

#include <algorithm>

#include "core/facade/travik_database.h"
#include "core/store/repos/tag_repo.h"
#include "core/store/services/card_bulk_service.h"
#include "core/store/services/card_note_service.h"
#include "core/store/services/card_search_service.h"
#include "core/store/types/calendar.h"

namespace travik::facade {

namespace {

// The application writes "no restriction" as an empty string, the store's filter as nullopt.
std::optional<std::string> text_or_none(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// False becomes nullopt, not an optional holding false: with `suspended_only` off, the field stays
// unset instead of asking for cards that are not suspended.
std::optional<bool> only_when_set(bool flag) {
  if (!flag) return std::nullopt;
  return true;
}

// An unknown or empty name is no error; it sorts by creation time, just as "created_at" does.
store::CardSortKey sort_key(const std::string& name) {
  if (name == "due_date") return store::CardSortKey::DueDate;
  if (name == "interval") return store::CardSortKey::Interval;
  if (name == "ease_factor") return store::CardSortKey::EaseFactor;
  if (name == "lapses") return store::CardSortKey::Lapses;
  return store::CardSortKey::CreatedAt;
}

// The empty list needs its own test, because any_of over nothing is false. One empty id refuses
// the whole selection, so {"a", ""} is invalid. Duplicates are not looked for.
bool invalid_card_ids(const std::vector<std::string>& card_ids) {
  return card_ids.empty() || std::ranges::any_of(card_ids, [](const std::string& id) { return id.empty(); });
}

FfiError card_ids_invalid() { return FfiError::invalid_input("card_ids cannot be empty or contain empty values"); }

// None clears the flag; only the four lower-case colour names are known.
FfiResult<int32_t> flag_number(const std::optional<std::string>& color) {
  // Success with 0 means "no flag", so callers must test the result and not the number. An empty
  // string is not the same as none: it is an unknown colour and fails.
  if (!color) return 0;
  if (*color == "red") return 1;
  if (*color == "orange") return 2;
  if (*color == "green") return 3;
  if (*color == "blue") return 4;
  return ffi_fail(
      FfiError::invalid_input(fmt::format("Unknown flag color '{}'. Expected red/orange/green/blue or null.", *color)));
}

// The affected counts of the bulk service are not passed on here.
FfiResult<void> dropping_count(Result<uint64_t>&& result) {
  if (!result) return ffi_fail(FfiError::from(result.error()));
  return {};
}

}  // namespace

// The result names no user. search_cards sets `user_id` on it afterwards, and another caller has
// to do the same to keep a search to one user's cards.
store::CardSearchFilter to_search_filter(const FfiSearchFilter& in) {
  store::CardSearchFilter out;
  out.query = text_or_none(in.query);
  out.deck_id = text_or_none(in.deck_id);
  out.card_state = text_or_none(in.card_state);
  out.card_type = text_or_none(in.card_type);
  out.tag_ids = in.tag_names;
  // A negative flag leaves the filter unset; 0 is passed on and asks for the number that
  // flag_number gives to "no colour".
  if (in.flag >= 0) out.flag = in.flag;
  out.flagged_only = in.flagged_only;
  out.bookmarked = only_when_set(in.bookmarked_only);
  out.suspended = only_when_set(in.suspended_only);
  out.is_leech = only_when_set(in.leech_only);
  out.card_ids = in.card_ids;
  out.sort_by = sort_key(in.sort_by);
  out.sort_desc = in.sort_desc;
  out.limit = in.limit;
  out.offset = in.offset;
  return out;
}

FfiResult<std::vector<FfiCard>> TravikDatabase::search_cards(const std::string& user_id,
                                                             const FfiSearchFilter& filter) {
  store::CardSearchFilter scoped = to_search_filter(filter);
  scoped.user_id = user_id;
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiCard>> {
    // The search gets the local calendar day, while the edits below stamp UTC. The two can differ:
    // at 23:30 on the 4th, five hours behind UTC, the UTC date is already the 5th.
    auto cards = store::CardSearchService(conn).search(scoped, format_date(clock().local_now().date));
    if (!cards) return ffi_fail(FfiError::from(cards.error()));
    std::vector<FfiCard> out;
    out.reserve(cards->size());
    for (const Card& card : *cards) out.push_back(to_ffi(card));
    return out;
  });
}

FfiResult<void> TravikDatabase::bulk_delete_cards(const std::vector<std::string>& card_ids) {
  if (invalid_card_ids(card_ids)) return ffi_fail(card_ids_invalid());
  return with_store(
      [&](store::Connection conn) { return dropping_count(store::CardBulkService(conn).bulk_delete(card_ids)); });
}

FfiResult<void> TravikDatabase::bulk_tag_cards(const std::vector<std::string>& card_ids, const std::string& tag_id) {
  if (invalid_card_ids(card_ids)) return ffi_fail(card_ids_invalid());
  // Taken once, so all notes made for this selection are given the same time.
  const std::string now = format_canonical(clock().utc_now());
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    // A card added one by one has no note for the tag to attach to: it gets
    // one of the tag owner's built-in type first (an unknown tag makes none,
    // and the link below fails on it).
    auto tag = store::TagRepo(conn).find_by_id(tag_id);
    // Two levels are told apart: this is a failed read, while the test below is for a tag that
    // does not exist.
    if (!tag) return ffi_fail(FfiError::from(tag.error()));
    if (*tag) {
      auto noted = store::CardNoteService(conn).ensure_notes(card_ids, (*tag)->user_id, now);
      if (!noted) return ffi_fail(FfiError::from(noted.error()));
    }
    return dropping_count(store::CardBulkService(conn).bulk_add_tag(card_ids, tag_id));
  });
}

// The one bulk edit here that reports how many it affected, so it does not go through
// dropping_count.
FfiResult<uint32_t> TravikDatabase::bulk_remove_tag(const std::vector<std::string>& card_ids,
                                                    const std::string& tag_id) {
  if (invalid_card_ids(card_ids)) return ffi_fail(card_ids_invalid());
  return with_store([&](store::Connection conn) -> FfiResult<uint32_t> {
    auto removed = store::CardBulkService(conn).bulk_remove_tag(card_ids, tag_id);
    if (!removed) return ffi_fail(FfiError::from(removed.error()));
    // Narrowed to the 32 bits of the facade's count.
    return static_cast<uint32_t>(*removed);
  });
}

// The flag number goes to the store as given; bulk_flag is the variant that derives it from a
// colour name.
FfiResult<void> TravikDatabase::bulk_flag_cards(const std::vector<std::string>& card_ids, int32_t flag) {
  if (invalid_card_ids(card_ids)) return ffi_fail(card_ids_invalid());
  const std::string now = format_canonical(clock().utc_now());
  return with_store([&](store::Connection conn) {
    return dropping_count(store::CardBulkService(conn).bulk_flag(card_ids, flag, now));
  });
}

// Unlike bulk_flag_cards, an empty selection is accepted and changes nothing.
FfiResult<void> TravikDatabase::bulk_flag(const std::vector<std::string>& card_ids,
                                          const std::optional<std::string>& flag_color) {
  // The colour is tested first, so an unknown one fails even when the selection is empty. "green"
  // is written as 3 and none as 0.
  auto flag = flag_number(flag_color);
  if (!flag) return ffi_fail(flag.error());
  const std::string now = format_canonical(clock().utc_now());
  return with_store([&](store::Connection conn) {
    return dropping_count(store::CardBulkService(conn).bulk_flag(card_ids, *flag, now));
  });
}

// `suspend` picks the direction: false lifts the suspension, it does not mean "leave alone". The
// same time is passed either way.
FfiResult<void> TravikDatabase::bulk_suspend_cards(const std::vector<std::string>& card_ids, bool suspend) {
  if (invalid_card_ids(card_ids)) return ffi_fail(card_ids_invalid());
  const std::string now = format_canonical(clock().utc_now());
  return with_store([&](store::Connection conn) {
    store::CardBulkService bulk(conn);
    return dropping_count(suspend ? bulk.bulk_suspend(card_ids, now) : bulk.bulk_unsuspend(card_ids, now));
  });
}

// The same edit under a second name, so an empty selection fails here too, unlike in bulk_flag.
FfiResult<void> TravikDatabase::bulk_suspend(const std::vector<std::string>& card_ids, bool suspended) {
  return bulk_suspend_cards(card_ids, suspended);
}

FfiResult<void> TravikDatabase::bulk_move_cards(const std::vector<std::string>& card_ids,
                                                const std::string& target_deck_id) {
  // The cards are tested before the target, so a call with both empty reports `card_ids`.
  if (invalid_card_ids(card_ids)) return ffi_fail(card_ids_invalid());
  if (target_deck_id.empty()) return ffi_fail(FfiError::invalid_input("target_deck_id cannot be empty"));
  const std::string now = format_canonical(clock().utc_now());
  return with_store([&](store::Connection conn) {
    return dropping_count(store::CardBulkService(conn).bulk_move(card_ids, target_deck_id, now));
  });
}

}  // namespace travik::facade
