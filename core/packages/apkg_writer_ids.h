// The ids an exported Anki collection gives its deck, notes and cards,
// derived from this program's own ids: the same stored id gives the same
// Anki id in every export, so another program that imports a deck again
// updates its notes instead of copying them, and different stored ids give
// different Anki ids, so two exported decks never merge.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace travik::packages {

// Anki ids read as milliseconds since the epoch; derived ones fall in
// [kFirstDerivedApkgId, kFirstDerivedApkgId + 2^50): well above the default
// deck's id 1, and below 2^53, the largest integer that programs reading
// ids as JSON numbers keep exact.
inline constexpr std::int64_t kFirstDerivedApkgId = 1000000000000;

std::int64_t apkg_deck_id(std::string_view stored_deck_id);
std::int64_t apkg_note_id(std::string_view stored_id);
// The card of a note with Anki's template ordinal `ord`.
std::int64_t apkg_card_id(std::string_view stored_id, std::int32_t ord);

// Anki's global note id, which other programs match notes by on import:
// "tr" and 16 hexadecimal digits.
std::string apkg_note_guid(std::string_view stored_id);

// Keeps the ids of one table distinct: a derived id already taken by
// another row (two stored ids meeting in the same 2^50 values) moves on to
// the next free one.
class ApkgIdSet {
 public:
  std::int64_t claim(std::int64_t derived);

 private:
  std::set<std::int64_t> taken_;
};

}  // namespace travik::packages
