// Fixture rows for the card repository and card service tests: decks, notes
// and cards written straight into a migrated store, plus small readers for
// checking stored columns.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/store/repos/card_repo.h"
#include "core/store/types/card.h"
#include "tests/support/store_fixture.h"

namespace travik::testing {

// A plain new card of `deck` with every field set, so reads compare whole.
inline Card sample_card(const std::string& id, const std::string& deck) {
  Card card;
  card.id = id;
  card.deck_id = deck;
  // Front and back both carry the id, which keeps the cards distinct and lets tests search for one
  // by its id.
  card.front_content = "front " + id;
  card.back_content = "back " + id;
  card.card_type = "basic";
  card.due_date = "2026-08-18";
  card.card_state = "new";
  card.created_at = "2026-08-01T10:00:00.000Z";
  card.updated_at = "2026-08-01T10:00:00.000Z";
  return card;
}

// Keeps the order and any duplicates, so a comparison of ids also checks the sorting.
inline std::vector<std::string> ids_of(const std::vector<Card>& cards) {
  std::vector<std::string> ids;
  for (const auto& card : cards) ids.push_back(card.id);
  return ids;
}

class CardStoreTest : public StoreTest {
 protected:
  // Builds a new repository on the fixture's connection for each call, so nothing carries over
  // between calls except what is in the store.
  store::CardRepo cards() const { return store::CardRepo(conn()); }

  void add_deck(const std::string& id, const std::string& user = "local",
                const std::optional<std::string>& parent = std::nullopt) const {
    // The values are joined into the SQL as they are, so ids and users must not contain a single
    // quote. A parent has to exist before its child.
    exec("INSERT INTO decks (id, user_id, name, parent_id) VALUES ('" + id + "', '" + user + "', 'Deck " + id + "', " +
         (parent ? "'" + *parent + "'" : "NULL") + ")");
  }

  void add_note(const std::string& id, const std::string& deck) const {
    // All notes share one type. OR IGNORE lets a test add several notes without failing on the
    // second insert of that type.
    exec("INSERT OR IGNORE INTO note_types (id, name, fields, card_templates) VALUES ('nt', 'Basic', '[]', '[]')");
    exec("INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES ('" + id + "', 'nt', '" + deck +
         "', '{}')");
  }

  void add_tag(const std::string& id) const {
    exec("INSERT INTO tags (id, name) VALUES ('" + id + "', 'tag " + id + "')");
  }

  void tag_note(const std::string& note, const std::string& tag) const {
    exec("INSERT INTO note_tags (note_id, tag_id) VALUES ('" + note + "', '" + tag + "')");
  }

  void add_card(const Card& card) const {
    // Goes through CardRepo and not raw SQL, so the card gets its search entry too. A failed
    // ASSERT ends only this helper, not the test.
    auto created = cards().create(card);
    ASSERT_TRUE(created.has_value()) << created.error().display();
  }

  std::optional<std::string> text_at(const std::string& sql) const {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value()) << sql;
    if (!st) return std::nullopt;
    auto value = st->scalar_optional_text();
    EXPECT_TRUE(value.has_value()) << value.error().display();
    // NULL and a failed read both come back as nullopt, but the failed read has already been
    // recorded as a test failure.
    return value.value_or(std::nullopt);
  }

  int64_t number_at(const std::string& sql) const {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value()) << sql;
    if (!st) return -1;
    auto value = st->scalar_int64();
    EXPECT_TRUE(value.has_value()) << value.error().display();
    // No count can be -1, so a failed read also fails the caller's comparison.
    return value.value_or(-1);
  }

  Card stored(const std::string& id) const {
    auto found = cards().find_by_id(id);
    EXPECT_TRUE(found.has_value()) << found.error().display();
    EXPECT_TRUE(found.has_value() && found->has_value()) << "no card " << id;
    // An error and an unknown id are both reported above. The default Card returned then has no
    // id, so comparing it with a real card fails as well.
    return found.has_value() && found->has_value() ? **found : Card{};
  }
};

}  // namespace travik::testing
