// The note types of an Anki import: each keeps its kind, Travik's own
// built-in types map onto the user's built-ins instead of piling up copies,
// and the result counts the note types the import kept.
#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "core/packages/services/import_service.h"
#include "core/store/services/builtin_note_types.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

// Every package here is put together in memory, so no file is parsed. It goes through persist into
// the fixture's database, and the outcome is read back with plain SQL through count and text. All
// imports of one test meet the same database, which is how a second import, or a type made
// beforehand, can be seen to be reused or added to. The checks cover both the note_types rows and
// the type that the imported notes point at.
constexpr std::int64_t kTravikBasic = 1700000000001;
constexpr std::int64_t kTravikCloze = 1700000000000;
constexpr std::int64_t kAnkiBasic = 1600;

// A deck as Travik exports it (both built-ins), with an Anki "Basic" beside them.
ParsedApkg exported_deck() {
  ParsedApkg parsed;
  parsed.collection.note_types[kTravikBasic] =
      AnkiNoteType{"Travik Basic",
                   {{"Front", 0}, {"Back", 1}},
                   {{"Card 1", "{{Front}}", "{{FrontSide}}<hr id=answer>{{Back}}"}},
                   ".card{}",
                   std::nullopt,
                   0};
  parsed.collection.note_types[kTravikCloze] = AnkiNoteType{
      "Travik Cloze", {{"Text", 0}, {"Back Extra", 1}}, {{"Cloze", "{{cloze:Text}}", "{{cloze:Text}}"}}, {}, {}, 1};
  parsed.collection.note_types[kAnkiBasic] =
      AnkiNoteType{"Basic", {{"Front", 0}, {"Back", 1}}, {{"Card 1", "{{Front}}", "{{Back}}"}}, {}, {}, 0};
  parsed.collection.decks = {{1, "Default"}};
  // Fields are joined by the byte 1f. The literal is split after the escape because a hex escape
  // takes every hex digit that follows, so an "a" in the same literal would become part of it. The
  // cloze note ends with the separator, which leaves its second field empty.
  parsed.notes = {AnkiNote{10, kTravikBasic,
                           "q\x1f"
                           "a",
                           ""},
                  AnkiNote{11, kTravikCloze, "{{c1::x}}\x1f", ""}};
  return parsed;
}

class NoteTypeImportTest : public testing::StoreTest {
 protected:
  Result<ImportResult> persist(ParsedApkg parsed) {
    return ImportService(conn()).persist_apkg(std::move(parsed), "u1", nullptr, system_clock()->utc_now());
  }
  // A failed query gives -1, which cannot pass for a real count, not even for an expected 0.
  int64_t count(const std::string& sql) {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value());
    return st->scalar_int64().value_or(-1);
  }
  std::string text(const std::string& sql) {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value());
    return st->scalar_optional_text().value_or(std::nullopt).value_or("<none>");
  }
};

TEST_F(NoteTypeImportTest, TraviksOwnTypesAreReusedAndEveryKeptTypeIsCounted) {
  // The second round stores the same package again. The count of kept types stays 3 because reused
  // built-ins count as kept, just like the newly added "Basic".
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto result = persist(exported_deck());
    ASSERT_TRUE(result.has_value()) << result.error().display();
    EXPECT_EQ(result->note_types_preserved, 3u);
    EXPECT_EQ(result->cards_imported, 2u);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_types WHERE name = 'Travik Basic'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_types WHERE name = 'Travik Cloze'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_types WHERE name = 'Basic'"), 2);  // a foreign type: one per import
  // Every note of the two imports refers to the one built-in of its kind.
  EXPECT_EQ(count("SELECT COUNT(DISTINCT n.note_type_id) FROM notes n JOIN cards c ON c.note_id = n.id "
                  "WHERE c.card_type = 'cloze'"),
            1);
  EXPECT_EQ(text("SELECT user_id || '/' || is_cloze FROM note_types WHERE name = 'Travik Cloze'"), "u1/1");
}

TEST_F(NoteTypeImportTest, BuiltInsTheUserAlreadyHasAreTheOnesReused) {
  // The built-in exists before the import, and ensure returns its id. The import must attach the
  // cloze note to this very id, and the count below shows that it made no second row.
  auto made = store::BuiltinNoteTypes(conn()).ensure("u1", store::BuiltinNoteType::cloze, "2026-12-01T00:00:00.000Z");
  ASSERT_TRUE(made.has_value());
  ASSERT_TRUE(persist(exported_deck()).has_value());
  EXPECT_EQ(text("SELECT DISTINCT n.note_type_id FROM notes n JOIN cards c ON c.note_id = n.id "
                 "WHERE c.card_type = 'cloze'"),
            *made);
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_types WHERE name = 'Travik Cloze'"), 1);
}

TEST_F(NoteTypeImportTest, EachTypeKeepsItsKind) {
  struct Case {
    const char* name;
    AnkiNoteType type;
    int64_t is_cloze;
  };
  // Either model type 1 or a cloze filter in the question makes a type cloze. A name, or a
  // deletion written in the answer template, does not, so the third case stays 0.
  const Case cases[] = {
      {"model of type 1", {"Cloze GA", {{"Text", 0}}, {{"Card", "{{Text}}", ""}}, {}, {}, 1}, 1},
      {"cloze filter in a question", {"Lückentext", {{"Text", 0}}, {{"Card", "{{cloze:Text}}", ""}}, {}, {}, 0}, 1},
      {"named Cloze, no filter", {"Cloze", {{"Front", 0}}, {{"Card", "{{Front}}", "{{c1::x}}"}}, {}, {}, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParsedApkg parsed;
    // No notes are needed, since a type is stored even when nothing uses it. The key 1 can repeat
    // between cases, but the names must differ, because the query finds the row by name in a
    // database that keeps the earlier cases.
    parsed.collection.note_types[1] = c.type;
    ASSERT_TRUE(persist(std::move(parsed)).has_value());
    EXPECT_EQ(count("SELECT is_cloze FROM note_types WHERE name = '" + c.type.name + "'"), c.is_cloze);
  }
}

}  // namespace
}  // namespace travik::packages
