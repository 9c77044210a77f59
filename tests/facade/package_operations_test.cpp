// The facade's import, export, sharing and backup operations: the plugin
// path and its hooks, the Anki reader, hostile files that write nothing,
// share codes and archives end to end, and the backup copy.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/packages/share_code.h"
#include "tests/packages/io/zip_builder.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/plugins/scripted_plugin.h"

namespace travik::facade {
namespace {

namespace fs = std::filesystem;
using plugins::HookType;

// All plugins added by a test write to the one shared log_, so hooks_called() shows the order of
// calls across plugins and not just within one.
class PackageOperationsTest : public testing::FacadeTest {
 protected:
  // Registers an in-process plugin listening to the given hooks.
  testing::ScriptedPlugin& add_plugin(const std::string& id, std::vector<HookType> hooks) {
    auto plugin = std::make_unique<testing::ScriptedPlugin>(testing::manifest_listening(id, std::move(hooks)), log_);
    // The reference is taken before ownership moves to the registry. The move transfers the
    // pointer and leaves the object in place, so the reference holds for as long as the registry
    // keeps the plugin.
    testing::ScriptedPlugin& ref = *plugin;
    auto registered = db_->write_registry([&](plugins::HookRegistry& registry) {
      registry.register_verified(testing::verified(std::move(plugin)), "{}");
    });
    EXPECT_TRUE(registered.has_value());
    // Tests set the plugin's behaviour through this reference after registering it, so the hooks
    // are assigned before the first import and read when it runs.
    return ref;
  }

  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = dir_.file(name);
    testing::write_file(path, bytes);
    return path;
  }

  // Only the hook names are returned, in call order; they carry the plugin id in front, as in
  // "csv:on_import_format".
  std::vector<std::string> hooks_called() const {
    std::vector<std::string> hooks;
    for (const auto& call : *log_) hooks.push_back(call.hook);
    return hooks;
  }

