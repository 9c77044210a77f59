// Creating, renaming, moving and deleting decks, and a deck's study goal.
// Each operation reads and writes under one hold of the database mutex and
// writes at most once, as its last step.
#include <fmt/format.h>

#include <algorithm>

#include "core/facade/travik_database.h"
#include "core/packages/deck_names.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/services/deck_deletion_service.h"
#include "core/store/types/calendar.h"
#include "core/store/types/uuid.h"

namespace travik::facade {

namespace {

std::optional<std::string> description_or_none(const std::string& description) {
  if (description.empty()) return std::nullopt;
  return description;
}

FfiError deck_id_empty() { return FfiError::invalid_input("deck_id cannot be empty"); }

// Names are kept to the length an import cuts names from outside to.
std::optional<FfiError> deck_name_problem(const std::string& name) {
  if (packages::cut_to_name_limit(name).size() == name.size()) return std::nullopt;
  return FfiError::invalid_input(
      fmt::format("deck name cannot be longer than {} characters", packages::kMaxImportedNameChars));
}

// The stored deck, or NotFound for the id.
FfiResult<Deck> existing_deck(store::Connection conn, const std::string& deck_id) {
  auto deck = store::DeckRepo(conn).find_by_id(deck_id);
  if (!deck) return ffi_fail(FfiError::from(deck.error()));
  if (!*deck) return ffi_fail(FfiError::from(TravikError::not_found("Deck", deck_id)));
  return std::move(**deck);
}

// Refuses a parent that does not exist, that belongs to another user, or
// that lies in the moved deck's subtree (the deck itself included), so the
// tree never gains a cycle and never mixes owners: deleting a deck takes its
// whole subtree, whoever owns it. Another user's deck is reported as not
// found, as the other deck operations see only the deck's own user's decks.
FfiResult<void> check_new_parent(store::Connection conn, const Deck& deck, const std::string& parent_id) {
  store::DeckRepo decks(conn);
  auto parent = decks.find_by_id(parent_id);
  if (!parent) return ffi_fail(FfiError::from(parent.error()));
  if (!*parent || (*parent)->user_id != deck.user_id) {
    return ffi_fail(FfiError::invalid_input("parent deck not found"));
  }
  auto subtree = decks.descendant_ids(deck.id);
  if (!subtree) return ffi_fail(FfiError::from(subtree.error()));
  if (std::ranges::find(*subtree, parent_id) != subtree->end()) {
    return ffi_fail(FfiError::invalid_input("cannot move a deck under itself or one of its own descendants"));
  }
  return {};
}

}  // namespace

FfiResult<FfiDeck> TravikDatabase::create_deck(const std::string& user_id, const std::string& name,
                                               const std::string& description) {
  if (auto problem = deck_name_problem(name)) return ffi_fail(std::move(*problem));
  return with_store([&](store::Connection conn) -> FfiResult<FfiDeck> {
    std::string now = format_canonical(clock().utc_now());
    Deck deck{.id = new_uuid_v4(),
              .user_id = user_id,
              .name = name,
              .description = description_or_none(description),
              .share_code = std::nullopt,
              .parent_id = std::nullopt,
              .created_at = now,
              .updated_at = now};
    if (auto created = store::DeckRepo(conn).create(deck); !created) {
      return ffi_fail(FfiError::from(created.error()));
    }
    FfiDeck created;
    created.id = deck.id;
    created.name = name;
    created.description = description;
    return created;
  });
}

FfiResult<void> TravikDatabase::update_deck(const std::string& deck_id, const std::string& name,
                                            const std::string& description) {
  if (deck_id.empty()) return ffi_fail(deck_id_empty());
  if (auto problem = deck_name_problem(name)) return ffi_fail(std::move(*problem));
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    auto deck = existing_deck(conn, deck_id);
    if (!deck) return ffi_fail(deck.error());
    deck->name = name;
    deck->description = description_or_none(description);
    deck->updated_at = format_canonical(clock().utc_now());
    return lift(store::DeckRepo(conn).update(*deck));
  });
}

FfiResult<void> TravikDatabase::delete_deck(const std::string& deck_id) {
  if (deck_id.empty()) return ffi_fail(deck_id_empty());
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    auto deck = existing_deck(conn, deck_id);
    if (!deck) return ffi_fail(deck.error());
    return lift(
        store::DeckDeletionService(conn).delete_deck(deck->id, deck->user_id, format_canonical(clock().utc_now())));
  });
}

FfiResult<void> TravikDatabase::set_deck_parent(const std::string& deck_id,
                                                const std::optional<std::string>& parent_id) {
  if (deck_id.empty()) return ffi_fail(deck_id_empty());
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    auto deck = existing_deck(conn, deck_id);
    if (!deck) return ffi_fail(deck.error());
    if (parent_id) {
      if (auto allowed = check_new_parent(conn, *deck, *parent_id); !allowed) return allowed;
    }
    deck->parent_id = parent_id;
    deck->updated_at = format_canonical(clock().utc_now());
    return lift(store::DeckRepo(conn).update(*deck));
  });
}

FfiResult<void> TravikDatabase::set_deck_goal(const std::string& user_id, const std::string& deck_id,
                                              const std::optional<std::string>& target_date,
                                              std::optional<double> target_retention) {
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    return lift(store::DeckRepo(conn).set_deck_goal(deck_id, user_id, target_date, target_retention));
  });
}

}  // namespace travik::facade
