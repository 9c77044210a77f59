/*
 * Checks how tags are stored, linked to notes and looked up for cards. A card has no tags of its
 * own: the path runs from card to note to tag, and the fixture sets up one card that breaks it by
 * having no note. Single, bulk and per-note lookups read the same three tags and links, so their
 * answers can be compared. Refused writes are told apart by the constraint named in the error
 * message.
 */
#include "core/store/repos/tag_repo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using travik::testing::StoreTest;

// Two notes in one deck: note n1 tagged "verbs" and "hard", n2 tagged
// "nouns". Cards c1a and c1b come from n1, c2 from n2, c3 has no note.
class TagRepoTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    exec(R"sql(
      INSERT INTO decks (id, user_id, name) VALUES ('d', 'local', 'Deck');
      INSERT INTO note_types (id, user_id, name, fields, card_templates) VALUES ('nt', 'local', 'Basic', '[]', '[]');
      INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES ('n1', 'nt', 'd', '{}'), ('n2', 'nt', 'd', '{}');
      INSERT INTO cards (id, deck_id, front_content, back_content, note_id) VALUES
        ('c1a', 'd', 'f', 'b', 'n1'), ('c1b', 'd', 'f', 'b', 'n1'), ('c2', 'd', 'f', 'b', 'n2'),
        ('c3', 'd', 'f', 'b', NULL);
    )sql");
    // Tags are created before the links because a link must name an existing note and tag, or its
    // foreign keys refuse it.
    for (const Tag& tag : {verbs, hard, nouns}) ASSERT_TRUE(repo().create(tag));
    for (const NoteTag& link : {NoteTag{"n1", "t-verbs"}, NoteTag{"n1", "t-hard"}, NoteTag{"n2", "t-nouns"}}) {
      ASSERT_TRUE(repo().create_note_tag(link));
    }
  }

  TagRepo repo() const { return TagRepo(conn()); }

  // Only this tag has a colour, so whole-tag comparisons cover both a set and an absent one.
  const Tag verbs{"t-verbs", "local", "verbs", "#ff0000"};
  const Tag hard{"t-hard", "local", "hard", std::nullopt};
  const Tag nouns{"t-nouns", "local", "nouns", std::nullopt};
};

TEST_F(TagRepoTest, ListsTheUsersTagsAndComparesNamesByteForByte) {
  ASSERT_TRUE(repo().create(Tag{"t-other", "cloud-user", "verbs", std::nullopt}));
  ASSERT_TRUE(repo().create(Tag{"t-Verbs", "local", "Verbs", std::nullopt}));

  // The id is new, so the refusal comes from the name: it must be unique per user. The same name
  // under another user and "Verbs" with a capital were both accepted above.
  auto duplicate = repo().create(Tag{"t-dup", "local", "verbs", std::nullopt});
  ASSERT_FALSE(duplicate.has_value());
  EXPECT_EQ(duplicate.error().kind(), TravikError::Kind::Database);
  EXPECT_THAT(duplicate.error().message(), HasSubstr("UNIQUE"));

  auto tags = repo().find_all_by_user("local");
  ASSERT_TRUE(tags.has_value());
  EXPECT_THAT(*tags, UnorderedElementsAre(verbs, hard, nouns, Tag{"t-Verbs", "local", "Verbs", std::nullopt}));
}

TEST_F(TagRepoTest, LinkingIsRefusedForDuplicatesAndUnknownRows) {
  const std::vector<std::pair<NoteTag, std::string>> cases = {
      {{"n1", "t-verbs"}, "UNIQUE"},
      {{"no-note", "t-verbs"}, "FOREIGN KEY"},
      {{"n1", "no-tag"}, "FOREIGN KEY"},
  };
  for (const auto& [link, error] : cases) {
    auto status = repo().create_note_tag(link);
    ASSERT_FALSE(status.has_value()) << link.note_id << "/" << link.tag_id;
    EXPECT_EQ(status.error().kind(), TravikError::Kind::Database);
    EXPECT_THAT(status.error().message(), HasSubstr(error));
  }
}

TEST_F(TagRepoTest, ACardCarriesTheTagsOfItsNote) {
  struct Case {
    std::string card_id;
    std::vector<Tag> expected;
  };
  // A card without a note and an unknown card both give a successful empty list, so the caller
  // cannot tell them apart by this result.
  const std::vector<Case> cases = {
      {"c1a", {verbs, hard}}, {"c1b", {verbs, hard}}, {"c2", {nouns}}, {"c3", {}}, {"no-such-card", {}},
  };
  for (const Case& c : cases) {
    auto tags = repo().find_tags_for_card(c.card_id);
    ASSERT_TRUE(tags.has_value()) << c.card_id;
    EXPECT_THAT(*tags, ::testing::UnorderedElementsAreArray(c.expected)) << c.card_id;
  }

  auto note_tags = repo().find_tags_for_note("n1");
  ASSERT_TRUE(note_tags.has_value());
  EXPECT_THAT(*note_tags, UnorderedElementsAre(verbs, hard));
}

TEST_F(TagRepoTest, BulkLookupHoldsOnlyTaggedCardsWithTheirTagsOnce) {
  auto none = repo().find_tags_for_cards_bulk({});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());

  // c2 is asked for twice, yet its tag is listed once. c3 and the unknown id get no key at all,
  // hence the size of 2.
  auto tags = repo().find_tags_for_cards_bulk({"c1a", "c2", "c3", "no-such-card", "c2"});
  ASSERT_TRUE(tags.has_value()) << tags.error().display();
  ASSERT_EQ(tags->size(), 2u);
  EXPECT_THAT(tags->at("c1a"), UnorderedElementsAre(verbs, hard));
  EXPECT_THAT(tags->at("c2"), UnorderedElementsAre(nouns));
}

TEST_F(TagRepoTest, BulkLookupBeyondTheParameterLimitFailsAsAWhole) {
  // The limit is a build setting of the SQLite library (32766 by default).
  int limit = sqlite3_limit(conn().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
  // Passing -1 above reads the limit without changing it, and this list is one id longer. All ids
  // are the same, so the failure also shows that repeats are not merged before they are bound.
  std::vector<std::string> ids(static_cast<size_t>(limit) + 1, "c1a");
  auto tags = repo().find_tags_for_cards_bulk(ids);
  ASSERT_FALSE(tags.has_value());
  EXPECT_EQ(tags.error().kind(), TravikError::Kind::Database);
}

TEST_F(TagRepoTest, AMistypedTagRowFailsTheRead) {
  // c1a carries both t-verbs and t-hard. Only t-hard is spoiled, by a blob in place of text, and
  // the whole read must fail instead of returning the other tag alone.
  exec("UPDATE tags SET color = x'07' WHERE id = 't-hard'");
  // The unary plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and could not share one initializer list.
  for (auto read : {+[](const TagRepo& r) { return r.find_tags_for_card("c1a").has_value(); },
                    +[](const TagRepo& r) { return r.find_tags_for_cards_bulk({"c1a"}).has_value(); }}) {
    EXPECT_FALSE(read(repo()));
  }
}

}  // namespace
}  // namespace travik::store
