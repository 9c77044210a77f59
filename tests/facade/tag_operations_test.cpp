/*
 * Tests the facade's tag calls: creating and listing a user's tags, reading the tags of one card
 * or several, and giving a card a note. Tags hang on notes, not on cards, so a card shows the tags
 * of its note and one without a note must get one before it can be tagged. The first fixture
 * serves the tag tests; the second adds imported note types and a card without a note for the
 * tests of ensure_card_note.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

class TagOperationsTest : public testing::FacadeTest {
 protected:
  // Makes every later use of the database mutex fail.
  void poison_database_lock() {
    // The exception passes through with_store to the caller and leaves the mutex poisoned. From
    // then on, calls that need the lock return an error, so a test must do its ordinary database
    // work first.
    EXPECT_THROW(db_->with_store([](store::Connection) { throw std::runtime_error("boom"); }), std::runtime_error);
  }

  int64_t tag_rows() { return count("SELECT COUNT(*) FROM tags"); }
};

// "id:name" of each tag, sorted: the store returns a card's tags in no
// particular order.
std::vector<std::string> id_names(const std::vector<FfiTag>& tags) {
  // With the id and the name in one string, a failed comparison prints something readable.
  std::vector<std::string> out;
  for (const auto& tag : tags) out.push_back(tag.id + ":" + tag.name);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(TagOperationsTest, CreateTagTrimsUnicodeWhiteSpaceAndReusesTheNameInAnyAsciiCase) {
  // The no-break space and the em space at the ends go along with the ASCII ones; the space
  // between the two words stays.
  auto created = db_->create_tag("local", " \t\u00a0Spanish Verbs\u2003\n");
  ASSERT_TRUE(created.has_value()) << created.error().display();
  EXPECT_EQ(created->name, "Spanish Verbs");
  EXPECT_EQ(text("SELECT name FROM tags WHERE id = '" + created->id + "'"), "Spanish Verbs");
  EXPECT_EQ(text("SELECT user_id FROM tags WHERE id = '" + created->id + "'"), "local");
  EXPECT_EQ(text("SELECT color FROM tags WHERE id = '" + created->id + "'"), "<null>");

  for (const char* name : {"spanish verbs", "SPANISH VERBS", "  Spanish Verbs "}) {
    SCOPED_TRACE(name);
    auto again = db_->create_tag("local", name);
    ASSERT_TRUE(again.has_value());
    // The whole record is equal, so the first tag's id comes back with its first spelling,
    // whatever case was asked for.
    EXPECT_EQ(*again, *created);
  }
  EXPECT_EQ(tag_rows(), 1);

  // Only ASCII letters fold: an accented capital is another name, and so is
  // a name with white space inside.
  auto accented = db_->create_tag("local", "Ärger");
  ASSERT_TRUE(accented.has_value());
  auto small = db_->create_tag("local", "ärger");
  ASSERT_TRUE(small.has_value());
  EXPECT_NE(small->id, accented->id);
  auto inner = db_->create_tag("local", "SpanishVerbs");
  ASSERT_TRUE(inner.has_value());
  EXPECT_NE(inner->id, created->id);
  // The first tag, the two accented ones and the name without a space make four.
  EXPECT_EQ(tag_rows(), 4);
}

TEST_F(TagOperationsTest, EachUserHasTagsOfTheirOwn) {
  // The two names differ only in case, which would be one tag for a single user. Here they get
  // separate ids, and the second keeps its own spelling.
  auto mine = db_->create_tag("local", "Spanish");
  auto theirs = db_->create_tag("someone-else", "spanish");
  ASSERT_TRUE(mine.has_value() && theirs.has_value());
  EXPECT_NE(mine->id, theirs->id);
  EXPECT_EQ(theirs->name, "spanish");

  auto listed = db_->get_tags("local");
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(*listed, std::vector<FfiTag>{*mine});
  auto nobody = db_->get_tags("nobody");
  ASSERT_TRUE(nobody.has_value());
  EXPECT_TRUE(nobody->empty());
}

TEST_F(TagOperationsTest, ArgumentsAreCheckedBeforeAnyLock) {
  // Poisoned first, so that an answer other than the lock error shows the argument was settled
  // without the lock.
  poison_database_lock();
  for (const char* blank : {"", " ", "\t\r\n", "\u00a0\u3000"}) {
    SCOPED_TRACE(blank);
    auto created = db_->create_tag("local", blank);
    ASSERT_FALSE(created.has_value());
    EXPECT_EQ(created.error(), FfiError::invalid_input("Tag name cannot be empty"));
  }
  auto card_tags = db_->get_card_tags("");
  ASSERT_FALSE(card_tags.has_value());
  EXPECT_EQ(card_tags.error(), FfiError::invalid_input("card_id cannot be empty"));

  // No cards to look up is a valid request, answered with an empty map and no lock.
  auto none = db_->get_card_tags_bulk({});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());

  // The counterpart: a good name passes the check, reaches the lock and fails there.
  auto locked = db_->create_tag("local", "x");
  ASSERT_FALSE(locked.has_value());
  EXPECT_EQ(locked.error().message(), "Lock error: poisoned lock: another task failed inside");
}

TEST_F(TagOperationsTest, CardsCarryTheTagsOfTheirNotes) {
  // Two cards share the note n1, which has both tags. The other two have none for different
  // reasons: the note n2 has no tags, and "loose" has no note.
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d', 'local', 'Deck');
          INSERT INTO note_types (id, name, fields, card_templates) VALUES ('nt', 'Basic', '[]', '[]');
          INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES
            ('n1', 'nt', 'd', '{}'), ('n2', 'nt', 'd', '{}');
          INSERT INTO cards (id, deck_id, front_content, back_content, note_id) VALUES
            ('tagged', 'd', 'q', 'a', 'n1'), ('sibling', 'd', 'q', 'a', 'n1'),
            ('untagged', 'd', 'q', 'a', 'n2');
          INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('loose', 'd', 'q', 'a');
          INSERT INTO tags (id, user_id, name, color) VALUES ('t1', 'local', 'verbs', '#fff'),
                                                           ('t2', 'local', 'grammar', NULL);
          INSERT INTO note_tags (note_id, tag_id) VALUES ('n1', 't1'), ('n1', 't2');)");

  auto tags = db_->get_card_tags("tagged");
  ASSERT_TRUE(tags.has_value()) << tags.error().display();
  EXPECT_EQ(id_names(*tags), (std::vector<std::string>{"t1:verbs", "t2:grammar"}));

  // A card that does not exist is answered like one without tags, with an empty list and no error.
  for (const char* card : {"untagged", "loose", "missing"}) {
    SCOPED_TRACE(card);
    auto empty = db_->get_card_tags(card);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
  }

  // The bulk call leaves out cards without tags instead of mapping them to empty lists. It also
  // takes an empty id without complaint, which the single call refuses.
  auto bulk = db_->get_card_tags_bulk({"tagged", "untagged", "loose", "missing", ""});
  ASSERT_TRUE(bulk.has_value()) << bulk.error().display();
  ASSERT_EQ(bulk->size(), 1u);
  ASSERT_TRUE(bulk->contains("tagged"));
  EXPECT_EQ(id_names(bulk->at("tagged")), id_names(*tags));

  // The result is keyed by card, so two cards of the same note get an entry each.
  auto both = db_->get_card_tags_bulk({"tagged", "sibling"});
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(both->size(), 2u);
}

// ---- a card made without a note gets one, so it can be tagged ----

// On a fresh database nothing has been imported, so the user has no note
// type of their own yet: tagging the first card must still work.
TEST_F(TagOperationsTest, TheFirstCardOfAFreshDatabaseCanBeTagged) {
  auto deck = db_->create_deck("local", "Deck", "");
  ASSERT_TRUE(deck.has_value());
  auto card = db_->create_card(deck->id, "Q", "A", "basic");
  ASSERT_TRUE(card.has_value());
  // Makes sure of the premise: neither creating the deck nor creating the card made a note type.
  ASSERT_EQ(count("SELECT COUNT(*) FROM note_types"), 0);

  // Has to come before bulk_tag_cards, since the tag is attached to the card's note.
  auto ensured = db_->ensure_card_note(card->id, "local");
  ASSERT_TRUE(ensured.has_value()) << ensured.error().display();
  auto tag = db_->create_tag("local", "verbs");
  ASSERT_TRUE(tag.has_value());
  ASSERT_TRUE(db_->bulk_tag_cards({card->id}, tag->id).has_value());
  auto tags = db_->get_card_tags(card->id);
  ASSERT_TRUE(tags.has_value());
  EXPECT_EQ(id_names(*tags), (std::vector<std::string>{tag->id + ":verbs"}));
}

class CardNoteTest : public TagOperationsTest {
 protected:
  // The parent has no SetUp of its own, so this call reaches the shared fixture's.
  void SetUp() override {
    TagOperationsTest::SetUp();
    // Imported note types: none of them is the one a hand-made card's note
    // takes, not even those named like the card's kind.
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d', 'local', 'Deck'), ('od', 'other', 'Theirs');
            INSERT INTO note_types (id, user_id, name, fields, card_templates, is_cloze) VALUES
              ('nt-other', 'other', 'Theirs', '["Front","Back"]', '[]', 0),
              ('nt-basic', 'local', 'Basic', '["Front","Back"]', '[]', 0),
              ('nt-cloze', 'local', 'Cloze', '["Text"]', '[]', 1);)");
    // The markup and the quotes in the front text are there to show that they survive being
    // written into the note's JSON.
    auto card = db_->create_card("d", "<b>Q \"1\"</b>", "A", "basic");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty
    // card_id_.
    ASSERT_TRUE(card.has_value()) << card.error().display();
    card_id_ = card->id;
  }
  // Gives "<null>" for a card that has no note.
  std::string note_of(const std::string& card_id) {
    return text("SELECT note_id FROM cards WHERE id = '" + card_id + "'");
  }
  // "user/name/kind" of the note type of the card's note.
  std::string note_type_of(const std::string& card_id) {
    // is_cloze is stored as 0 or 1, so a basic card's note reads like "local/Travik Basic/0".
    return text(
        "SELECT t.user_id || '/' || t.name || '/' || t.is_cloze FROM notes n "
        "JOIN note_types t ON t.id = n.note_type_id WHERE n.id = '" +
        note_of(card_id) + "'");
  }
  int64_t note_rows() { return count("SELECT COUNT(*) FROM notes"); }

  // The basic card that SetUp makes in deck d; it starts without a note.
  std::string card_id_;
};

TEST_F(CardNoteTest, ACardWithoutANoteGetsOneOfTheBuiltInTypeOfItsKind) {
  auto cloze = db_->create_card("d", "{{c1::Paris}} is in France", "", "cloze");
  ASSERT_TRUE(cloze.has_value());
  struct Case {
    std::string card_id;
    std::string note_type;
    std::string field_values;
  };
  // The field values are compared as text, so key order and escaping count: "Back" comes before
  // "Front", and the quotes are escaped. The cloze card's empty back is kept as an empty field.
  const Case cases[] = {
      {card_id_, "local/Travik Basic/0", R"({"Back":"A","Front":"<b>Q \"1\"</b>"})"},
      {cloze->id, "local/Travik Cloze/1", R"({"Back Extra":"","Text":"{{c1::Paris}} is in France"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note_type);
    // The card must start without a note, or the checks below would prove nothing about the call.
    ASSERT_EQ(note_of(c.card_id), "<null>");
    auto ensured = db_->ensure_card_note(c.card_id, "local");
    ASSERT_TRUE(ensured.has_value()) << ensured.error().display();
    const std::string note = note_of(c.card_id);
    ASSERT_NE(note, "<null>");
    EXPECT_EQ(note_type_of(c.card_id), c.note_type);
    EXPECT_EQ(text("SELECT deck_id FROM notes WHERE id = '" + note + "'"), "d");
    EXPECT_EQ(text("SELECT field_values FROM notes WHERE id = '" + note + "'"), c.field_values);

    // Asking again keeps that note and makes no other.
    ASSERT_TRUE(db_->ensure_card_note(c.card_id, "local").has_value());
    EXPECT_EQ(note_of(c.card_id), note);
  }
  // One note per card, although the call was made twice for each.
  EXPECT_EQ(note_rows(), 2);

  // A second basic card reuses the built-in made for the first.
  auto another = db_->create_card("d", "Q2", "A2", "basic");
  ASSERT_TRUE(another.has_value());
  ASSERT_TRUE(db_->ensure_card_note(another->id, "local").has_value());
  // A second copy of the basic built-in would make it five. The type 'nt-other' belongs to another
  // user and is not counted.
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_types WHERE user_id = 'local'"), 4);  // two imported, two built-in
}

TEST_F(CardNoteTest, ACardThatHasANoteKeepsIt) {
  // The note uses an imported type, which the call must not swap for a built-in one.
  exec(R"(INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES ('n-own', 'nt-cloze', 'd', '{}');
          INSERT INTO cards (id, deck_id, front_content, back_content, note_id)
            VALUES ('noted', 'd', 'q', 'a', 'n-own');)");
  ASSERT_TRUE(db_->ensure_card_note("noted", "local").has_value());
  EXPECT_EQ(note_of("noted"), "n-own");
  EXPECT_EQ(note_rows(), 1);
  EXPECT_EQ(text("SELECT note_type_id FROM notes WHERE id = 'n-own'"), "nt-cloze");
}

TEST_F(CardNoteTest, RefusalsLeaveNothingBehind) {
  struct Case {
    const char* name;
    std::string card_id;
    FfiError expected;
  };
  const Case cases[] = {
      {"no card id", "", FfiError::invalid_input("card_id cannot be empty")},
      {"unknown card", "missing", FfiError::not_found("Card with id 'missing'")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ensured = db_->ensure_card_note(c.card_id, "local");
    ASSERT_FALSE(ensured.has_value());
    EXPECT_EQ(ensured.error(), c.expected);
  }
  // The refused calls made no note and no built-in type: the three types are those SetUp inserted,
  // and the fixture's own card is untouched.
  EXPECT_EQ(note_rows(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_types"), 3);
  EXPECT_EQ(note_of(card_id_), "<null>");
}

TEST_F(CardNoteTest, EachUserGetsANoteOfTheirOwnBuiltIn) {
  // The card lies in the other user's deck, so the two calls differ in both the user and the deck.
  auto theirs = db_->create_card("od", "their q", "their a", "basic");
  ASSERT_TRUE(theirs.has_value());
  ASSERT_TRUE(db_->ensure_card_note(card_id_, "local").has_value());
  ASSERT_TRUE(db_->ensure_card_note(theirs->id, "other").has_value());
  // The built-in type has the same name for both users, but each note points to the one owned by
  // its user.
  EXPECT_EQ(note_type_of(card_id_), "local/Travik Basic/0");
  EXPECT_EQ(note_type_of(theirs->id), "other/Travik Basic/0");
  // The note is filed in the deck of its card, here "od".
  EXPECT_EQ(text("SELECT deck_id FROM notes WHERE id = '" + note_of(theirs->id) + "'"), "od");
}

}  // namespace
}  // namespace travik::facade
