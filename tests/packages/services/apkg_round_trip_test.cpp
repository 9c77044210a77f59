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
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/clock/wall_clock.h"
#include "core/packages/regex_passes.h"
#include "core/packages/services/export_service.h"
#include "core/packages/services/import_service.h"
#include "core/packages/zip_reader.h"
#include "core/store/database.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/uuid.h"
#include "core/store/types/media_file_name.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/packages/services/apkg_collection_rows.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

namespace fs = std::filesystem;

// Sends Anki packages through import, export and import again, and checks that cards, tags, fields
// and media files come out unchanged. A package is written to a temporary directory, a Store
// parses and persists it into its own database and media folder, and the export service turns that
// store back into package bytes. Those bytes are inspected directly and also fed to a further,
// empty Store. Media files can get new names on the way, so comparisons between stores go by file
// bytes. The directory of each Store is created before the Store itself.
const std::map<std::string, std::string> kMedia = {{"heart.png", "PNG heart bytes"}, {"beat.mp3", "MP3 beat bytes"}};

// Note 10 is a front and back pair with one card; note 11 holds three cloze numbers and so has
// three cards, with ord 0, 1 and 2 for c1, c2 and c3. char(31) is the separator Anki puts between
// the fields of a note.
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

  // Parsing comes first and gets the media folder; its result is then moved into the persisting
  // step, so it can't be used afterwards. The ASSERT macros need a void function, and a failing
  // one leaves only this method: the calling test carries on.
  void import(const std::string& package_path) {
    auto parsed = ImportService::parse_apkg(package_path, media, nullptr, system_clock()->utc_now().date);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
    auto result =
        ImportService(db->connection()).persist_apkg(std::move(*parsed), "u1", nullptr, system_clock()->utc_now());
    ASSERT_TRUE(result.has_value()) << result.error().display();
    ASSERT_TRUE(result->errors.empty());
  }

  // The two value_or calls peel off two layers, a failed query and an absent value, and both end
  // as an empty string. It fits only packages whose deck is called Default.
  std::string deck_id() {
    auto st = db->connection().prepare("SELECT id FROM decks WHERE name = 'Default'");
    return st->scalar_optional_text().value_or(std::nullopt).value_or("");
  }

  // Each card as "type | front | back | tags", with every "/media/<name>"
  // replaced by the bytes of that file, so stores that gave the same files
  // other names compare equal.
  std::vector<std::string> content() {
    // Tag names are sorted before they are joined, so the order in which tags were attached can't
    // make two stores differ. A card without tags gets NULL here, which becomes empty text below.
    auto st = db->connection().prepare(
        "SELECT c.card_type, c.front_content, c.back_content, "
        "(SELECT group_concat(name, ' ') FROM (SELECT t.name FROM note_tags nt JOIN tags t ON t.id = nt.tag_id "
        " WHERE nt.note_id = c.note_id ORDER BY t.name)) FROM cards c");
    auto rows = st->collect<std::string>([](store::Row& row) {
      return row.text(0) + " | " + row.text(1) + " | " + row.text(2) + " | " + row.optional_text(3).value_or("");
    });
    std::vector<std::string> out;
    // The match ends at the first character outside the class, such as a closing quote or bracket.
    // A reference to the heart picture thus turns into "<PNG heart bytes>", whatever name the
    // store gave the file.
    static const FixedPattern media_ref(R"re(/media/([A-Za-z0-9._~%-]+))re");
    for (const auto& row : rows.value_or(std::vector<std::string>{})) {
      out.push_back(replace_each(row, media_ref, [&](MatchGroups groups) {
        return "<" + file_bytes(fs::path(media) / std::string(view(groups[1]))) + ">";
      }));
    }
    // The query sets no order, so sorting is what makes the lists of two stores comparable.
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string media;
  // Optional because the database exists only once opening has returned in the constructor body.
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
  // The media entry is a JSON object from ZIP entry name to file name. The loop turns it round, so
  // that a name found in a field leads straight to the bytes.
  auto media_list = nlohmann::json::parse(entry_text("media"));
  std::map<std::string, std::string> files;  // listed name -> bytes
  for (const auto& [entry, name] : media_list.items()) files[name.get<std::string>()] = entry_text(entry);
  // Two files under one name would collapse into a single map key, so this also shows that the
  // listed names differ.
  ASSERT_EQ(files.size(), 2u);
  // The collection is written out as a file of its own because SQLite opens a path, not an entry
  // within a ZIP.
  testing::write_file(dir.path() / "export.anki2", entry_text("collection.anki2"));
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir.path() / "export.anki2").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Closes the connection even when a later ASSERT leaves the test early.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> collection(raw, sqlite3_close);
  // Tags serve as the key because they tell the two notes apart without relying on ids surviving
  // the trip.
  std::map<std::string, std::string> notes;  // tags -> fields
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT tags, flds FROM notes", -1, &st, nullptr), SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW) {
    notes[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  }
  // Has to happen before the connection closes at the end of the test, since sqlite3_close refuses
  // while a statement is still open.
  sqlite3_finalize(st);
  ASSERT_EQ(notes.size(), 2u);
  const std::string& basic = notes.at(" anatomy cardio ");
  // The source gave this tag as 'geo' without spaces; the export is expected to pad it on both
  // sides, as Anki stores tags. A lookup that finds nothing throws and fails the test.
  const std::string& cloze = notes.at(" geo ");
  // HTML fields: line breaks as <br>, the image as <img> of a listed file
  // holding the picture, the sound as Anki's sound tag.
  static const FixedPattern img(R"re(<img src="([^"]+)">)re");
  static const FixedPattern sound(R"re(\[sound:([^\]]+)\])re");
  std::string image_name, sound_name;
  // The names are captured, not spelled out, because the export may list the files under other
  // names. Looking them up in the map below proves that each reference leads to the right bytes.
  ASSERT_TRUE(RE2::PartialMatch(basic, img, &image_name)) << basic;
  ASSERT_TRUE(RE2::PartialMatch(basic, sound, &sound_name)) << basic;
  EXPECT_TRUE(basic.starts_with("What is this?<br>")) << basic;
  // Neither a raw line break nor the start of a Markdown image may be left in the HTML field.
  EXPECT_EQ(basic.find('\n'), std::string::npos) << basic;
  EXPECT_EQ(basic.find("!["), std::string::npos) << basic;
  EXPECT_EQ(files.at(image_name), "PNG heart bytes");
  EXPECT_EQ(files.at(sound_name), "MP3 beat bytes");
  // The escape \x1f ends at the G only because G is no hex digit. A field starting with a digit or
  // a letter from a to f would be swallowed by it and would need a split string literal.
  EXPECT_EQ(cloze, "{{c1::Paris}} is in {{c2::France}}, {{c3::Europe}}\x1fGeography");

  // Imported again into a fresh database: the same cards, tags and files.
  Store second(dir.path() / "second");
  second.import((dir.path() / "export.apkg").string());
  EXPECT_EQ(second.content(), first.content());
  // Guards the comparison above, which two empty lists would pass as well. The four source cards
  // count as two here because the three cloze cards of note 11 are stored as one.
  EXPECT_EQ(first.content().size(), 2u);
}

// Pictures sit on lines of their own once imported; taking the package
// out and in again must not move them further away from their text.
TEST(ApkgRoundTrip, ExportImportExportKeepsTheFields) {
  testing::TempDir dir;
  for (const char* name : {"first", "second", "third"}) fs::create_directories(dir.path() / name);
  // The pictures stand after text, between two pieces of text, after a double line break, side by
  // side and inside a div. These are the places where line breaks added at import could pile up
  // with every trip.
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
  // The package the next store reads. It starts as the source and is set to the fresh export at
  // the end of each round, so the three stores form a chain and don't all import the same file.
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
      // Swaps the file name inside each image tag for the bytes from this store's media folder, so
      // a heart picture reads "<img PNG heart bytes>" in every round.
      fields.push_back(replace_each(note.flds, picture, [&](MatchGroups groups) {
        return "<img " + file_bytes(fs::path(store.media) / std::string(view(groups[1]))) + ">";
      }));
    }
    // Sorted so that the order of the notes in the package doesn't count.
    std::sort(fields.begin(), fields.end());
    std::string joined;
    for (const auto& field : fields) joined += field + "\n";
    fields_of_each_export.push_back(joined);
    package = (dir.path() / name / "export.apkg").string();
    testing::write_file(package, *exported);
  }
  // Neighbours in the chain are compared, with the first store as the baseline and not the source
  // package, since the first import may rearrange the HTML. From then on nothing may move.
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
  // The blocks are separated by a newline, the <br> inside the code has become a real newline, and
  // the four spaces of indent and the escaped &lt; are kept. The text ends in "| " because the
  // note has no tags.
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
  // Compared with the same literal as the first store, so a change made by the export and undone
  // by nothing would show here.
  EXPECT_EQ(second.content(), expected);
}

