// The import with worker threads cleaning notes, building review rows and
// fitting the weights writes exactly what the import on one thread writes:
// the same rows in the same order, the same errors and warnings in the same
// order, the same fitted weights.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/clock/wall_clock.h"
#include "core/packages/services/import_service.h"
#include "core/store/database.h"
#include "core/store/types/calendar.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

constexpr std::int64_t kBasic = 1700;
constexpr std::int64_t kCloze = 1800;
constexpr std::int64_t kUnknownType = 4242;
constexpr int kNotes = 1300;        // several chunks of notes
constexpr int kReviewsPerCard = 7;  // several chunks of review rows

std::int64_t millis(int year, int month, int day) { return days_from_civil(CivilDate{year, month, day}) * 86400000; }

std::string fields_of(int i) {
  std::string front = "<b>q" + std::to_string(i) + "</b> &amp; <img src=\"a.png\">";
  if (i % 97 == 0) front += "<script>alert(1)</script><iframe src=x>";
  if (i % 5 == 0)
    return "{{c1::Paris " + std::to_string(i) +
           "}} is in {{c2::France}}\x1f"
           "extra";
  return front +
         "\x1f"
         "<div onclick=\"x()\">a" +
         std::to_string(i) + "</div>";
}

// Basic and cloze notes in three decks, a few with a script, two of an
// unknown note type, one with a schedule the scheduler refuses; seven
// reviews per card, a few in a year the import refuses.
ParsedApkg package() {
  ParsedApkg parsed;
  parsed.collection.note_types[kBasic] = AnkiNoteType{"Basic", {{"Front", 0}, {"Back", 1}}, {}, {}, {}, 0};
  parsed.collection.note_types[kCloze] = AnkiNoteType{
      "Cloze", {{"Text", 0}, {"Back Extra", 1}}, {{"Cloze", "{{cloze:Text}}", "{{cloze:Text}}"}}, {}, {}, 1};
  parsed.collection.decks = {{1, "Default"}, {55, "Lang::French"}, {56, "Lang::German"}};
  for (int i = 0; i < kNotes; ++i) {
    std::int64_t mid = (i == 700 || i == 1100) ? kUnknownType : (i % 5 == 0 ? kCloze : kBasic);
    parsed.notes.push_back(AnkiNote{i, mid, fields_of(i), i % 3 == 0 ? "verb french" : "noun"});
    parsed.note_decks[i] = 54 + i % 3;
    parsed.card_ids[card_key(i, 0)] = {10000 + i};
    parsed.card_ids[card_key(i, 1)] = {50000 + i};
  }
  parsed.schedules[card_key(12, 0)] =
      ScheduleData{"sleeping", "2026-01-05", std::nullopt, std::nullopt, 2.5, 3, 1, 0, false, 0};
  std::int64_t start = millis(2023, 1, 1);
  for (int step = 0; step < kReviewsPerCard; ++step) {
    for (int card = 0; card < kNotes; ++card) {
      std::int32_t ease = (card * 7 + step) % 11 == 0 ? 1 : 2 + (card + step) % 3;
      std::int64_t id = start + (step * step + 1) * 86400000LL + card * 1000 + step;
      if (card % 400 == 3 && step == 2) id = millis(1990, 6, 1) + card;
      parsed.revlog.push_back({id, 10000 + card, ease, step + 1, step, 2500, 3000, 1});
    }
  }
  return parsed;
}

// Row contents with every store id replaced by what it stands for (a deck,
// tag or note type by its name; a note, card or review by its position in
// write order), the ids themselves and the import times left out.
class StoreDump {
 public:
  explicit StoreDump(store::Connection conn) : db_(conn.handle()) {
    name_ids("decks", "name", "deck:");
    name_ids("tags", "name", "tag:");
    name_ids("note_types", "name", "type:");
    rank_ids("notes");
    rank_ids("cards");
    rank_ids("reviews");
  }

