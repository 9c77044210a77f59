/*
 * Checks the .travik archive, a ZIP with a deck.json and entries under media/, in both directions.
 * Export packs the listed files found in the media directory. Import either returns the media in
 * memory (import_travik_file) or streams them into a directory (import_travik_file_to), where a
 * clash gives a file a new name that renamed_media passes on to the card texts. Refusal cases are
 * built with build_zip, often by changing one field of an entry, and the streaming tests also look
 * at what remains on disk after a failure.
 */
#include "core/packages/travik_archive.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/clock/wall_clock.h"
#include "core/packages/zip_reader.h"
#include "core/packages/zip_writer.h"
#include "core/store/types/media_references.h"
#include "tests/packages/io/zip_builder.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

using testing::build_zip;
using testing::stored_entry;

// Each schedule field has a telling value, so a field lost on the way shows up when whole decks
// are compared.
ShareCard card(std::string front) {
  ShareCard c;
  c.card_type = "basic";
  c.front_content = std::move(front);
  c.back_content = "b";
  c.card_state = "review";
  c.ease_factor = 2.1;
  c.interval = 12;
  c.due_date = "2025-01-02";
  c.stability = 4.25;
  c.difficulty = 6.5;
  return c;
}

// The listed gone.png has no entry in the archives built from this, and import accepts that.
// deck_json_with searches for exact pieces of this text, so its spacing matters.
const std::string kDeckJson =
    R"({"version":"2.0","deck_name":"D","deck_description":"","cards":[],"media_files":["gone.png"]})";

// A deck.json whose one card shows each of `names` as a picture.
std::string deck_json_naming(const std::vector<std::string>& names) {
  // Names go into the text as given, so the caller has to percent-encode them. media_files stays
  // empty, yet the streaming import still places files that only a card shows.
  std::string front;
  for (const auto& name : names) front += "![image](/media/" + name + ") ";
  return travik_export_json({"1.0", "D", "", {card(front)}, {}});
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TravikArchive, RoundTripsDeckAndListedMedia) {
  testing::TempDir dir;
  write_file(dir.path() / "a.png", "png-a");
  write_file(dir.path() / "b.mp3", std::string(200000, 'b'));
  // sub/b.mp3 is looked up and packed by its last segment. missing.png has no file and .. gives no
  // file name, so both are left out of the archive without failing the export.
  TravikExport deck{"1.0",
                    "Deck ü",
                    "desc",
                    {card("![image](/media/a.png)"), card("x")},
                    {"a.png", "sub/b.mp3", "missing.png", ".."}};
  auto bytes = export_travik_file(deck, dir.path(), system_clock()->unix_now_seconds());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();

  auto zip = ZipArchive::open_bytes(*bytes);
  ASSERT_TRUE(zip.has_value());
  // Two packed media plus deck.json, which comes first; media follow in list order.
  ASSERT_EQ(zip->entry_count(), 3u);
  EXPECT_EQ(zip->entry(0)->name, "deck.json");
  EXPECT_EQ(zip->entry(1)->name, "media/a.png");
  EXPECT_EQ(zip->entry(2)->name, "media/b.mp3");

  auto imported = import_travik_file(*bytes);
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  EXPECT_EQ(imported->deck, deck);  // the list keeps every name, also skipped ones
  ASSERT_EQ(imported->media.size(), 2u);
  EXPECT_EQ(imported->media[0].name, "a.png");
  EXPECT_EQ(imported->media[0].bytes, "png-a");
  EXPECT_EQ(imported->media[1].name, "b.mp3");
  EXPECT_EQ(imported->media[1].bytes.size(), 200000u);
}

TEST(TravikArchive, DeckJsonIsPrettyInFieldOrder) {
  TravikExport deck{"1.0", "D", "", {}, {}};
  EXPECT_EQ(travik_export_json(deck),
            "{\n  \"version\": \"1.0\",\n  \"deck_name\": \"D\",\n  \"deck_description\": \"\",\n"
            "  \"cards\": [],\n  \"media_files\": []\n}");
}

