// The migration steps that rewrite stored rows, each run on a file staged
// at the version before it and filled with old rows.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/clock/wall_clock.h"
#include "core/store/database.h"
#include "tests/store/database/staged_migrations.h"
#include "tests/support/temp_dir.h"

namespace travik::store {
namespace {

using namespace travik::store::testing;
using OptText = std::optional<std::string>;

// The 21 weights step 26 is expected to store for users without weights of their own. The tests
// compare text, so the spelling matters: no spaces, and each number written exactly like this.
constexpr const char* kFsrs6Defaults =
    "[0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,1.4835,0.0614,0.2629,1.6483,"
    "0.6014,1.8729,0.5425,0.0912,0.0658,0.1542]";
// The 19 weights that step 26 treats as never fitted. The text equals the column default of
// user_preferences.fsrs_parameters, so a row holding it may simply never have been changed.
constexpr const char* kOld19Defaults =
    "[0.4,0.6,2.4,5.8,4.93,0.94,0.86,0.01,1.49,0.14,0.94,2.18,0.05,0.34,1.26,0.29,2.61,0.0,0.0]";

// True for the form 2026-08-18T04:20:00.000Z and false for NULL. FullMatch anchors both ends, so a
// missing fraction, a lower-case z or an offset fails. Only the shape is checked, not the range of
// the digits. Stamps of this form have one width, so comparing them as text orders them by time.
bool is_canonical(const OptText& stamp) {
  return stamp && RE2::FullMatch(*stamp, R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
}

// Each test goes through the same stages: stage_before() writes old rows with a shortened list of
// steps, upgrade() opens the same file with the full list, and conn() or text_of() reads the
// result. The rows seen at the end have therefore passed through every later step too, not just
// the one the test is named after.
class RewriteStepsTest : public ::testing::Test {
 protected:
  // Opens the file with the steps before `version` and hands the connection
  // to `fill` for writing old rows.
  template <class Fill>
  void stage_before(int32_t version, Fill&& fill) {
    // This database is local, so it is gone before upgrade() opens the same file. A failed ASSERT
    // here leaves only this helper, and the calling test goes on.
    auto db = open_staged(path(), migrations_before(version));
    ASSERT_TRUE(db);
    fill(db->connection());
  }

  // Opens the staged file with the full list.
  void upgrade() {
    // Opened into a local first, so db_ is replaced only once the open has succeeded.
    auto db = Database::open(path(), system_clock()->utc_now());
    ASSERT_TRUE(db.has_value()) << db.error().display();
    db_.emplace(std::move(*db));
  }

  // Valid only after upgrade() has succeeded, because db_ is empty until then. Code that runs
  // inside stage_before() must use the connection it is handed.
  Connection conn() const { return db_->connection(); }

  // Static so that the fill lambdas can call it without capturing the fixture, on the staged
  // connection. The SQL may hold several statements, and it is printed when one of them fails.
  static void exec(Connection conn, const std::string& sql) {
    auto status = conn.execute_batch(sql);
    ASSERT_TRUE(status.has_value()) << status.error().display() << "\n" << sql;
  }

  // Reads one text column of the row whose id is bound to ?1. The result has three layers: the
  // read may fail, there may be no row, and the column may be NULL. The first two fail the test,
  // while NULL is a legitimate answer; all three come back as nullopt.
  OptText text_of(const std::string& sql, const std::string& id) {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value()) << sql;
    st->bind(1, id);
    auto value = st->first<OptText>([](Row& row) { return row.optional_text(0); });
    EXPECT_TRUE(value.has_value() && value->has_value()) << sql << " " << id;
    return value.value_or(std::nullopt).value_or(std::nullopt);
  }

  std::string path() const { return dir_.file("travik.db"); }

  // Declared before db_, so it is destroyed after it and the directory outlives the open database.
  travik::testing::TempDir dir_;
  // Filled by upgrade(). Step28IndexesTheCardsFlaggedBeforeIt also empties it, to let go of the
  // file before opening it with a shorter list.
  std::optional<Database> db_;
};

// The cards are written before the index exists, so finding them proves that the step fills it
// from the stored rows and does not wait for later writes.
TEST_F(RewriteStepsTest, Step17IndexesTheCardsThatAlreadyExist) {
  stage_before(17, [](Connection c) {
    exec(c,
         "INSERT INTO decks (id, name) VALUES ('d1', 'Deck');"
         "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES "
         "('c1', 'd1', 'Crème brûlée', 'dessert'), ('c2', 'd1', 'Apfel', 'apple');");
  });
  upgrade();
  auto st = conn().prepare(
      "SELECT id FROM cards WHERE rowid IN (SELECT rowid FROM cards_fts WHERE cards_fts MATCH ?1) ORDER BY id");
  // c1 is found by its front, where the search drops the accents of Crème, and c2 by its back,
  // since its front says Apfel. Both columns must therefore be indexed.
  st->bind(1, "\"creme\" OR \"apple\"");
  auto ids = st->collect<std::string>([](Row& row) { return row.text(0); });
  ASSERT_TRUE(ids.has_value());
  EXPECT_EQ(*ids, (std::vector<std::string>{"c1", "c2"}));
  // An FTS5 command written as an insert. It fails with an error when the index is inconsistent,
  // and exec() turns that into a test failure.
  exec(conn(), "INSERT INTO cards_fts (cards_fts) VALUES ('integrity-check')");
}

// The partial index of flagged cards takes in the cards flagged before the
// upgrade; running the step again changes nothing, and a Travik that knows
// only the steps before it refuses the upgraded file.
TEST_F(RewriteStepsTest, Step28IndexesTheCardsFlaggedBeforeIt) {
  stage_before(28, [](Connection c) {
    exec(c,
         "INSERT INTO decks (id, name) VALUES ('d1', 'Deck');"
         "INSERT INTO cards (id, deck_id, front_content, back_content, due_date, flag) VALUES "
         "('red', 'd1', 'a', 'b', '2026-08-07', 1), ('none', 'd1', 'a', 'b', '2026-08-01', 0),"
         "('blue', 'd1', 'a', 'b', '2026-08-03', 4), ('odd', 'd1', 'a', 'b', '2026-08-02', -1),"
         "('green', 'd1', 'a', 'b', NULL, 3);");
  });
  upgrade();
  // INDEXED BY makes the prepare fail when the index is missing or cannot serve the query, so a
  // result proves the index is there. The query has to repeat flag > 0, because SQLite uses a
  // partial index only when the query implies its condition.
  const std::string indexed = "SELECT id FROM cards INDEXED BY idx_cards_flagged WHERE flag > 0 ORDER BY due_date";
  auto ids = [&] {
    auto st = conn().prepare(indexed);
    EXPECT_TRUE(st.has_value()) << st.error().display();
    if (!st) return std::vector<std::string>{};
    return st->collect<std::string>([](Row& row) { return row.text(0); }).value_or(std::vector<std::string>{});
  };
  // SQLite sorts NULL first, so green, which has no due date, comes before blue (3 August) and red
  // (7 August). The flags 0 and -1 are both left out by flag > 0.
  const std::vector<std::string> flagged = {"green", "blue", "red"};
  EXPECT_EQ(ids(), flagged);
  auto check = conn().prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check.has_value());
  EXPECT_EQ(check->scalar_optional_text().value_or(std::nullopt), "ok");

