/*
 * Checks how note types and notes are written to SQLite by their repositories and what is stored.
 * The fixture supplies one deck, its helpers build the values, and the tests read the result back
 * through find_all_by_user or plain SQL on the same connection. Foreign keys tie the rows
 * together, so a note can be created after its note type 'nt1' and the deck 'd1' exist, not
 * before. Refused writes are expected as returned errors of kind Database, whose texts are
 * compared too.
 */
#include "core/store/repos/note_repo.h"

#include <gtest/gtest.h>

#include "core/store/repos/note_type_repo.h"
#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

class NoteRepoTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Notes built by note() refer to 'd1'; without this row their inserts would fail on the
    // foreign key.
    exec("INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck')");
  }

  NoteType note_type(std::string id, std::string user_id) {
    return NoteType{.id = std::move(id),
                    .user_id = std::move(user_id),
                    .name = "Basic",
                    .fields = R"([{"name":"Front"},{"name":"Back"}])",
                    .card_templates = R"([{"name":"Card 1","qfmt":"{{Front}}","afmt":"{{Back}}"}])",
                    .css = std::nullopt,
                    .add_on_data = std::nullopt,
                    .created_at = std::nullopt};
  }

  // The note points to 'nt1', so a test has to create that note type first. raw_flds is written as
  // two literals because a hex escape takes in as many hex digits as follow: \x1fb would be one
  // escape, not a separator and a 'b'.
  Note note(std::string id) {
    return Note{.id = std::move(id),
                .note_type_id = "nt1",
                .deck_id = "d1",
                .field_values = R"({"Front":"a","Back":"b"})",
                .raw_flds =
                    "a\x1f"
                    "b",
                .created_at = std::nullopt,
                .updated_at = std::nullopt};
  }

  int64_t count(const std::string& table) {
    auto st = conn().prepare("SELECT COUNT(*) FROM " + table);  // table names are the test's own
    // -1 cannot be a row count, so a failed query does not pass for an empty table.
    return st->scalar_int64().value_or(-1);
  }

  // Whether the named column of the row is NULL in storage.
  bool stored_null(const std::string& table, const std::string& column, const std::string& id) {
    // IS NULL gives 1 or 0. A failed read becomes -1 and so false, which keeps it from passing as
    // a stored NULL.
    auto st = conn().prepare("SELECT " + column + " IS NULL FROM " + table + " WHERE id = ?1");
    st->bind(1, id);
    return st->scalar_int64().value_or(-1) == 1;
  }
};

TEST_F(NoteRepoTest, NoteTypesOfAUserComeBackExactlyAsCreated) {
  NoteTypeRepo repo(conn());
  NoteType full = note_type("nt1", "local");
  full.css = ".card { color: red; }";
  // Zero bytes at both ends and a 0xff in between would show a blob that is cut at a NUL or
  // treated as UTF-8 text.
  full.add_on_data = std::vector<uint8_t>{0x00, 0xff, 0x1f, 0x00};
  full.created_at = "2026-08-18T04:20:00.123Z";
  NoteType bare = note_type("nt2", "local");
  bare.fields = R"([{"name":"Text"},{"name":"Extra","sticky":false}])";
  ASSERT_TRUE(repo.create(full).has_value());
  ASSERT_TRUE(repo.create(bare).has_value());
  ASSERT_TRUE(repo.create(note_type("nt3", "cloud-user")).has_value());

  auto found = repo.find_all_by_user("local");
  ASSERT_TRUE(found.has_value()) << found.error().display();
  ASSERT_EQ(found->size(), 2u);
  // Comparing by position also fixes the order: 'nt1' comes before 'nt2', and the other user's
  // 'nt3' is not in the list.
  EXPECT_EQ((*found)[0], full);
  EXPECT_EQ((*found)[1], bare);

  // Absent values are stored as NULL: the column defaults ('' and now) do not apply.
  EXPECT_TRUE(stored_null("note_types", "css", "nt2"));
  EXPECT_TRUE(stored_null("note_types", "created_at", "nt2"));
  EXPECT_TRUE(stored_null("note_types", "add_on_data", "nt2"));
}

TEST_F(NoteRepoTest, AUserWithoutNoteTypesGetsAnEmptyList) {
  ASSERT_TRUE(NoteTypeRepo(conn()).create(note_type("nt1", "local")).has_value());
  auto found = NoteTypeRepo(conn()).find_all_by_user("someone-else");
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->empty());
}

