// A migrated store with a few decks and cards for the AI store tests.
#pragma once

#include <string>

#include "tests/support/store_fixture.h"

namespace travik::testing {

// Ids and texts are pasted into the SQL unescaped, so they must not hold a single quote.
class AiStoreTest : public StoreTest {
 protected:
  void add_deck(const std::string& id, const std::string& user = "local") {
    exec("INSERT INTO decks (id, user_id, name) VALUES ('" + id + "', '" + user + "', 'Deck " + id + "')");
  }

  void add_card(const std::string& id, const std::string& deck, const std::string& front = "Q",
                const std::string& back = "A") {
    exec("INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('" + id + "', '" + deck + "', '" +
         front + "', '" + back + "')");
  }

  // A failed read fails the test and gives -1, which no COUNT or length returns.
  int64_t count(const std::string& sql) const {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value());
    auto value = st->scalar_int64();
    EXPECT_TRUE(value.has_value()) << sql;
    return value.value_or(-1);
  }

  // The outer optional says whether the read worked, the inner one whether the column held a
  // value; SQL NULL comes back as "<null>", so a test can compare it like any other text.
  std::string text(const std::string& sql) const {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value());
    auto value = st->scalar_optional_text();
    EXPECT_TRUE(value.has_value()) << sql;
    return value.value_or(std::nullopt).value_or("<null>");
  }
};

}  // namespace travik::testing
