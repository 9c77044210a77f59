// An Anki package with media, a sound, tags and three cloze numbers,
// imported, exported and read back: the export as another program reads it
// (straight from its SQLite collection and media list), and imported again
// into a fresh database with the same content.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/clock/wall_clock.h"
#include "core/packages/regex_passes.h"
#include "core/packages/services/export_service.h"
#include "core/packages/services/import_service.h"
#include "core/packages/zip_reader.h"
#include "core/store/database.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/packages/services/apkg_collection_rows.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string> kMedia = {{"heart.png", "PNG heart bytes"}, {"beat.mp3", "MP3 beat bytes"}};

std::string source_package() {
  return testing::anki_package(testing::legacy_collection(R"sql(
INSERT INTO notes VALUES (10, 1700, 'What is this?<br><img src="heart.png">' || char(31) || 'The heart [sound:beat.mp3]',
  ' anatomy cardio ');
INSERT INTO notes VALUES (11, 1800, '{{c1::Paris}} is in {{c2::France}}, {{c3::Europe}}' || char(31) || 'Geography',
  'geo');
INSERT INTO cards VALUES (100, 10, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO cards VALUES (110, 11, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO cards VALUES (111, 11, 1, 1, 0, 0, 3, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO cards VALUES (112, 11, 1, 2, 0, 0, 4, 0, 0, 0, 0, 0, 0, NULL);
)sql"),
                               kMedia);
}

using testing::file_bytes;

// One store with its media directory.
struct Store {
  explicit Store(const fs::path& dir) : media((dir / "media").string()) {
    auto opened = store::Database::open((dir / "travik.db").string(), system_clock()->utc_now());
    EXPECT_TRUE(opened.has_value());
    db.emplace(std::move(*opened));
  }

  void import(const std::string& package_path) {
    auto parsed = ImportService::parse_apkg(package_path, media, nullptr, system_clock()->utc_now().date);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
    auto result =
        ImportService(db->connection()).persist_apkg(std::move(*parsed), "u1", nullptr, system_clock()->utc_now());
    ASSERT_TRUE(result.has_value()) << result.error().display();
    ASSERT_TRUE(result->errors.empty());
  }

  std::string deck_id() {
    auto st = db->connection().prepare("SELECT id FROM decks WHERE name = 'Default'");
    return st->scalar_optional_text().value_or(std::nullopt).value_or("");
  }

  // Each card as "type | front | back | tags", with every "/media/<name>"
  // replaced by the bytes of that file, so stores that gave the same files
  // other names compare equal.
  std::vector<std::string> content() {
    auto st = db->connection().prepare(
        "SELECT c.card_type, c.front_content, c.back_content, "
        "(SELECT group_concat(name, ' ') FROM (SELECT t.name FROM note_tags nt JOIN tags t ON t.id = nt.tag_id "
        " WHERE nt.note_id = c.note_id ORDER BY t.name)) FROM cards c");
    auto rows = st->collect<std::string>([](store::Row& row) {
      return row.text(0) + " | " + row.text(1) + " | " + row.text(2) + " | " + row.optional_text(3).value_or("");
    });
    std::vector<std::string> out;
    static const FixedPattern media_ref(R"re(/media/([A-Za-z0-9._~%-]+))re");
    for (const auto& row : rows.value_or(std::vector<std::string>{})) {
      out.push_back(replace_each(row, media_ref, [&](MatchGroups groups) {
        return "<" + file_bytes(fs::path(media) / std::string(view(groups[1]))) + ">";
      }));
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string media;
  std::optional<store::Database> db;
};

TEST(ApkgRoundTrip, ExportReadsRightElsewhereAndImportsTheSame) {
  testing::TempDir dir;
  fs::create_directories(dir.path() / "first");
  fs::create_directories(dir.path() / "second");
  testing::write_file(dir.path() / "source.apkg", source_package());
  Store first(dir.path() / "first");
  first.import((dir.path() / "source.apkg").string());
  auto exported =
      ExportService(first.db->connection()).export_apkg(first.deck_id(), first.media, system_clock()->utc_now());
  ASSERT_TRUE(exported.has_value()) << exported.error().display();

  // The export as another program sees it.
  testing::write_file(dir.path() / "export.apkg", *exported);
  auto zip = ZipArchive::open_file((dir.path() / "export.apkg").string());
  ASSERT_TRUE(zip.has_value());
  auto entry_text = [&](const std::string& name) {
    std::string out;
    auto index = zip->find(name);
    EXPECT_TRUE(index.has_value()) << name;
    if (index)
      (void)zip->read(*index, [&](std::string_view chunk) {
        out.append(chunk);
        return true;
      });
    return out;
  };
  auto media_list = nlohmann::json::parse(entry_text("media"));
  std::map<std::string, std::string> files;  // listed name -> bytes
  for (const auto& [entry, name] : media_list.items()) files[name.get<std::string>()] = entry_text(entry);
  ASSERT_EQ(files.size(), 2u);
  testing::write_file(dir.path() / "export.anki2", entry_text("collection.anki2"));
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir.path() / "export.anki2").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> collection(raw, sqlite3_close);
  std::map<std::string, std::string> notes;  // tags -> fields
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT tags, flds FROM notes", -1, &st, nullptr), SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW) {
    notes[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  }
  sqlite3_finalize(st);
  ASSERT_EQ(notes.size(), 2u);
  const std::string& basic = notes.at(" anatomy cardio ");
  const std::string& cloze = notes.at(" geo ");
  // HTML fields: line breaks as <br>, the image as <img> of a listed file
  // holding the picture, the sound as Anki's sound tag.
  static const FixedPattern img(R"re(<img src="([^"]+)">)re");
  static const FixedPattern sound(R"re(\[sound:([^\]]+)\])re");
  std::string image_name, sound_name;
  ASSERT_TRUE(RE2::PartialMatch(basic, img, &image_name)) << basic;
  ASSERT_TRUE(RE2::PartialMatch(basic, sound, &sound_name)) << basic;
  EXPECT_TRUE(basic.starts_with("What is this?<br>")) << basic;
  EXPECT_EQ(basic.find('\n'), std::string::npos) << basic;
  EXPECT_EQ(basic.find("!["), std::string::npos) << basic;
  EXPECT_EQ(files.at(image_name), "PNG heart bytes");
  EXPECT_EQ(files.at(sound_name), "MP3 beat bytes");
  EXPECT_EQ(cloze, "{{c1::Paris}} is in {{c2::France}}, {{c3::Europe}}\x1fGeography");

  // Imported again into a fresh database: the same cards, tags and files.
  Store second(dir.path() / "second");
  second.import((dir.path() / "export.apkg").string());
  EXPECT_EQ(second.content(), first.content());
  EXPECT_EQ(first.content().size(), 2u);
}

// Pictures sit on lines of their own once imported; taking the package
// out and in again must not move them further away from their text.
TEST(ApkgRoundTrip, ExportImportExportKeepsTheFields) {
  testing::TempDir dir;
  for (const char* name : {"first", "second", "third"}) fs::create_directories(dir.path() / name);
  testing::write_file(dir.path() / "source.apkg",
                      testing::anki_package(testing::legacy_collection(R"sql(
INSERT INTO notes VALUES (10, 1700, 'Picture: <img src="heart.png">' || char(31) || 'A heart<img src="heart.png">after',
  '');
INSERT INTO notes VALUES (11, 1700, 'Two<br><br><img src="heart.png"><img src="beat.png">' || char(31) || 'x', '');
INSERT INTO notes VALUES (12, 1800, 'The {{c1::heart}}<div><img src="heart.png"></div>' || char(31) || '', '');
INSERT INTO cards VALUES (100, 10, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO cards VALUES (110, 11, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO cards VALUES (120, 12, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, NULL);
)sql"),
                                            {{"heart.png", "PNG heart bytes"}, {"beat.png", "PNG beat bytes"}}));
  std::vector<std::string> fields_of_each_export;
  std::vector<std::vector<std::string>> content_of_each_store;
  std::string package = (dir.path() / "source.apkg").string();
  for (const char* name : {"first", "second", "third"}) {
    Store store(dir.path() / name);
    store.import(package);
    content_of_each_store.push_back(store.content());
    auto exported =
        ExportService(store.db->connection()).export_apkg(store.deck_id(), store.media, system_clock()->utc_now());
    ASSERT_TRUE(exported.has_value()) << exported.error().display();
    // Each store names its copies of the files anew: compare the pictures by their bytes.
    static const FixedPattern picture(R"re(<img src="([^"]+)">)re");
    std::vector<std::string> fields;
    for (const auto& note : testing::read_apkg_collection(*exported).notes) {
      fields.push_back(replace_each(note.flds, picture, [&](MatchGroups groups) {
        return "<img " + file_bytes(fs::path(store.media) / std::string(view(groups[1]))) + ">";
      }));
    }
    std::sort(fields.begin(), fields.end());
    std::string joined;
    for (const auto& field : fields) joined += field + "\n";
    fields_of_each_export.push_back(joined);
    package = (dir.path() / name / "export.apkg").string();
    testing::write_file(package, *exported);
  }
  EXPECT_EQ(content_of_each_store[1], content_of_each_store[0]);
  EXPECT_EQ(content_of_each_store[2], content_of_each_store[1]);
  EXPECT_EQ(fields_of_each_export[1], fields_of_each_export[0]);
  EXPECT_EQ(fields_of_each_export[2], fields_of_each_export[1]);
}

// Paragraphs and code blocks survive the import, the export and the import
// of the export: a code card stays a code block.
TEST(ApkgRoundTrip, ParagraphsAndCodeBlocksSurvive) {
  testing::TempDir dir;
  fs::create_directories(dir.path() / "first");
  fs::create_directories(dir.path() / "second");
  testing::write_file(dir.path() / "source.apkg", testing::anki_package(testing::legacy_collection(R"sql(
INSERT INTO notes VALUES (10, 1700,
  '<p>Which branch runs?</p><pre><code class="language-python">if a &lt; b:<br>    print(a)</code></pre>'
  || char(31) || '<p>The <code>if</code> branch</p><p>when a is smaller</p>', '');
INSERT INTO cards VALUES (100, 10, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);
)sql"),
                                                                        {}));
  Store first(dir.path() / "first");
  first.import((dir.path() / "source.apkg").string());
  const std::vector<std::string> expected = {
      "basic | <p>Which branch runs?</p>\n<pre><code class=\"language-python\">if a &lt; b:\n    print(a)</code></pre> "
      "| "
      "<p>The <code>if</code> branch</p>\n<p>when a is smaller</p> | "};
  EXPECT_EQ(first.content(), expected);

  auto exported =
      ExportService(first.db->connection()).export_apkg(first.deck_id(), first.media, system_clock()->utc_now());
  ASSERT_TRUE(exported.has_value()) << exported.error().display();
  testing::write_file(dir.path() / "export.apkg", *exported);
  Store second(dir.path() / "second");
  second.import((dir.path() / "export.apkg").string());
  EXPECT_EQ(second.content(), expected);
}

}  // namespace
}  // namespace travik::packages
