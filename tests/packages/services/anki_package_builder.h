// Small Anki packages for tests: a legacy collection ("collection.anki2")
// made from SQL, zipped with optional media. Header-only.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/packages/zip_writer.h"
#include "tests/support/temp_dir.h"

namespace travik::testing {

inline const char* kLegacyCollectionSchema = R"sql(
CREATE TABLE col (id integer primary key, crt integer, models text, decks text);
CREATE TABLE notes (id integer primary key, mid integer, flds text, tags text);
CREATE TABLE cards (id integer primary key, nid integer, did integer, ord integer, type integer, queue integer,
  due integer, ivl integer, factor integer, reps integer, lapses integer, left integer, flags integer, data text);
CREATE TABLE revlog (id integer primary key, cid integer, ease integer, ivl integer, lastIvl integer,
  factor integer, time integer, type integer);
)sql";

// A Basic type (1700: Front, Back) and a Cloze type (1800: Text, Back
// Extra); decks 1 "Default" and 55 "Lang::French".
inline const char* kLegacyCollectionHeader = R"sql(INSERT INTO col VALUES (1, 1641600000,
  '{"1700":{"name":"Basic","type":0,"flds":[{"name":"Front","ord":0},{"name":"Back","ord":1}],
    "tmpls":[{"name":"Card 1","qfmt":"{{Front}}","afmt":"{{Back}}"}]},
    "1800":{"name":"Cloze","type":1,"flds":[{"name":"Text","ord":0},{"name":"Back Extra","ord":1}],
    "tmpls":[{"name":"Cloze","qfmt":"{{cloze:Text}}","afmt":"{{cloze:Text}}"}]}}',
  '{"1":{"name":"Default"},"55":{"name":"Lang::French"}}');)sql";

// The bytes of a SQLite database made by running `sql`.
inline std::string sqlite_file_bytes(const std::string& sql) {
  TempDir dir;
  std::string path = dir.file("c.db");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A legacy collection with the header above plus `rows` (SQL).
inline std::string legacy_collection(const std::string& rows) {
  return sqlite_file_bytes(std::string(kLegacyCollectionSchema) + kLegacyCollectionHeader + rows);
}

// A package holding `collection` as collection.anki2 and the media files
// (listed name -> bytes) as entries "0", "1", ... with their manifest.
inline std::string anki_package(const std::string& collection, const std::map<std::string, std::string>& media = {}) {
  auto zip = packages::ZipWriter::create(1700000000);
  EXPECT_TRUE(zip.has_value());
  EXPECT_TRUE(zip->add("collection.anki2", collection).has_value());
  std::string manifest = "{";
  int index = 0;
  for (const auto& [name, bytes] : media) {
    std::string entry = std::to_string(index++);
    EXPECT_TRUE(zip->add(entry, bytes).has_value());
    manifest += (manifest.size() > 1 ? ",\"" : "\"") + entry + "\":\"" + name + "\"";
  }
  EXPECT_TRUE(zip->add("media", manifest + "}").has_value());
  auto bytes = zip->finish();
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or("");
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace travik::testing
