// The rows of an exported Anki package as another program reads them:
// straight from the SQLite collection inside the ZIP.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/packages/zip_reader.h"

namespace travik::testing {

// Unpacks the SQLite collection from the bytes of an exported package, opens it in memory and
// copies its notes, cards and JSON documents into plain structs, so a test can look at an export
// without going through the import code. The ZIP is searched for the collection entry first, and
// SQLite then works on a copy of its bytes. Problems are recorded as test expectations, not
// returned, so a caller may get empty rows along with a failed test.
struct ApkgNoteRow {
  std::int64_t id = 0;
  std::string guid;
  std::int64_t mid = 0;
  std::string flds;
};

struct ApkgCardRow {
  std::int64_t id = 0;
  std::int64_t nid = 0;
  std::int64_t did = 0;
  std::int64_t ord = 0;
  std::int64_t due = 0;
};

struct ApkgCollectionRows {
  std::vector<ApkgNoteRow> notes;  // by note id
  std::vector<ApkgCardRow> cards;  // by note id, then ord
  nlohmann::json decks;            // the `col` row's documents
  nlohmann::json models;
  nlohmann::json conf;
};

// A missing entry fails the running test by name, yet the function still returns, with an empty
// string.
inline std::string apkg_entry_text(const packages::ZipArchive& zip, const std::string& name) {
  std::string out;
  auto index = zip.find(name);
  EXPECT_TRUE(index.has_value()) << name;
  if (index)
    (void)zip.read(*index, [&](std::string_view chunk) {
      out.append(chunk);
      return true;
    });
  return out;
}

inline ApkgCollectionRows read_apkg_collection(const std::string& package_bytes) {
  ApkgCollectionRows rows;
  auto zip = packages::ZipArchive::open_bytes(package_bytes);
  EXPECT_TRUE(zip.has_value());
  if (!zip) return rows;
  std::string image = apkg_entry_text(*zip, "collection.anki2");
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  // SQLite has to own this memory: the free-on-close flag below makes sqlite3_close release it,
  // which requires a buffer from SQLite's own allocator, not the string's storage.
  auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
  std::memcpy(buffer, image.data(), image.size());
  EXPECT_EQ(sqlite3_deserialize(db, "main", buffer, static_cast<sqlite3_int64>(image.size()),
                                static_cast<sqlite3_int64>(image.size()),
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY),
            SQLITE_OK);
  // If preparing fails, the statement stays null, the loop is skipped and finalizing null does
  // nothing.
  auto each_row = [&](const char* sql, auto&& on_row) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (st && sqlite3_step(st) == SQLITE_ROW) on_row(st);
    sqlite3_finalize(st);
  };
  // Copies the value at once, because SQLite's pointer is only good until the next step; NULL
  // becomes an empty string.
  auto text = [](sqlite3_stmt* st, int column) {
    const unsigned char* value = sqlite3_column_text(st, column);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
  };
  each_row("SELECT id, guid, mid, flds FROM notes ORDER BY id", [&](sqlite3_stmt* st) {
    rows.notes.push_back({sqlite3_column_int64(st, 0), text(st, 1), sqlite3_column_int64(st, 2), text(st, 3)});
  });
  each_row("SELECT id, nid, did, ord, due FROM cards ORDER BY nid, ord", [&](sqlite3_stmt* st) {
    rows.cards.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2),
                          sqlite3_column_int64(st, 3), sqlite3_column_int64(st, 4)});
  });
  // Every row overwrites the documents; without a row they stay JSON null.
  each_row("SELECT decks, models, conf FROM col", [&](sqlite3_stmt* st) {
    rows.decks = nlohmann::json::parse(text(st, 0));
    rows.models = nlohmann::json::parse(text(st, 1));
    rows.conf = nlohmann::json::parse(text(st, 2));
  });
  sqlite3_close(db);
  return rows;
}

}  // namespace travik::testing
