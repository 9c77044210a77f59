/*
 * Compares the decks an import created with the names the user had before, and reports only the
 * topmost repeated ones. The existing names must be read before the import creates its decks, or
 * each new deck would match itself.
 */
#include "core/packages/services/repeated_decks.h"

#include "core/store/repos/deck_repo.h"

namespace travik::packages {

namespace {

// Whether a level above `name` ("A" and "A::B" of "A::B::C") is repeated.
bool has_repeated_parent(const std::string& name, const std::set<std::string>& repeated) {
  // Stepping by 2 passes the separator. For "A::B::C" the prefixes tried are "A", then "A::B", but
  // not the full name.
  for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 2)) {
    if (repeated.contains(name.substr(0, at))) return true;
  }
  return false;
}

}  // namespace

std::set<std::string> existing_deck_names(store::Connection conn, const std::string& user_id) {
  std::set<std::string> names;
  auto decks = store::DeckRepo(conn).find_all_by_user(user_id);
  if (!decks) return names;
  for (const auto& deck : *decks) names.insert(deck.name);
  return names;
}

std::vector<std::string> repeated_deck_names(const std::set<std::string>& existing,
                                             const std::vector<ImportedDeck>& created) {
  // Collected in full first, because a parent may follow its child in the list.
  std::set<std::string> repeated;
  for (const auto& deck : created) {
    if (existing.contains(deck.name)) repeated.insert(deck.name);
  }
  std::vector<std::string> roots;
  for (const auto& deck : created) {
    if (repeated.contains(deck.name) && !has_repeated_parent(deck.name, repeated)) roots.push_back(deck.name);
  }
  return roots;
}

}  // namespace travik::packages