TEST_F(NoteRepoTest, AStoredValueOfTheWrongKindFailsTheWholeList) {
  exec("INSERT INTO note_types (id, user_id, name, fields, card_templates) VALUES ('ok', 'local', 'A', '[]', '[]')");
  // SQLite's text affinity leaves a blob as a blob, so the row is stored but fields has the wrong
  // storage class. The readable row 'ok' must not come back as a partial list.
  exec(
      "INSERT INTO note_types (id, user_id, name, fields, card_templates) VALUES ('bad', 'local', 'B', X'5B5D', '[]')");
  auto found = NoteTypeRepo(conn()).find_all_by_user("local");
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error().kind(), TravikError::Kind::Database);
  EXPECT_NE(found.error().message().find("fields"), std::string::npos) << found.error().message();
}

TEST_F(NoteRepoTest, NotesAreStoredWithTheirFieldsAndNullTimesWhenAbsent) {
  ASSERT_TRUE(NoteTypeRepo(conn()).create(note_type("nt1", "local")).has_value());
  Note dated = note("n1");
  // Two different layouts, compared as plain text below: the repository must not reformat times.
  dated.created_at = "2026-08-18 04:20:00";
  dated.updated_at = "2026-08-18T04:20:00.123Z";
  ASSERT_TRUE(NoteRepo(conn()).create(dated).has_value());
  ASSERT_TRUE(NoteRepo(conn()).create(note("n2")).has_value());

  auto st = conn().prepare(
      "SELECT id, note_type_id, deck_id, field_values, raw_flds, created_at, updated_at FROM notes ORDER BY id");
  auto rows = st->collect<Note>([](Row& row) {
    return Note{row.text(0), row.text(1),          row.text(2),         row.text(3),
                row.text(4), row.optional_text(5), row.optional_text(6)};
  });
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0], dated);
  EXPECT_EQ((*rows)[1], note("n2"));
  EXPECT_TRUE(stored_null("notes", "created_at", "n2"));
  EXPECT_TRUE(stored_null("notes", "updated_at", "n2"));
}

TEST_F(NoteRepoTest, ConstraintFailuresCarrySQLiteTextAndWriteNothing) {
  ASSERT_TRUE(NoteTypeRepo(conn()).create(note_type("nt1", "local")).has_value());
  ASSERT_TRUE(NoteRepo(conn()).create(note("n1")).has_value());

  // This note and the next have one wrong reference each and a free id, so the failure can come
  // from that reference alone.
  Note missing_deck = note("n2");
  missing_deck.deck_id = "no-such-deck";
  Note missing_type = note("n3");
  missing_type.note_type_id = "no-such-type";

  struct Case {
    const char* label;
    Status result;
    const char* message;
  };
  // The four inserts run while this array is built, before the loop looks at a result, so the row
  // counts at the end cover them together.
  const Case cases[] = {
      {"duplicate note type", NoteTypeRepo(conn()).create(note_type("nt1", "local")),
       "UNIQUE constraint failed: note_types.id"},
      {"duplicate note", NoteRepo(conn()).create(note("n1")), "UNIQUE constraint failed: notes.id"},
      {"unknown deck", NoteRepo(conn()).create(missing_deck), "FOREIGN KEY constraint failed"},
      {"unknown note type", NoteRepo(conn()).create(missing_type), "FOREIGN KEY constraint failed"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.result.has_value()) << c.label;
    EXPECT_EQ(c.result.error().kind(), TravikError::Kind::Database) << c.label;
    EXPECT_EQ(c.result.error().message(), c.message) << c.label;
    EXPECT_EQ(c.result.error().display(), std::string("Database error: ") + c.message) << c.label;
  }
  EXPECT_EQ(count("note_types"), 1);
  EXPECT_EQ(count("notes"), 1);
}

TEST_F(NoteRepoTest, ANoteTypeInUseCannotBeDeleted) {
  ASSERT_TRUE(NoteTypeRepo(conn()).create(note_type("nt1", "local")).has_value());
  ASSERT_TRUE(NoteRepo(conn()).create(note("n1")).has_value());
  // Plain SQL goes past the repository, so it is the schema's foreign key that refuses: 'n1' still
  // refers to 'nt1', and the delete does not cascade.
  auto status = conn().execute_batch("DELETE FROM note_types WHERE id = 'nt1'");
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error().message(), "FOREIGN KEY constraint failed");
  EXPECT_EQ(count("note_types"), 1);
}

}  // namespace
}  // namespace travik::store