TEST(TravikArchive, TwoNamesOfOneFileArePackedOnce) {
  testing::TempDir dir;
  write_file(dir.path() / "a.png", "x");
  // All three spellings come down to the file name a.png, so they must yield one entry.
  TravikExport deck{"1.0", "D", "", {}, {"/media/a.png", "a.png", "y/a.png"}};
  auto bytes = export_travik_file(deck, dir.path(), system_clock()->unix_now_seconds());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
  auto imported = import_travik_file(*bytes);
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  ASSERT_EQ(imported->media.size(), 1u);
  EXPECT_EQ(imported->media[0].name, "a.png");
  EXPECT_EQ(imported->media[0].bytes, "x");
}

TEST(TravikArchive, ExportDoesNotFollowLinksOutOfTheMediaDirectory) {
  testing::TempDir dir;
  // The link itself lies in the media directory but its target does not. Unlike a missing file,
  // which is skipped, it fails the whole export.
  std::filesystem::create_symlink("/etc/hostname", dir.path() / "link.png");
  TravikExport deck{"1.0", "D", "", {}, {"link.png"}};
  auto bytes = export_travik_file(deck, dir.path(), system_clock()->unix_now_seconds());
  ASSERT_FALSE(bytes.has_value());
  EXPECT_TRUE(bytes.error().message().starts_with("Failed to open media file link.png: "));
}

TEST(TravikArchive, TakesMediaEntriesByTheirSafeNames) {
  // Only entries under media/ count, so y.png and z.png are passed over although their last
  // segments are usable. The others are reduced to their last segment: media/../x.png becomes
  // x.png and media/pics/ an empty pics, while media/, .. and the dot file yield nothing. b.png
  // appears twice because the in-memory import does not merge equal names.
  std::string bytes =
      build_zip({stored_entry("media/a/b.png", "1"), stored_entry("media/", ""), stored_entry("media/..", "2"),
                 stored_entry("media/../x.png", "3"), stored_entry("../y.png", "4"), stored_entry("/etc/z.png", "5"),
                 stored_entry("media/.htaccess", "6"), stored_entry("media/pics/", ""),
                 stored_entry("media/a/b.png/.", "7"), stored_entry("deck.json", kDeckJson)});
  auto imported = import_travik_file(bytes);
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  std::vector<std::pair<std::string, std::string>> media;
  for (const auto& file : imported->media) media.emplace_back(file.name, file.bytes);
  std::vector<std::pair<std::string, std::string>> expected{
      {"b.png", "1"}, {"x.png", "3"}, {"pics", ""}, {"b.png", "7"}};
  EXPECT_EQ(media, expected);
  EXPECT_EQ(imported->deck.version, "2.0");
}

struct RefusedCase {
  const char* name;
  std::string archive;
  TravikError::Kind kind;
  std::string message_start;
};

class TravikRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TravikRefusedTest, RefusesWithItsText) {
  auto imported = import_travik_file(GetParam().archive);
  ASSERT_FALSE(imported.has_value());
  EXPECT_EQ(imported.error().kind(), GetParam().kind);
  EXPECT_TRUE(imported.error().message().starts_with(GetParam().message_start)) << imported.error().message();
}

testing::RawZipEntry link_entry(std::string name) {
  auto entry = stored_entry(std::move(name), "/etc/passwd");
  // The octal mode marks a symbolic link with full permissions; by Unix convention the entry's
  // data is then the link's target.
  entry.unix_mode = 0120777;
  return entry;
}

std::string deck_json_with(std::string_view from, std::string_view to) {
  std::string json = kDeckJson;
  // The piece must occur in kDeckJson: otherwise find returns npos and replace throws.
  json.replace(json.find(from), from.size(), to);
  return json;
}