  // Two notes with one card each: 'hola' with a tag and one past review, and a cloze note without
  // either. char(31) separates the fields of a note, and the card rows place the two cards in
  // different decks, 55 and 1.
  std::string basic_package() {
    return testing::anki_package(testing::legacy_collection(R"sql(
INSERT INTO notes VALUES (10, 1700, 'hola' || char(31) || 'hello', 'verb');
INSERT INTO notes VALUES (11, 1800, '{{c1::Paris}} is in France' || char(31) || '', '');
INSERT INTO cards VALUES (100, 10, 55, 0, 2, 2, 10, 3, 2500, 2, 0, 0, 0, NULL);
INSERT INTO cards VALUES (110, 11, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO revlog VALUES (1735689600000, 100, 3, 3, 1, 2500, 4000, 1);
)sql"));
  }

  std::shared_ptr<std::vector<testing::ScriptedPlugin::Call>> log_ =
      std::make_shared<std::vector<testing::ScriptedPlugin::Call>>();
};

TEST_F(PackageOperationsTest, AnkiPackageImportsAndTellsThePlugins) {
  auto& tap = add_plugin("tap", {HookType::OnCardsImported});
  std::string payload;
  // The payload is only copied out here and examined after the import, so that a failed comparison
  // does not happen inside the hook.
  tap.cards_imported = [&](const std::string& p) {
    payload = p;
    return Status{};
  };
  auto result = db_->import_apkg(write("deck.apkg", basic_package()), "u1");
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->decks_imported, 3);  // Default, Lang, Lang::French
  EXPECT_EQ(result->cards_imported, 2);
  EXPECT_EQ(result->reviews_imported, 1);
  EXPECT_EQ(result->tags_imported, 1);
  EXPECT_EQ(result->note_types_preserved, 2);  // Basic and Cloze
  EXPECT_TRUE(result->errors.empty());
  // The cloze marker loses its number on the way in: {{c1::Paris}} is stored as {{Paris}}.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE card_type = 'cloze' AND front_content = '{{Paris}} is in France'"),
            1);
  auto received = nlohmann::json::parse(payload);
  received.erase("settings");  // the registry hands each plugin its settings too
  EXPECT_EQ(received, (nlohmann::json{{"decks_imported", 3}, {"cards_imported", 2}, {"cards_failed", 0}}));
}

// Both problems are in otherwise good data, so the import succeeds and reports them. The script
// element is stripped from the front, leaving "q", and the review is dropped because its time,
// 946598400000 ms, falls on the last day of 1999.
TEST_F(PackageOperationsTest, WarningsReachTheApplication) {
  auto result = db_->import_apkg(write("deck.apkg", testing::anki_package(testing::legacy_collection(R"sql(
INSERT INTO notes VALUES (10, 1700, '<script>x()</script>q' || char(31) || 'a', '');
INSERT INTO cards VALUES (100, 10, 1, 0, 2, 2, 10, 3, 2500, 2, 0, 0, 0, NULL);
INSERT INTO revlog VALUES (946598400000, 100, 3, 3, 1, 2500, 4000, 1);
)sql"))),
                                 "u1");
  ASSERT_TRUE(result.has_value()) << result.error().display();
  // The size is asserted before indexing. std::get then also checks the kind of each warning,
  // since it throws when the variant holds another one.
  ASSERT_EQ(result->warnings.size(), 2u);
  EXPECT_EQ(
      std::get<ffi_import_warning::HtmlNormalized>(result->warnings[0]),
      (ffi_import_warning::HtmlNormalized{"10", "Front", "HTML cleaner stripped script/style/iframe content", "q"}));
  EXPECT_EQ(std::get<ffi_import_warning::InvalidRevlogTimestamp>(result->warnings[1]),
            (ffi_import_warning::InvalidRevlogTimestamp{946598400000, 1999}));
  EXPECT_EQ(result->reviews_skipped, 1);
}

// The report can open the imported deck and say when a package came in
// again as second decks.
TEST_F(PackageOperationsTest, ImportNamesItsDecksAndThoseMadeASecondTime) {
  auto first = db_->import_apkg(write("deck.apkg", basic_package()), "u1");
  ASSERT_TRUE(first.has_value()) << first.error().display();
  std::map<std::string, int32_t> cards_by_deck;
  for (const auto& deck : first->decks) {
    // The reported card count of each deck is checked against the rows stored under its id, which
    // also proves that the id leads to the right deck.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE deck_id = '" + deck.deck_id + "'"), deck.card_count);
    cards_by_deck[deck.name] = deck.card_count;
  }
  // "Lang" holds no cards itself and is there as the parent of "Lang::French", yet it is still
  // reported, with 0.
  EXPECT_EQ(cards_by_deck, (std::map<std::string, int32_t>{{"Default", 1}, {"Lang", 0}, {"Lang::French", 1}}));
  EXPECT_TRUE(first->repeated_deck_names.empty());

  auto again = db_->import_apkg(write("deck.apkg", basic_package()), "u1");
  ASSERT_TRUE(again.has_value()) << again.error().display();
  // A second import adds decks again instead of merging. Only the top-level name is given for a
  // repeated tree: "Lang" stands for "Lang::French" too.
  EXPECT_EQ(again->repeated_deck_names, (std::vector<std::string>{"Default", "Lang"}));
  // Another user's decks are not the learner's.
  auto other = db_->import_apkg(write("deck.apkg", basic_package()), "u2");
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->repeated_deck_names.empty());
}

TEST_F(PackageOperationsTest, PluginPathTurnsAFileIntoCards) {
  auto& format = add_plugin("csv", {HookType::OnImportFormat, HookType::OnCardsImported});
  std::string extension;
  // The hook receives the extension without its dot and the raw bytes of the file. The answer
  // mixes usable and unusable entries to show how each is counted.
  format.import_format = [&](const std::string& ext, const std::vector<uint8_t>& bytes) {
    extension = ext;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "q1,a1\n");
    return Result<std::optional<std::string>>(
        R"({"deck_name":"  ","cards":[{"front":"Q1","back":"A1"},{"front":"Q2"},{"back":"no front"},{"front":"   "},7]})");
  };
  auto result = db_->import_apkg(write("words.csv", "q1,a1\n"), "u1");
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(extension, "csv");
  EXPECT_EQ(result->decks_imported, 1);
  // Of the five entries, Q1 and Q2 become cards, Q2 with an empty back. The blank front counts as
  // failed, while the entry without a front and the bare number 7 are passed over without being
  // counted.
  EXPECT_EQ(result->cards_imported, 2);
  EXPECT_EQ(result->cards_failed, 1);  // the blank front
  // The answer's deck name is only spaces, so the default name is used.
  EXPECT_EQ(text("SELECT name FROM decks"), "Imported Deck");
  EXPECT_EQ(text("SELECT back_content FROM cards WHERE front_content = 'Q2'"), "");
  // The format hook must come first, and the imported hook follows once the cards are in.
  EXPECT_EQ(hooks_called(), (std::vector<std::string>{"csv:on_import_format", "csv:on_cards_imported"}));
}

TEST_F(PackageOperationsTest, PluginAnswersWithoutCardsFallBackToTheAnkiReader) {
  struct Case {
    const char* name;
    std::optional<std::string> answer;
  };
  for (const auto& c : std::vector<Case>{{"empty list", R"({"deck_name":"x","cards":[]})"},
                                         {"no string front", R"({"cards":[{"front":1},{"back":"b"}]})"},
                                         {"not JSON", "nope"},
                                         {"no answer", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    log_->clear();
    // Each case starts over: the old database handle is released before SetUp runs again by hand,
    // so the plugin from the case before cannot answer in this one.
    db_ = nullptr;
    SetUp();
    auto& format = add_plugin("fmt", {HookType::OnImportFormat, HookType::OnCardsImported});
    format.import_format = [&](const std::string&, const std::vector<uint8_t>&) {
      return Result<std::optional<std::string>>(c.answer);
    };
    auto result = db_->import_apkg(write("notes.txt", "plain text"), "u1");
    ASSERT_FALSE(result.has_value());
    // The file is plain text and no archive, so this error can only come from the Anki reader,
    // which proves that the import went on to it after the plugin's answer was turned down.
    EXPECT_TRUE(result.error().message().starts_with("Internal: Failed to open ZIP: ")) << result.error().message();
    EXPECT_EQ(hooks_called(), (std::vector<std::string>{"fmt:on_import_format"}));  // no tap after a failure
    EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 0);
  }
}

// Puts the given SQL into a collection that already has one note, so that what makes the file
// unacceptable is the added statement alone.
std::string collection_with(const std::string& sql) {
  return testing::anki_package(testing::legacy_collection("INSERT INTO notes VALUES (10, 1700, 'q', '');" + sql));
}

TEST_F(PackageOperationsTest, HostileFilesWriteNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string message_start;
  };
  std::string good = basic_package();
  // A ZIP file keeps its directory at the end, so half a file cannot be opened at all. The other
  // two open as archives but hold a trigger or a view where plain tables are expected, and are
  // refused as invalid packages.
  std::vector<Case> cases = {
      {"truncated", good.substr(0, good.size() / 2), "Internal: Failed to open ZIP: "},
      {"trigger", collection_with("CREATE TRIGGER t AFTER INSERT ON cards BEGIN DELETE FROM notes; END;"),
       "Invalid input: Invalid .apkg file: "},
      {"view",
       testing::anki_package(
           testing::sqlite_file_bytes("CREATE TABLE n (id, mid, flds, tags); CREATE VIEW notes AS SELECT * FROM n;")),
       "Invalid input: Invalid .apkg file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = db_->import_apkg(write("hostile.apkg", c.bytes), "u1");
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().display().find(c.message_start) != std::string::npos) << result.error().display();
    // The refusal has to leave neither decks nor note types behind. All cases share one database,
    // so a leftover of any case would also show up in the next.
    EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM note_types"), 0);
  }
}

// One name climbs out with ".." and the other is absolute. The import itself still succeeds; the
// entries are just not written to those places.
TEST_F(PackageOperationsTest, MediaEntriesOutsideTheMediaDirectoryAreNotWritten) {
  auto result = db_->import_apkg(
      write("deck.apkg", testing::anki_package(testing::legacy_collection(""),
                                               {{"../escape.png", "A"}, {"/tmp/abs-travik-test.png", "B"}})),
      "u1");
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_FALSE(fs::exists(dir_.path() / "escape.png"));
  EXPECT_FALSE(fs::exists("/tmp/abs-travik-test.png"));
  for (const auto& entry : fs::directory_iterator(db_->media_dir())) {
    // symlink_status looks at the entry itself and does not follow it, so a link left in the media
    // directory would fail here even if it pointed to a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry.path()))) << entry.path();
  }
}

TEST_F(PackageOperationsTest, ExportedPackageImportsAgain) {
  ASSERT_TRUE(db_->import_apkg(write("deck.apkg", basic_package()), "u1").has_value());
  // The cloze card is alone in its deck, which is why a single card comes back although the first
  // package held two.
  std::string deck = text("SELECT deck_id FROM cards WHERE card_type = 'cloze'");
  auto bytes = db_->export_apkg(deck);
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
  auto again = db_->import_apkg(write("again.apkg", *bytes), "u2");
  ASSERT_TRUE(again.has_value()) << again.error().display();
  EXPECT_EQ(again->cards_imported, 1);
  // One copy belongs to u1 and one to u2, so the cloze text has survived the export and the second
  // import unchanged.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE front_content = '{{Paris}} is in France'"), 2);

  auto missing = db_->export_apkg("nope");
  ASSERT_FALSE(missing.has_value());
  // An unknown deck is invalid input for this export, whereas share_generate_code reports the same
  // situation as not found.
  EXPECT_EQ(missing.error(), FfiError::invalid_input("Deck not found: nope"));
}

TEST_F(PackageOperationsTest, ShareCodeThereAndBack) {
  ASSERT_TRUE(db_->import_apkg(write("deck.apkg", basic_package()), "u1").has_value());
  std::string deck = text("SELECT deck_id FROM cards WHERE front_content = 'hola'");
  auto code = db_->share_generate_code(deck, true);
  ASSERT_TRUE(code.has_value()) << code.error().display();
  EXPECT_TRUE(code->fits_in_qr);
  auto imported = db_->share_import_code(code->share_code, "u2");
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  EXPECT_EQ(imported->deck_name, "Lang::French");
  EXPECT_EQ(imported->card_count, 1);
  // The code was generated with true as its second argument, and the card's state and due date
  // arrive exactly as they are in the source deck.
  EXPECT_EQ(text("SELECT card_state || ' ' || due_date FROM cards WHERE deck_id = '" + imported->deck_id + "'"),
            text("SELECT card_state || ' ' || due_date FROM cards WHERE deck_id = '" + deck + "'"));

  // The reply names the deck as it was stored, not as the code spelled it.
  auto long_name = packages::encode_share_code({std::string(1000, 'n') + "\u202E", "", {}});
  ASSERT_TRUE(long_name.has_value());
  auto named = db_->share_import_code(*long_name, "u2");
  ASSERT_TRUE(named.has_value()) << named.error().display();
  // The name of 1000 letters and a text-direction mark is stored as its first 256 letters. The
  // warning below quotes just 64 of them.
  EXPECT_EQ(named->deck_name, std::string(256, 'n'));
  EXPECT_EQ(text("SELECT name FROM decks WHERE id = '" + named->deck_id + "'"), std::string(256, 'n'));
  // The cut reaches the application with the start of the name as kept.
  EXPECT_EQ(named->warnings,
            (std::vector<FfiImportWarning>{ffi_import_warning::NameCut{"deck name", std::string(64, 'n')}}));
  EXPECT_TRUE(imported->warnings.empty());

  EXPECT_EQ(db_->share_generate_code("nope", false).error(), FfiError::not_found("Deck with id 'nope'"));
  // One byte above the limit of 65536 is enough. The length is reported even though the letters
  // alone would pass as base64, so size is checked before decoding.
  EXPECT_EQ(db_->share_import_code(std::string(65537, 'A'), "u2").error(),
            FfiError::invalid_input("Share code is too large (65537 bytes; max 65536)"));
  auto bad = db_->share_import_code("eJ!!", "u2");
  ASSERT_FALSE(bad.has_value());
  EXPECT_TRUE(bad.error().message().starts_with("Invalid base64 in share code: ")) << bad.error().message();
  // The two are the shared deck and the one with the long name; the refused codes have added none.
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks WHERE user_id = 'u2'"), 2);
}

TEST_F(PackageOperationsTest, ArchiveThereAndBack) {
  ASSERT_TRUE(db_->create_deck("u1", "Pics", "").has_value());
  std::string deck = text("SELECT id FROM decks WHERE name = 'Pics'");
  ASSERT_TRUE(db_->create_card(deck, "![image](/media/p.png)", "back", "basic").has_value());
  // Opening a file for writing does not create its directory, so the media directory has to be
  // there before the picture is placed in it.
  fs::create_directories(db_->media_dir());
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before the export reads them.
  std::ofstream(fs::path(db_->media_dir()) / "p.png", std::ios::binary) << "PNG";

  auto bytes = db_->share_export_file(deck, false);
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
  // With the picture removed, finding it again after the import proves that it came out of the
  // archive and was not simply still there.
  fs::remove(fs::path(db_->media_dir()) / "p.png");
  auto imported = db_->share_import_file(*bytes, "u2");
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  EXPECT_EQ(imported->deck_name, "Pics");
  EXPECT_EQ(imported->card_count, 1);
  EXPECT_TRUE(fs::exists(fs::path(db_->media_dir()) / "p.png"));
  EXPECT_EQ(text("SELECT front_content FROM cards WHERE deck_id = '" + imported->deck_id + "'"),
            "![image](/media/p.png)");

  // The text begins with the signature of a ZIP entry but has no archive behind it, so the
  // signature by itself must not be enough.
  auto broken = db_->share_import_file("PK\x03\x04 not really", "u2");
  ASSERT_FALSE(broken.has_value());
  EXPECT_TRUE(broken.error().message().starts_with("Invalid .travik ZIP file: ")) << broken.error().message();
}

TEST_F(PackageOperationsTest, ArchiveOverItsLimitsLeavesNothing) {
  // The content is 64 MiB plus one byte of zeros, which deflates to very little. Its declared size
  // is then set to 1, so the import has to notice the excess while unpacking and cannot go by the
  // header.
  auto bomb = testing::deflated_entry("media/big.bin", std::string(67108865, '\0'));
  bomb.size = 1;
  // The small picture comes before the oversized one in both the card and the archive, so there is
  // a file already written that has to be taken away again when the import fails.
  std::string bytes = testing::build_zip(
      {testing::stored_entry("deck.json",
                             R"({"version":"1.0","deck_name":"Bomb","deck_description":"","cards":[)"
                             R"j({"card_type":"basic","front_content":"![a](/media/first.png) ![b](/media/big.bin)",)j"
                             R"("back_content":"","ease_factor":2.5,"interval":0,"card_state":"new","due_date":"",)"
                             R"("stability":0,"difficulty":0}],"media_files":[]})"),
       testing::stored_entry("media/first.png", "placed before the limit"), bomb});
  auto imported = db_->share_import_file(bytes, "u2");
  ASSERT_FALSE(imported.has_value());
  EXPECT_EQ(imported.error().message(),
            "big.bin holds more than its .travik entry declares (possible decompression bomb)");
  // is_empty throws on a missing path, so existence is tested first. Both outcomes count: the
  // directory was never made, or nothing was left in it.
  EXPECT_TRUE(!fs::exists(db_->media_dir()) || fs::is_empty(db_->media_dir()));
  EXPECT_EQ(text("SELECT CAST(COUNT(*) AS TEXT) FROM decks WHERE user_id = 'u2'"), "0");
}

TEST_F(PackageOperationsTest, BackupIsACompleteCopy) {
  ASSERT_TRUE(db_->create_deck("u1", "Kept", "").has_value());
  std::string target = dir_.file("backup.db");
  ASSERT_TRUE(db_->backup_database(target).has_value());
  sqlite3* copy = nullptr;
  // The copy is opened with SQLite directly and not through the facade, to show that it is a
  // complete database by itself. Read-only mode also never creates the file, so a missing backup
  // fails here.
  ASSERT_EQ(sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(copy, "SELECT name FROM decks", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // The text belongs to the statement and is gone once that is finalized, so it is compared first.
  // The statement in turn must be finalized before the close, which SQLite refuses while one is
  // open.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "Kept");
  sqlite3_finalize(st);
  sqlite3_close(copy);
  EXPECT_FALSE(db_->backup_database(target).has_value());  // an existing copy is never overwritten
}

}  // namespace
}  // namespace travik::facade