  std::map<std::string, std::vector<std::string>> tables() {
    std::map<std::string, std::vector<std::string>> dump;
    for (const std::string& table : column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                           "'sqlite%' AND name NOT LIKE '%fts%'")) {
      std::vector<std::string> rows = table_rows(table);
      std::sort(rows.begin(), rows.end());
      dump[table] = std::move(rows);
    }
    return dump;
  }

 private:
  std::vector<std::vector<std::string>> query(const std::string& sql, std::vector<std::string>* names = nullptr) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    std::vector<std::vector<std::string>> rows;
    const int columns = sqlite3_column_count(st);
    if (names) {
      for (int c = 0; c < columns; ++c) names->push_back(sqlite3_column_name(st, c));
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < columns; ++c) {
        const auto* text = sqlite3_column_text(st, c);
        row.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
  }

  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> values;
    for (auto& row : query(sql)) values.push_back(row.at(0));
    return values;
  }

  void name_ids(const std::string& table, const std::string& name, const std::string& prefix) {
    for (auto& row : query("SELECT id, " + name + " FROM " + table)) meaning_[row[0]] = prefix + row[1];
  }

  void rank_ids(const std::string& table) {
    int rank = 0;
    for (const std::string& id : column("SELECT id FROM " + table + " ORDER BY id")) {
      meaning_[id] = table + "#" + std::to_string(rank++);
    }
  }

  std::vector<std::string> table_rows(const std::string& table) {
    static const std::set<std::string> kSkipped = {"id", "created_at", "updated_at", "applied_on"};
    // A card's interval is fuzzed by its (fresh, random) id, and its due
    // date follows; the stability it comes from is compared.
    static const std::set<std::string> kFuzzed = {"interval", "due_date"};
    std::vector<std::string> names;
    std::vector<std::string> rows;
    for (auto& row : query("SELECT * FROM " + table, &names)) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (kSkipped.contains(names[c]) || (table == "cards" && kFuzzed.contains(names[c]))) continue;
        auto known = meaning_.find(row[c]);
        line += names[c] + "=" + (known == meaning_.end() ? row[c] : known->second) + "|";
      }
      rows.push_back(line);
    }
    return rows;
  }

  sqlite3* db_;
  std::map<std::string, std::string> meaning_;
};

struct Imported {
  ImportResult result;
  std::map<std::string, std::vector<std::string>> tables;
};

Imported import_with(std::size_t workers, const testing::TempDir& dir) {
  auto db = store::Database::open(dir.file("w" + std::to_string(workers) + ".db"), system_clock()->utc_now());
  EXPECT_TRUE(db.has_value());
  auto result =
      ImportService(db->connection(), workers).persist_apkg(package(), "u1", nullptr, system_clock()->utc_now());
  EXPECT_TRUE(result.has_value()) << result.error().display();
  return Imported{result.value_or(ImportResult{}), StoreDump(db->connection()).tables()};
}

void forget_deck_ids(ImportResult& result) {
  for (ImportedDeck& deck : result.decks) deck.deck_id.clear();  // fresh random ids
}

TEST(ParallelImportTest, WorkersWriteWhatOneThreadWrites) {
  testing::TempDir dir;
  Imported sequential = import_with(0, dir);
  Imported parallel = import_with(4, dir);

  // The case is one that exercises every path: failures, warnings, a fit.
  ASSERT_EQ(sequential.result.errors.size(), 3u);
  EXPECT_NE(sequential.result.errors[0].find("Note 12 "), std::string::npos) << sequential.result.errors[0];
  EXPECT_NE(sequential.result.errors[1].find("Note 700 "), std::string::npos) << sequential.result.errors[1];
  EXPECT_NE(sequential.result.errors[2].find("Note 1100 "), std::string::npos) << sequential.result.errors[2];
  // Four rows dated 1990, and the rows of the two notes that failed.
  EXPECT_EQ(sequential.result.reviews_skipped, 4u + 2 * kReviewsPerCard);
  EXPECT_GT(sequential.result.warnings.size(), 4u);
  ASSERT_EQ(sequential.tables.count("user_preferences"), 1u);
  ASSERT_EQ(sequential.tables["user_preferences"].size(), 1u);

  EXPECT_EQ(parallel.result.errors, sequential.result.errors);
  EXPECT_TRUE(parallel.result.warnings == sequential.result.warnings);
  EXPECT_EQ(parallel.result.cards_imported, sequential.result.cards_imported);
  EXPECT_EQ(parallel.result.cards_failed, sequential.result.cards_failed);
  EXPECT_EQ(parallel.result.reviews_imported, sequential.result.reviews_imported);
  EXPECT_EQ(parallel.result.reviews_skipped, sequential.result.reviews_skipped);
  EXPECT_EQ(parallel.result.tags_imported, sequential.result.tags_imported);
  forget_deck_ids(sequential.result);
  forget_deck_ids(parallel.result);
  EXPECT_TRUE(parallel.result.decks == sequential.result.decks);

  ASSERT_EQ(parallel.tables.size(), sequential.tables.size());
  for (const auto& [table, rows] : sequential.tables) {
    EXPECT_EQ(parallel.tables[table], rows) << table;
  }
}

}  // namespace
}  // namespace travik::packages
