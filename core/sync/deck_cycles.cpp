/*
 * Finds loops in the parent links of the stored decks and cuts each one at a single deck. All
 * links are read into memory, the loops are found there by index, and one UPDATE per loop clears
 * the chosen deck's parent. It opens no transaction itself, so a caller that needs all the cuts to
 * land together must hold one.
 */
#include "core/sync/deck_cycles.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace travik::sync {

namespace {

struct DeckLink {
  std::string id;
  std::optional<std::string> parent_id;
  double instant = 0.0;  // julianday(updated_at); 0 when unreadable
};

constexpr std::string_view kLinks = "SELECT id, parent_id, COALESCE(julianday(updated_at), 0.0) FROM decks";

// An updated_at of 10:00:00.000 becomes 10:00:00.001. When it is NULL or unreadable, strftime
// yields NULL and the current time is used instead.
constexpr std::string_view kMakeTopLevel =
    "UPDATE decks SET parent_id = NULL, updated_at = COALESCE("
    " strftime('%Y-%m-%dT%H:%M:%fZ', updated_at, '+0.001 seconds'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))"
    " WHERE id = ?1";

// The loops of the parent links, each as the indexes of its decks. Every
// deck has at most one parent, so each walk up either ends, joins a walk
// already finished, or comes back onto itself.
std::vector<std::vector<size_t>> find_loops(const std::vector<DeckLink>& decks) {
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < decks.size(); ++i) index.emplace(decks[i].id, i);
  enum class Mark { Unseen, OnWalk, Done };
  std::vector<Mark> marks(decks.size(), Mark::Unseen);
  std::vector<std::vector<size_t>> loops;
  for (size_t start = 0; start < decks.size(); ++start) {
    std::vector<size_t> walk;
    std::optional<size_t> at = start;
    while (at && marks[*at] == Mark::Unseen) {
      marks[*at] = Mark::OnWalk;
      walk.push_back(*at);
      const auto& parent = decks[*at].parent_id;
      auto found = parent ? index.find(*parent) : index.end();
      // A parent id with no stored deck ends the walk just as a missing parent does.
      at = found == index.end() ? std::nullopt : std::optional<size_t>(found->second);
    }
    if (at && marks[*at] == Mark::OnWalk) {
      // A walk may enter a loop from outside. With A under B, B under C and C under B, the walk A,
      // B, C comes back to B, so only B and C are kept.
      auto first = std::find(walk.begin(), walk.end(), *at);
      loops.emplace_back(first, walk.end());
    }
    // Marked only after the loop check; a deck left OnWalk would make a later walk mistake it for
    // its own.
    for (size_t i : walk) marks[i] = Mark::Done;
  }
  return loops;
}

}  // namespace

Result<std::vector<std::string>> break_parent_cycles(store::Connection conn) {
  auto st = conn.prepare(kLinks);
  if (!st) return fail(st.error());
  auto decks = st->collect<DeckLink>([](store::Row& row) {
    return DeckLink{row.text(0), row.optional_text(1), row.real(2)};
  });
  if (!decks) return fail(decks.error());
  std::vector<std::string> changed;
  for (const auto& loop : find_loops(*decks)) {
    size_t latest = loop.front();
    for (size_t i : loop) {
      if (std::tie((*decks)[i].instant, (*decks)[i].id) > std::tie((*decks)[latest].instant, (*decks)[latest].id))
        latest = i;
    }
    auto update = conn.prepare_cached(kMakeTopLevel);
    if (!update) return fail(update.error());
    update->bind(1, (*decks)[latest].id);
    if (auto done = update->run(); !done) return fail(done.error());
    changed.push_back((*decks)[latest].id);
  }
  return changed;
}

}  // namespace travik::sync
