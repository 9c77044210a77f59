/*
 * Hashes a kind word with a stored id to make Anki ids; the guid prints the hash whole, the
 * numeric ids reduce it to a range, and ApkgIdSet settles the clashes that can follow.
 */
#include "core/packages/apkg_writer_ids.h"

#include <fmt/format.h>

#include "core/packages/siphash.h"

namespace travik::packages {
namespace {

constexpr std::uint64_t kDerivedIdSpan = std::uint64_t{1} << 50;

// The kind keeps a deck, a note and a card with the same stored id apart.
std::uint64_t hash_of(std::string_view kind, std::string_view stored_id) {
  std::string bytes;
  bytes.reserve(kind.size() + 1 + stored_id.size());
  bytes.append(kind);
  // Marks where the kind ends: without it, "card1" with id "2" and "card12" with an empty id would
  // hash the same bytes.
  bytes += '\x1f';
  bytes.append(stored_id);
  return siphash13_zero_key(bytes);
}

std::int64_t derived_id(std::string_view kind, std::string_view stored_id) {
  return kFirstDerivedApkgId + static_cast<std::int64_t>(hash_of(kind, stored_id) % kDerivedIdSpan);
}

}  // namespace

std::int64_t apkg_deck_id(std::string_view stored_deck_id) { return derived_id("deck", stored_deck_id); }

std::int64_t apkg_note_id(std::string_view stored_id) { return derived_id("note", stored_id); }

std::int64_t apkg_card_id(std::string_view stored_id, std::int32_t ord) {
  return derived_id(fmt::format("card{}", ord), stored_id);
}

std::string apkg_note_guid(std::string_view stored_id) { return fmt::format("tr{:016x}", hash_of("guid", stored_id)); }

std::int64_t ApkgIdSet::claim(std::int64_t derived) {
  // Claiming 5 twice gives 5, then 6, and a later 6 becomes 7, so the results depend on the order
  // of the claims.
  std::int64_t id = derived;
  while (!taken_.insert(id).second) ++id;
  return id;
}

}  // namespace travik::packages