// The occlusion documents of an 800 x 600 picture with two regions, the
// first labelled, asking region `asked`.
std::string occlusion_document(int asked, bool answer) {
  // The front and back of a card differ only in showAnswer. Regions count from 0, so asked must be
  // 0 or 1 here. The picture's name is percent-encoded in imageSrc, while the file on disk has a
  // plain space.
  return std::string(R"({"activeRegion":)") + std::to_string(asked) +
         R"(,"footer":"","header":"","imageHeight":600.0,"imageSrc":"/media/cell%20map.png","imageWidth":800.0,)"
         R"("regions":[{"height":28.0,"label":"Nucleus","width":90.0,"x":120.0,"y":64.0},)"
         R"({"height":30.5,"label":null,"width":110.0,"x":310.25,"y":200.0}],"showAnswer":)" +
         (answer ? "true" : "false") + R"(,"type":"occlusion"})";
}

// An image-occlusion card goes out as a note other programs show as its
// picture with the asked region masked, and its label as the answer; the
// package comes back into a fresh database as the same occlusion cards
// with their picture.
TEST(ApkgRoundTrip, AnOcclusionCardShowsItsPictureElsewhereAndComesBackAsItself) {
  testing::TempDir dir;
  // The media folder is created by hand because this test puts the picture there itself and
  // doesn't import it.
  fs::create_directories(dir.path() / "first" / "media");
  fs::create_directories(dir.path() / "second");
  Store first(dir.path() / "first");
  testing::write_file(fs::path(first.media) / "cell map.png", "PNG cell bytes");
  const std::string deck_id = new_uuid_v4();
  ASSERT_TRUE(store::DeckRepo(first.db->connection())
                  .create(Deck{deck_id, "u1", "Cells", "", std::nullopt, std::nullopt, "2026-01-01", "2026-01-01"})
                  .has_value());
  // One card for each region, both showing the same picture. The export is expected to make a note
  // of each.
  for (int asked : {0, 1}) {
    Card card;
    card.id = new_uuid_v4();
    card.deck_id = deck_id;
    card.front_content = occlusion_document(asked, false);
    card.back_content = occlusion_document(asked, true);
    card.card_type = "image_occlusion";
    card.card_state = "new";
    ASSERT_TRUE(store::CardRepo(first.db->connection()).create(card).has_value());
  }
  auto exported = ExportService(first.db->connection()).export_apkg(deck_id, first.media, system_clock()->utc_now());
  ASSERT_TRUE(exported.has_value()) << exported.error().display();

  // As another program reads it: the note type's templates show the
  // picture and mask, then the answer, never the documents.
  const testing::ApkgCollectionRows rows = testing::read_apkg_collection(*exported);
  ASSERT_EQ(rows.notes.size(), 2u);
  // The models document is keyed by the note type id written as a string, hence the conversion
  // from the integer column.
  const auto& model = rows.models.at(std::to_string(rows.notes[0].mid));

  EXPECT_EQ(model.at("name"), "Travik Occlusion");
  std::vector<std::string> field_names;
  for (const auto& field : model.at("flds")) field_names.push_back(field.at("name"));
  EXPECT_EQ(field_names, (std::vector<std::string>{"Occlusion", "Answer Occlusion", "Image", "Mask", "Answer"}));
  const auto& card_template = model.at("tmpls").at(0);
  for (const char* shown : {"{{Image}}", "{{Mask}}"}) {
    EXPECT_NE(card_template.at("qfmt").get<std::string>().find(shown), std::string::npos) << shown;
  }
  EXPECT_NE(card_template.at("afmt").get<std::string>().find("{{Answer}}"), std::string::npos);
  for (const char* hidden : {"{{Occlusion}}", "{{Answer Occlusion}}"}) {
    EXPECT_EQ(card_template.at("qfmt").get<std::string>().find(hidden), std::string::npos) << hidden;
    EXPECT_EQ(card_template.at("afmt").get<std::string>().find(hidden), std::string::npos) << hidden;
  }
  auto zip = ZipArchive::open_bytes(*exported);
  ASSERT_TRUE(zip.has_value());
  std::map<std::string, std::string> files;  // listed name -> bytes
  const auto media_list = nlohmann::json::parse(testing::apkg_entry_text(*zip, "media"));
  for (const auto& [entry, name] : media_list.items()) {
    files[name.get<std::string>()] = testing::apkg_entry_text(*zip, entry);
  }
  // Both cards use the picture, yet it is listed once, and under its decoded name, with a space in
  // place of %20.
  EXPECT_EQ(files, (std::map<std::string, std::string>{{"cell map.png", "PNG cell bytes"}}));
  // Masks in percent of the 800 x 600 picture: 120/800 = 15 %, 64/600 =
  // 10.667 %, 90/800 = 11.25 %, 28/600 = 4.667 %; and 310.25/800 =
  // 38.781 %, 200/600 = 33.333 %, 110/800 = 13.75 %, 30.5/600 = 5.083 %.
  const std::vector<std::vector<std::string>> shown = {
      {"<img src=\"cell map.png\">",
       R"(<div class="mask" style="left: 15.000%; top: 10.667%; width: 11.250%; height: 4.667%"></div>)", "Nucleus"},
      {"<img src=\"cell map.png\">",
       R"(<div class="mask" style="left: 38.781%; top: 33.333%; width: 13.750%; height: 5.083%"></div>)", ""}};
  std::vector<std::vector<std::string>> got;
  for (const auto& note : rows.notes) {
    std::vector<std::string> fields;
    std::stringstream flds(note.flds);
    // getline yields no last piece when the text ends in the separator. The note of the unlabelled
    // region ends that way, since its answer is empty: the loop gives four fields and the line
    // after it adds the fifth.
    for (std::string field; std::getline(flds, field, '\x1f');) fields.push_back(field);
    if (note.flds.ends_with('\x1f')) fields.emplace_back();
    ASSERT_EQ(fields.size(), 5u) << note.flds;
    // The exported document names the file as the media list does, without the /media/ prefix and
    // without percent-encoding.
    EXPECT_EQ(nlohmann::json::parse(fields[0]).at("imageSrc"), "cell map.png");
    got.push_back({fields[2], fields[3], fields[4]});
  }
  // Puts the notes in the order of the expected list by comparing the mask text. The two masks
  // first differ at the digits of left, where "15.000" sorts before "38.781".
  std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a[1] < b[1]; });
  EXPECT_EQ(got, shown);

  // Imported again into a fresh database: the same occlusion cards, their
  // picture in its media folder.
  Store second(dir.path() / "second");
  testing::write_file(dir.path() / "cells.apkg", *exported);
  second.import((dir.path() / "cells.apkg").string());
  auto st = second.db->connection().prepare("SELECT card_type, front_content, back_content FROM cards");
  auto cards = st->collect<std::vector<std::string>>([](store::Row& row) {
    return std::vector<std::string>{row.text(0), row.text(1), row.text(2)};
  });
  ASSERT_TRUE(cards.has_value());
  ASSERT_EQ(cards->size(), 2u);
  // A set, so that two cards asking the same region would leave one element and fail the final
  // check.
  std::set<int> asked;
  for (const auto& card : *cards) {
    EXPECT_EQ(card[0], "image_occlusion");
    auto front = nlohmann::json::parse(card[1]);
    auto back = nlohmann::json::parse(card[2]);
    const int region = front.at("activeRegion");
    asked.insert(region);
    // The expected document is rebuilt from the region the card itself reports, so the order of
    // the rows doesn't matter. Comparing parsed JSON also ignores differences in spacing and key
    // order.
    auto original = nlohmann::json::parse(occlusion_document(region, false));
    EXPECT_EQ(front.at("regions"), original.at("regions"));
    EXPECT_EQ(front.at("showAnswer"), false);
    EXPECT_EQ(back.at("showAnswer"), true);
    const std::string source = front.at("imageSrc");
    ASSERT_TRUE(source.starts_with("/media/")) << source;
    // Dropping 7 characters removes "/media/", and the rest is percent-decoded to get the name on
    // disk. The bytes are checked and not the name, which the import may have changed.
    EXPECT_EQ(file_bytes(fs::path(second.media) / percent_decode_media_ref(source.substr(7))), "PNG cell bytes");
    EXPECT_EQ(back.at("imageSrc"), source);
  }
  EXPECT_EQ(asked, (std::set<int>{0, 1}));
}

}  // namespace
}  // namespace travik::packages