// Cutting at 60 bytes removes the directory that a ZIP keeps at its end. The name deck.json must
// match exactly, in case and without a folder. A link in its place counts as missing, while a
// media link is a read error. The nested brackets are never closed, yet the depth is what gets
// reported, so it is checked while parsing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TravikRefusedTest,
    ::testing::Values(
        RefusedCase{"NotZip", "hello", TravikError::Kind::InvalidInput, "Invalid .travik ZIP file: "},
        RefusedCase{"Truncated", build_zip({stored_entry("deck.json", kDeckJson)}).substr(0, 60),
                    TravikError::Kind::InvalidInput, "Invalid .travik ZIP file: "},
        RefusedCase{"NoDeckJson", build_zip({stored_entry("x/deck.json", kDeckJson), stored_entry("Deck.json", kDeckJson)}),
                    TravikError::Kind::InvalidInput, "Missing deck.json in .travik file: "},
        RefusedCase{"DeckJsonIsALink", build_zip({link_entry("deck.json")}), TravikError::Kind::InvalidInput,
                    "Missing deck.json in .travik file: "},
        RefusedCase{"MediaLink", build_zip({stored_entry("deck.json", kDeckJson), link_entry("media/x.png")}),
                    TravikError::Kind::Internal, "Failed to read ZIP entry: "},
        RefusedCase{"VersionNumber", build_zip({stored_entry("deck.json", deck_json_with("\"2.0\"", "2"))}),
                    TravikError::Kind::Serialization, "Failed to deserialize deck.json: "},
        RefusedCase{"VersionMissing", build_zip({stored_entry("deck.json", deck_json_with("\"version\":\"2.0\",", ""))}),
                    TravikError::Kind::Serialization, "Failed to deserialize deck.json: missing field `version`"},
        RefusedCase{"DeckJsonNestsTooDeep",
                    build_zip({stored_entry("deck.json", deck_json_with("[\"gone.png\"]", std::string(65'536, '[')))}),
                    TravikError::Kind::Serialization,
                    "Failed to deserialize deck.json: JSON nests deeper than 100 levels"},
        RefusedCase{"CorruptDeckJson", [] {
                      auto e = stored_entry("deck.json", kDeckJson);
                      // Turns the e of "version" into d, which leaves valid JSON. The refusal must
                      // therefore come from reading the entry, before its text is parsed.
                      e.data[3] ^= 1;
                      return build_zip({e});
                    }(),
                    TravikError::Kind::Internal, "Failed to read deck.json: "},
        RefusedCase{"BombEntry", [] {
                      auto e = testing::deflated_entry("media/big.bin", std::string(67108865, '\0'));
                      // The entry claims one byte but unpacks to one more than the 64 MiB limit,
                      // so the limit has to be applied to the unpacked bytes and not to the claim.
                      e.size = 1;
                      return build_zip({stored_entry("deck.json", kDeckJson), e});
                    }(),
                    TravikError::Kind::InvalidInput, "big.bin exceeds the maximum allowed size of 67108864 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TravikArchive, StreamsMediaToDiskWithoutOverwriting) {
  testing::TempDir dir;
  write_file(dir.path() / "a b.png", "mine");
  std::filesystem::create_symlink("/etc/hostname", dir.path() / "c.png");
  // Three kinds of name clash: a b.png exists with other contents and gets a -1 name, same.png
  // exists with equal contents and is reused, and c.png is taken by a link, so the new file goes
  // beside it.
  std::string bytes = build_zip({stored_entry("deck.json", deck_json_naming({"a%20b.png", "same.png", "c.png"})),
                                 stored_entry("media/a b.png", "theirs"), stored_entry("media/x/same.png", "same"),
                                 stored_entry("media/c.png", "new")});
  write_file(dir.path() / "same.png", "same");
  auto imported = import_travik_file_to(bytes, dir.path());
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  ASSERT_EQ(imported->media.size(), 3u);
  EXPECT_EQ(imported->media[0].stored_name, "a b-1.png");
  EXPECT_EQ(imported->media[1].stored_name, "same.png");
  EXPECT_EQ(imported->media[2].stored_name, "c-1.png");
  std::ifstream mine(dir.path() / "a b.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
  // The reference a%20b.png has to match the plain name a b.png and is written back
  // percent-encoded with its new name; the reused same.png keeps its reference.
  EXPECT_EQ(
      rename_media_references("![image](/media/a%20b.png) <a href=\"/media/c.png\">c</a> ![image](/media/same.png)",
                              renamed_media(imported->media)),
      "![image](/media/a%20b-1.png) <a href=\"/media/c-1.png\">c</a> ![image](/media/same.png)");
}

TEST(TravikArchive, OverLongMediaNameIsSkippedNotFatal) {
  testing::TempDir dir;
  // With its ending the name has 304 bytes, above the 240 allowed.
  std::string long_name = std::string(300, 'n') + ".png";
  std::string bytes = build_zip({stored_entry("deck.json", deck_json_naming({long_name, "ok.png"})),
                                 stored_entry("media/" + long_name, "x"), stored_entry("media/ok.png", "y")});
  ::testing::internal::CaptureStderr();
  auto imported = import_travik_file_to(bytes, dir.path());
  // Fetched before the assertions, since a failing ASSERT returns at once and would leave stderr
  // captured.
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  ASSERT_EQ(imported->media.size(), 1u);
  EXPECT_EQ(imported->media[0].stored_name, "ok.png");
  // The caller learns of the skipped file here, with the reason; the import itself still succeeds.
  EXPECT_EQ(imported->left_out, (std::vector<LeftOutFile>{{long_name, MediaLeftOut::UnusableName}}));
  EXPECT_NE(err.find("skipping .travik media entry with a name longer than 240 bytes"), std::string::npos) << err;
}

TEST(TravikArchive, StreamingKeepsTheLimits) {
  testing::TempDir dir;
  // One byte over the limit, this time with the true size declared.
  auto bomb = testing::deflated_entry("media/big.bin", std::string(67108865, '\0'));
  auto imported =
      import_travik_file_to(build_zip({stored_entry("deck.json", deck_json_naming({"big.bin"})), bomb}), dir.path());
  ASSERT_FALSE(imported.has_value());
  EXPECT_EQ(imported.error().message(), "big.bin exceeds the maximum allowed size of 67108864 bytes");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(TravikArchive, ALimitBrokenLateTakesBackWhatTheArchivePlaced) {
  testing::TempDir dir;
  write_file(dir.path() / "same.png", "same");  // an identical file the archive reuses: it stays
  auto bomb = testing::deflated_entry("media/big.bin", std::string(67108865, '\0'));
  // With a declared size of 1 the excess shows only while unpacking, when new.png is already
  // placed. The import must then remove new.png but leave same.png, which was there before.
  bomb.size = 1;
  auto imported = import_travik_file_to(
      build_zip({stored_entry("deck.json", deck_json_naming({"new.png", "same.png", "big.bin"})),
                 stored_entry("media/new.png", "new"), stored_entry("media/same.png", "same"), bomb}),
      dir.path());
  ASSERT_FALSE(imported.has_value());
  EXPECT_EQ(imported.error().message(),
            "big.bin holds more than its .travik entry declares (possible decompression bomb)");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"same.png"});
}

TEST(TravikArchive, EntriesSharingOneFilesDataAreRefused) {
  testing::TempDir dir;
  std::vector<testing::ZipAlias> aliases;
  // Each alias is a further name for the data of media/pic.png, entry 1 after deck.json. Together
  // the 41 names would unpack to 41 MiB from one small compressed stream.
  for (int i = 1; i <= 40; ++i) aliases.push_back({"media/copy" + std::to_string(i) + ".png", 1});
  std::string archive = build_zip(
      {stored_entry("deck.json", kDeckJson), testing::deflated_entry("media/pic.png", std::string(1 << 20, '\0'))},
      aliases);
  auto imported = import_travik_file_to(archive, dir.path());
  ASSERT_FALSE(imported.has_value());
  EXPECT_EQ(imported.error().message(),
            "Invalid .travik ZIP file: entries share compressed data (overlapping entries)");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_FALSE(import_travik_file(archive).has_value());
}

TEST(TravikArchive, SizeAndCountLimits) {
  // One byte too many. Zeros are no ZIP either, so the message shows that the size is checked
  // before the archive is opened.
  std::string huge(kMaxTravikArchiveBytes + 1, '\0');
  EXPECT_EQ(import_travik_file(huge).error().message(),
            ".travik archive exceeds the maximum allowed size of 268435456 bytes");

  std::vector<testing::RawZipEntry> entries{stored_entry("deck.json", kDeckJson)};
  // Exactly 10000 media entries pass, and deck.json does not count towards them.
  for (int i = 0; i < 10000; ++i) entries.push_back(stored_entry("media/" + std::to_string(i), ""));
  EXPECT_TRUE(import_travik_file(build_zip(entries)).has_value());
  entries.push_back(stored_entry("media/one-more", ""));
  EXPECT_EQ(import_travik_file(build_zip(entries)).error().message(),
            ".travik archive has too many media entries (max 10000)");
  while (entries.size() < 20001) entries.push_back(stored_entry("other/" + std::to_string(entries.size()), ""));
  // The total includes deck.json. There are still too many media entries as well, so this message
  // shows that the total is checked first.
  EXPECT_EQ(import_travik_file(build_zip(entries)).error().message(),
            ".travik archive has too many entries (max 20000)");
}

}  // namespace
}  // namespace travik::packages