  const auto& migrations = embedded_migrations();
  auto step = std::find_if(migrations.begin(), migrations.end(), [](const Migration& m) { return m.version == 28; });
  ASSERT_NE(step, migrations.end());
  // Runs the step's SQL directly, past the version bookkeeping that would otherwise skip a step
  // already applied.
  exec(conn(), std::string(step->sql));
  EXPECT_EQ(ids(), flagged);

  // The file is released before the older list, which ends at step 27, is tried on it.
  db_.reset();
  auto older = Database::open_with(path(), migrations_before(28), system_clock()->utc_now());
  ASSERT_FALSE(older.has_value());
  // The file's version is taken from the last embedded step, so this text stays right when steps
  // are added. Only the 27 is fixed, being the step before 28.
  const std::string refusal = "newer version of Travik (schema version " + std::to_string(migrations.back().version) +
                              "; this version knows up to 27)";
  EXPECT_NE(older.error().message().find(refusal), std::string::npos) << older.error().message();
  // The refused open must have left the file as it was: it opens again with the full list and the
  // index still gives the same cards.
  upgrade();
  EXPECT_EQ(ids(), flagged);
}

// The cases together give the step's conditions. The card is a cloze card, its front equals its
// back, its note has a non-blank Extra, the front ends with that trimmed Extra, and something is
// left once it is removed. Then the Extra and the white space before it go from the front, while
// the back stays whole. If one condition fails, the card is left alone.
TEST_F(RewriteStepsTest, Step23MovesTheExtraTextOffClozeFronts) {
  // The id names the case and serves as the id of both the note and the card. There is no expected
  // back because the step must never change it.
  struct Case {
    const char* id;
    const char* field_values;  // NULL: the card has no note
    const char* card_type;
    std::string front;
    std::string back;
    std::string expected_front;
  };
  const std::string tail = " \t\r\n";
  // In trailing-space the Extra is trimmed to Capital and the front loses its tail, the word and
  // the line break, leaving {{c1::Paris}}. In html-break only white space is trimmed, so <br>
  // stays. The unicode word has 7 characters but 11 bytes in UTF-8, so a cut that counted bytes as
  // characters would reach into the deletion. In only-extra nothing would be left, so the front is
  // kept.
  const Case cases[] = {
      {"plain", R"({"Text":"{{c1::Paris}} is a city","Extra":"Capital"})", "cloze", "{{c1::Paris}} is a city Capital",
       "{{c1::Paris}} is a city Capital", "{{c1::Paris}} is a city"},
      {"html-break", R"({"Extra":"Capital"})", "cloze", "{{c1::Paris}}<br>Capital", "{{c1::Paris}}<br>Capital",
       "{{c1::Paris}}<br>"},
      {"trailing-space", R"({"Extra":"  Capital  "})", "cloze", "{{c1::Paris}}\nCapital" + tail,
       "{{c1::Paris}}\nCapital" + tail, "{{c1::Paris}}"},
      {"unicode", R"({"Extra":"Ünïcödé"})", "cloze", "{{c1::Frage}} Ünïcödé", "{{c1::Frage}} Ünïcödé", "{{c1::Frage}}"},
      {"front-differs", R"({"Extra":"Capital"})", "cloze", "{{c1::Paris}} Capital", "{{c1::Paris}} Capital.",
       "{{c1::Paris}} Capital"},
      {"basic", R"({"Extra":"Capital"})", "basic", "Paris Capital", "Paris Capital", "Paris Capital"},
      {"blank-extra", R"({"Extra":"   "})", "cloze", "{{c1::x}}   ", "{{c1::x}}   ", "{{c1::x}}   "},
      {"no-extra", R"({"Text":"Capital"})", "cloze", "{{c1::x}} Capital", "{{c1::x}} Capital", "{{c1::x}} Capital"},
      {"invalid-json", "{not json", "cloze", "{{c1::x}} json", "{{c1::x}} json", "{{c1::x}} json"},
      {"only-extra", R"({"Extra":"{{c1::x}}"})", "cloze", "{{c1::x}}", "{{c1::x}}", "{{c1::x}}"},
      {"other-ending", R"({"Extra":"Capital"})", "cloze", "Capital {{c1::x}}", "Capital {{c1::x}}",
       "Capital {{c1::x}}"},
      {"no-note", nullptr, "cloze", "{{c1::x}} Capital", "{{c1::x}} Capital", "{{c1::x}} Capital"},
  };
  stage_before(23, [&](Connection c) {
    exec(c,
         "INSERT INTO decks (id, name) VALUES ('d1', 'Deck');"
         "INSERT INTO note_types (id, name, fields, card_templates) VALUES ('nt', 'Cloze', '[]', '[]');");
    for (const auto& k : cases) {
      if (k.field_values) {
        auto note =
            c.prepare("INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES (?1, 'nt', 'd1', ?2)");
        note->bind(1, k.id).bind(2, k.field_values);
        ASSERT_TRUE(note->run().has_value()) << k.id;
      }
      // Both stamps start out equal, which marks each card as already pushed. A later updated_at
      // can then only mean that the upgrade rewrote the card.
      auto card = c.prepare(
          "INSERT INTO cards (id, deck_id, note_id, card_type, front_content, back_content, updated_at, "
          "last_pushed_at) "
          "VALUES (?1, 'd1', ?2, ?3, ?4, ?5, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')");
      card->bind(1, k.id).bind(2, k.field_values ? OptText(k.id) : std::nullopt).bind(3, k.card_type);
      card->bind(4, k.front).bind(5, k.back);
      ASSERT_TRUE(card->run().has_value()) << k.id;
    }
  });
  upgrade();

  for (const auto& k : cases) {
    EXPECT_EQ(text_of("SELECT front_content FROM cards WHERE id = ?1", k.id), k.expected_front) << k.id;
    EXPECT_EQ(text_of("SELECT back_content FROM cards WHERE id = ?1", k.id), k.back) << k.id;
    OptText updated = text_of("SELECT updated_at FROM cards WHERE id = ?1", k.id);
    // Comparing with > works on text here because both stamps have the canonical form. The other
    // cards must keep their stamp, or an upgrade would send untouched cards up again.
    if (k.expected_front != k.front) {
      // The bump trigger stamped the rewrite, so the card is due for upload.
      EXPECT_TRUE(is_canonical(updated) && *updated > "2026-01-01T00:00:00.000Z") << k.id;
    } else {
      EXPECT_EQ(updated, "2026-01-01T00:00:00.000Z") << k.id;
    }
  }
  // The index follows: the moved text is no longer on the question side.
  auto st = conn().prepare("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH ?1");
  // The column filter limits the match to the front. Without it the count would be eight, because
  // plain, html-break and trailing-space still carry the word on their backs.
  st->bind(1, "front_content : \"capital\"");
  // front-differs, basic, no-extra, other-ending, no-note
  EXPECT_EQ(st->scalar_int64().value_or(-1), 5);
  exec(conn(), "INSERT INTO cards_fts (cards_fts) VALUES ('integrity-check')");
}

TEST_F(RewriteStepsTest, Step24TurnsClozeCardsWithoutADeletionIntoBasicCards) {
  struct Case {
    const char* id;
    const char* card_type;
    const char* front;
    const char* expected_type;
  };
  // What counts is an opening {{c and a number, so a single brace is no deletion. The last two
  // rows show that only cards of type cloze are looked at: basic keeps its double braces and
  // occlusion its type, though neither has a deletion.
  const Case cases[] = {
      {"with-deletion", "cloze", "{{c1::Paris}} is a city", "cloze"},
      {"without-deletion", "cloze", "Paris is a city", "basic"},
      {"single-brace", "cloze", "{c1::Paris}", "basic"},
      {"basic", "basic", "{{not a deletion}}", "basic"},
      {"occlusion", "image_occlusion", "<img src=\"a.png\">", "image_occlusion"},
  };
  stage_before(24, [&](Connection c) {
    exec(c, "INSERT INTO decks (id, name) VALUES ('d1', 'Deck');");
    for (const auto& k : cases) {
      auto card = c.prepare(
          "INSERT INTO cards (id, deck_id, card_type, front_content, back_content, updated_at, last_pushed_at) "
          "VALUES (?1, 'd1', ?2, ?3, 'back', '2026-01-01 00:00:00', '2026-01-01 00:00:00')");
      card->bind(1, k.id).bind(2, k.card_type).bind(3, k.front);
      ASSERT_TRUE(card->run().has_value());
    }
    // The bump trigger of this version does not watch card_type.
    exec(c,
         "UPDATE cards SET card_type = 'cloze' WHERE id = 'occlusion';"
         "UPDATE cards SET card_type = 'image_occlusion' WHERE id = 'occlusion';");
    // Confirms the premise: two changes of card_type left the stamp alone. The fresh stamps
    // expected on the converted cards below therefore cannot come from the trigger as staged here.
    auto st = c.prepare("SELECT updated_at FROM cards WHERE id = 'occlusion'");
    EXPECT_EQ(st->scalar_optional_text().value_or(std::nullopt), "2026-01-01 00:00:00");
  });
  upgrade();

  for (const auto& k : cases) {
    EXPECT_EQ(text_of("SELECT card_type FROM cards WHERE id = ?1", k.id), k.expected_type) << k.id;
    OptText updated = text_of("SELECT updated_at FROM cards WHERE id = ?1", k.id);
    // The std::string makes this a comparison of text and not of pointers. A converted card needs
    // a new stamp that differs from last_pushed_at, since that difference is what marks it for
    // upload.
    if (std::string(k.expected_type) != k.card_type) {
      EXPECT_TRUE(is_canonical(updated)) << k.id << ": " << updated.value_or("NULL");
      EXPECT_NE(updated, text_of("SELECT last_pushed_at FROM cards WHERE id = ?1", k.id)) << "now dirty: " << k.id;
    } else {
      // Untouched by step 24; step 25 then writes the same instant canonically.
      EXPECT_EQ(updated, "2026-01-01T00:00:00.000Z") << k.id;
    }
  }
}

// A row is clean when its two stamps are equal and dirty when they differ, and rewriting the
// stamps must not turn one into the other. The step acts only on rows whose updated_at is in an
// old readable form, and leaves both stamps alone in all the others.
TEST_F(RewriteStepsTest, Step25WritesCanonicalStampsAndKeepsCleanAndDirtyRowsSo) {
  struct Case {
    const char* id;
    OptText updated_at;
    OptText last_pushed_at;
    OptText expected_updated_at;
    OptText expected_last_pushed_at;
  };
  const OptText none;
  const OptText canonical = "2026-08-18T04:20:00.000Z";
  // In edited-after-push the two stamps name the same instant in different forms, so the row is
  // dirty. Writing updated_at canonically would make them equal and lose the edit, so
  // last_pushed_at becomes NULL. In older-push they still differ afterwards and the old push stamp
  // is kept. The canonical and null rows keep an old-form last_pushed_at because their updated_at
  // is not rewritten.
  const Case cases[] = {
      {"never-pushed", "2026-08-18 04:20:00", none, canonical, none},
      {"clean", "2026-08-18 04:20:00", "2026-08-18 04:20:00", canonical, canonical},
      {"edited-after-push", "2026-08-18 04:20:00", canonical, canonical, none},
      {"older-push", "2026-08-18 04:20:00", "2026-01-01T00:00:00.000Z", canonical, "2026-01-01T00:00:00.000Z"},
      {"t-form", "2026-08-18T04:20:00", "2026-08-18T04:20:00", canonical, canonical},
      {"bare-date", "2026-08-18", none, "2026-08-18T00:00:00.000Z", none},
      {"canonical", "2026-08-18T04:20:00.123Z", "2026-08-18 04:20:00", "2026-08-18T04:20:00.123Z",
       "2026-08-18 04:20:00"},
      {"lower-z", "2026-08-18T04:20:00z", none, "2026-08-18T04:20:00z", none},
      {"server-offset", "2026-08-18T04:20:00.123456+00:00", "2026-08-18T04:20:00.123456+00:00",
       "2026-08-18T04:20:00.123456+00:00", "2026-08-18T04:20:00.123456+00:00"},
      {"unreadable", "yesterday", "yesterday", "yesterday", "yesterday"},
      {"null", none, "2026-08-18 04:20:00", none, "2026-08-18 04:20:00"},
  };
  stage_before(25, [&](Connection c) {
    exec(c, "INSERT INTO decks (id, name) VALUES ('owner', 'Owner');");
    // Each pair of stamps goes into a deck and a card, since the step has to treat both tables
    // alike. All the cards belong to the deck owner, which is not a case itself.
    for (const auto& k : cases) {
      auto deck = c.prepare("INSERT INTO decks (id, name, updated_at, last_pushed_at) VALUES (?1, 'D', ?2, ?3)");
      deck->bind(1, k.id).bind(2, k.updated_at).bind(3, k.last_pushed_at);
      ASSERT_TRUE(deck->run().has_value()) << k.id;
      auto card = c.prepare(
          "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at, last_pushed_at) "
          "VALUES (?1, 'owner', 'f', 'b', ?2, ?3)");
      card->bind(1, k.id).bind(2, k.updated_at).bind(3, k.last_pushed_at);
      ASSERT_TRUE(card->run().has_value()) << k.id;
    }
  });
  upgrade();

  for (const char* table : {"decks", "cards"}) {
    for (const auto& k : cases) {
      std::string where = std::string(" FROM ") + table + " WHERE id = ?1";
      EXPECT_EQ(text_of("SELECT updated_at" + where, k.id), k.expected_updated_at) << table << " " << k.id;
      EXPECT_EQ(text_of("SELECT last_pushed_at" + where, k.id), k.expected_last_pushed_at) << table << " " << k.id;
    }
  }
}

TEST_F(RewriteStepsTest, Step25InstallsTheBumpTriggerThatWatchesTypeAndDeck) {
  stage_before(25, [](Connection c) {
    exec(c,
         "INSERT INTO decks (id, name) VALUES ('d1', 'One'), ('d2', 'Two');"
         "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd1', 'f', 'b');");
  });
  upgrade();
  // Each pass changes one column to a value it did not have: the type was basic by default and the
  // deck was d1.
  for (const char* set : {"card_type = 'cloze'", "deck_id = 'd2'"}) {
    // Sets the stamp back to a fixed old instant before each pass, so the second column cannot
    // pass on the stamp left by the first.
    exec(conn(), "UPDATE cards SET updated_at = '2026-01-01T00:00:00.000Z', last_pushed_at = updated_at");
    exec(conn(), std::string("UPDATE cards SET ") + set + " WHERE id = 'c1'");
    OptText updated = text_of("SELECT updated_at FROM cards WHERE id = ?1", "c1");
    EXPECT_TRUE(is_canonical(updated) && *updated > "2026-01-01T00:00:00.000Z") << set;
  }
}

// Missing, blank or empty weights and the old default become the new default. Another array of 19
// gets 0.0 and 0.5 appended, which keeps what was fitted. Text of any other shape, including an
// array of 17, is left as it is.
TEST_F(RewriteStepsTest, Step26UpgradesStoredWeightsToTwentyOneWeights) {
  std::string fitted19 =
      "[0.5, 1.1, 2.2, 6.0, 4.9, 0.9, 0.8, 0.02, 1.5, 0.1, 0.9, 2.1, 0.06, 0.3, 1.2, 0.3, 2.6, 0.1, 0.2]";
  // Puts a space after each comma, so [0.4,0.6 becomes [0.4, 0.6. The search resumes at + 2,
  // behind the comma and the new space. The step must still recognize the old default in this
  // spelling.
  std::string spaced_default = kOld19Defaults;
  for (size_t at = spaced_default.find(','); at != std::string::npos; at = spaced_default.find(',', at + 2)) {
    spaced_default.insert(at + 1, " ");
  }
  // The same weights as fitted19, written without spaces and with the two appended. As input it
  // shows that an array already 21 long is not extended again.
  const std::string weights21 =
      "[0.5,1.1,2.2,6.0,4.9,0.9,0.8,0.02,1.5,0.1,0.9,2.1,0.06,0.3,1.2,0.3,2.6,0.1,0.2,0.0,0.5]";
  struct Case {
    const char* user;
    OptText stored;
    OptText expected;
  };
  // The not-an-array row has 19 numbers but no brackets, so counting the commas alone would
  // wrongly extend it. The fitted-19 row also loses its spaces when it is rewritten.
  const Case cases[] = {
      {"null", std::nullopt, kFsrs6Defaults},
      {"empty", "", kFsrs6Defaults},
      {"blank", "   ", kFsrs6Defaults},
      {"empty-array", "[]", kFsrs6Defaults},
      {"spaced-empty-array", "[ ]", kFsrs6Defaults},
      {"old-default", kOld19Defaults, kFsrs6Defaults},
      {"spaced-old-default", spaced_default, kFsrs6Defaults},
      {"fitted-19", fitted19,
       "[0.5,1.1,2.2,6.0,4.9,0.9,0.8,0.02,1.5,0.1,0.9,2.1,0.06,0.3,1.2,0.3,2.6,0.1,0.2,0.0,0.5]"},
      {"fitted-21", weights21, weights21},
      {"fsrs6-default", kFsrs6Defaults, kFsrs6Defaults},
      {"seventeen", "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]", "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]"},
      {"not-an-array", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19",
       "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19"},
      {"garbage", "weights", "weights"},
  };
  stage_before(26, [&](Connection c) {
    for (const auto& k : cases) {
      // The null case binds NULL explicitly. Leaving the column out would store the column's
      // default of 19 weights, which is a different case.
      auto st = c.prepare("INSERT INTO user_preferences (user_id, fsrs_parameters) VALUES (?1, ?2)");
      st->bind(1, k.user).bind(2, k.stored);
      ASSERT_TRUE(st->run().has_value()) << k.user;
    }
  });
  upgrade();
  for (const auto& k : cases) {
    EXPECT_EQ(text_of("SELECT fsrs_parameters FROM user_preferences WHERE user_id = ?1", k.user), k.expected) << k.user;
  }
}

}  // namespace
}  // namespace travik::store
