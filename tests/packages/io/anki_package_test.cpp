// Hand-made Anki packages: collection generations, entry choice, media
// safety and hostile inputs.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <zstd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/clock/wall_clock.h"
#include "core/packages/anki_media.h"
#include "core/packages/anki_package_reader.h"
#include "core/packages/zip_writer.h"
#include "tests/packages/io/zip_builder.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

using testing::build_zip;
using testing::stored_entry;

using testing::kLegacyCollectionSchema;

// Builds a whole SQLite file in the JSON-based layout: one col row with creation time 1641600000,
// note type 1700 with the fields Front and Back, and decks 1 and 55. The text in rows runs as SQL
// after that row, so it must be complete statements; an empty string leaves a collection with no
// notes.
std::string legacy_collection(const std::string& rows) {
  return testing::sqlite_file_bytes(std::string(kLegacyCollectionSchema) +
                                    R"sql(INSERT INTO col VALUES (1, 1641600000,
  '{"1700":{"name":"Basic","type":0,"css":".card{font-size:18px}","flds":[{"name":"Front","ord":0},{"name":"Back","ord":1}],
    "tmpls":[{"name":"Card 1","qfmt":"{{Front}}","afmt":"{{Back}}"}]}}',
  '{"1":{"name":"Default"},"55":{"name":"Lang::French"}}');)sql" +
                                    rows);
}

// A note whose field shows each of `names`, so that the package's media
// list names files a note uses.
std::string note_using(const std::vector<std::string>& names) {
  // The names go into an SQL string literal unescaped, so a single quote in one would end the
  // literal early. The note id is fixed at 9, which allows one such note per collection.
  std::string field;
  for (const auto& name : names) field += "<img src=\"" + name + "\">";
  return "INSERT INTO notes VALUES (9, 1700, '" + field + "', '');";
}

// One-shot compression knows the input length, so the frame header declares the content size.
// zstd_without_size and zstd_declaring exist for the frames that must differ in that. The buffer
// starts at the worst-case size and is then cut to the bytes written.
std::string zstd_of(const std::string& bytes) {
  std::string out(ZSTD_compressBound(bytes.size()), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
  return out;
}

// Listed name -> why it was left out.
std::map<std::string, MediaLeftOut> left_out(const std::vector<LeftOutFile>& files) {
  // The map makes comparisons independent of the order in which files were left out. If a name
  // were listed twice, the last reason would stand.
  std::map<std::string, MediaLeftOut> reasons;
  for (const auto& file : files) reasons[file.name] = file.reason;
  return reasons;
}

// Gives each test its own folder for packages and media and its own temporary directory, so that a
// count of leftover collections sees nothing from other tests. Tests build package bytes, pass
// them to parse and look at the result and at what is on disk.
class AnkiPackageTest : public ::testing::Test {
 protected:
  std::string write_package(const std::string& bytes) {
    // A new number for each call (p0.apkg, p1.apkg) keeps a test that parses several packages from
    // overwriting an earlier one.
    std::string path = dir_.file("p" + std::to_string(counter_++) + ".apkg");
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned. Binary mode keeps them unaltered on every platform.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  Result<ParsedApkg> parse(const std::string& bytes) {
    // Uses the overload without an extraction mode. Tests that must hold for both modes call
    // parse_apkg directly. The null argument is the progress sink.
    return parse_apkg(write_package(bytes), media_dir(), nullptr, system_clock()->utc_now().date);
  }
  // Only names the folder and does not create it, so tests can check that a refused package never
  // brought it into being.
  std::string media_dir() const { return dir_.file("media"); }
  // Private copies of collections the parse left behind.
  std::size_t temp_collections() const { return tmpdir_.count_starting_with("travik-apkg-"); }

  testing::TempDir dir_;
  testing::PrivateTmpdir tmpdir_;  // the parse's temporary directory, this test's alone
  int counter_ = 0;
};

// The rows are set up so that each rule for several cards of one note has a different winner.
// Cards 101 and 102 share ord 0, and card 100 has ord 1 and the lowest id, so taking simply the
// first card would give deck 55 instead of 1.
TEST_F(AnkiPackageTest, LegacyCollectionWithMapsAndRevlog) {
  std::string db = legacy_collection(R"sql(
INSERT INTO notes VALUES (10, 1700, 'a' || char(31) || 'b', ' verb French ');
INSERT INTO cards VALUES (100, 10, 55, 1, 2, 2, 100, 7, 2500, 3, 0, 0, 2, NULL);
INSERT INTO cards VALUES (101, 10, 1, 0, 2, 2, 100, 7, 2500, 3, 0, 0, NULL, '{"lrt":1714552200}');
INSERT INTO cards VALUES (102, 10, 1, 0, 0, -1, 1, 0, 0, 0, 0, 0, 5, NULL);
INSERT INTO revlog VALUES (1700000000000, 100, 3, 7, 2, 2500, 4000, 1);
INSERT INTO revlog VALUES (1600000000000, 101, 1, 4294967296, 2, 2500, 4000, 1);
INSERT INTO revlog VALUES (1500000000000, 101, 2, -600, 0, 0, 900, 0);
)sql");
  auto parsed = parse(build_zip({stored_entry("collection.anki2", db)}));
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  // 1641600000 seconds divided by 86400 is exactly day 19000 since 1970.
  EXPECT_EQ(parsed->collection.crt_days, 1641600000 / 86400);
  EXPECT_EQ(parsed->collection.decks.at(55), "Lang::French");
  EXPECT_EQ(parsed->collection.note_types.at(1700).css, ".card{font-size:18px}");
  // The first ord-0 card decides the deck; the first card of a key its schedule; the last its flag.
  EXPECT_EQ(parsed->note_decks.at(10), 1);
  // Keys are the note id and the card's ord. The time comes from the lrt of card 101, 1714552200
  // seconds; card 102 has no such data, so a schedule taken from it would lack this value.
  EXPECT_EQ(parsed->schedules.at("10-0").last_review, "2024-05-01T08:30:00.000Z");
  // Card 101 has a NULL flag and card 102 has 5, so the later card of the key wins here, unlike
  // for the schedule.
  EXPECT_EQ(parsed->card_flags.at("10-0"), 5);
  // Both cards of the key keep their ids, in id order, although only one of them supplies the
  // schedule.
  EXPECT_EQ(parsed->card_ids.at("10-0"), (std::vector<std::int64_t>{101, 102}));
  EXPECT_EQ(parsed->card_ids.at("10-1"), (std::vector<std::int64_t>{100}));
  ASSERT_EQ(parsed->revlog.size(), 2u);  // the row with an out-of-range interval is dropped
  // This row was inserted last but has the lowest id, so entries come in ascending id order. Its
  // interval of -600 is accepted; the dropped row had 4294967296, which is 2 to the power of 32
  // and does not fit in 32 bits.
  EXPECT_EQ(parsed->revlog[0].id, 1500000000000);
  // The tags keep their leading and trailing spaces, as stored in the note.
  EXPECT_EQ(parsed->notes.at(0).tags, " verb French ");
}

// The newest layout keeps note types, fields, templates and decks in tables of their own, with
// protobuf blobs for the settings. The test writes those blobs by hand, compresses the database
// and puts an older collection beside it in the same package.
TEST_F(AnkiPackageTest, NewestGenerationReadsTemplatesCssAndDeckLevels) {
  // CardTemplateConfig {1: q_format, 2: a_format}; NotetypeConfig {1: kind, 3: css}.
  auto field = [](int number, const std::string& value) {
    // Encodes a length-delimited protobuf field: the tag is the number shifted by 3 with wire type
    // 2, so field 1 gives 0x0a and field 3 gives 0x1a. The length takes a single byte, which holds
    // only for values under 128 bytes.
    return std::string(1, static_cast<char>(number << 3 | 2)) + static_cast<char>(value.size()) + value;
  };
  std::string template_config = field(1, "{{cloze:Text}}") + field(2, "{{cloze:Text}}<br>{{Extra}}");
  // 0x08 is the tag of field 1 as a varint and 0x01 its value, which must come out as kind 1
  // below.
  std::string type_config = std::string("\x08\x01", 2) + field(3, ".card { color: red }");
  sqlite3* mem = nullptr;
  (void)mem;
  // Deck 2 has its levels separated by character 31, and the note's fields are separated by the
  // same character. The two config columns with content are filled by the statements appended
  // after this text, because they need binary values.
  std::string sql = R"sql(
CREATE TABLE col (id integer primary key, crt integer, models text, decks text);
INSERT INTO col VALUES (1, 1641600000, '', '');
CREATE TABLE notetypes (id integer primary key, name text, config blob);
CREATE TABLE fields (ntid integer, ord integer, name text, config blob);
CREATE TABLE templates (ntid integer, ord integer, name text, config blob);
CREATE TABLE decks (id integer primary key, name text);
CREATE TABLE notes (id integer primary key, mid integer, flds text, tags text);
CREATE TABLE cards (id integer primary key, nid integer, did integer, ord integer, type integer, queue integer,
  due integer, ivl integer, factor integer, reps integer, lapses integer, left integer, flags integer, data text);
INSERT INTO fields VALUES (7, 0, 'Text', x''), (7, 1, 'Extra', x'');
INSERT INTO decks VALUES (1, 'Default'), (2, 'Lang' || char(31) || 'French');
INSERT INTO notes VALUES (1, 7, '{{c1::x}}' || char(31), '');
INSERT INTO cards VALUES (1, 1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);
)sql";
  // Writes bytes as the digits of an SQL blob literal, high half first, so 0x1a becomes 1a.
  // Reading them as unsigned char matters: a negative char would index before the digit string.
  auto hex = [](const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
    return out;
  };
  sql += "INSERT INTO notetypes VALUES (7, 'Cloze', x'" + hex(type_config) + "');\n";
  sql += "INSERT INTO templates VALUES (7, 0, 'Cloze', x'" + hex(template_config) + "');\n";
  std::string db = testing::sqlite_file_bytes(sql);
  // The older collection knows only note type 1700, so finding type 7 below shows that the anki21b
  // entry was the one read, although it comes second in the archive.
  auto parsed = parse(build_zip(
      {stored_entry("collection.anki2", legacy_collection("")), stored_entry("collection.anki21b", zstd_of(db))}));
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  const auto& type = parsed->collection.note_types.at(7);
  EXPECT_EQ(type.kind, 1);
  EXPECT_EQ(type.css, ".card { color: red }");
  ASSERT_EQ(type.templates.size(), 1u);
  EXPECT_EQ(type.templates[0].qfmt, "{{cloze:Text}}");
  EXPECT_EQ(type.templates[0].afmt, "{{cloze:Text}}<br>{{Extra}}");
  EXPECT_EQ(type.fields, (std::vector<AnkiField>{{"Text", 0}, {"Extra", 1}}));
  // The separator character 31 becomes the double colon that older collections use, so both
  // layouts give deck names of one form.
  EXPECT_EQ(parsed->collection.decks.at(2), "Lang::French");
  // The col row holds 1641600000, which the legacy test turns into 19000 days. For this layout the
  // parsed value is 0.
  EXPECT_EQ(parsed->collection.crt_days, 0);
}

// A lower rank wins. The exact name at the top level ranks best, a copy in a folder or under
// another stem still counts but ranks lower, and a name without the dot is no collection at all.
TEST_F(AnkiPackageTest, ChoosesTheCollectionEntryByRank) {
  EXPECT_EQ(collection_entry_rank("collection.anki21b"), 0);
  EXPECT_EQ(collection_entry_rank("x/collection.anki21b"), 3);
  EXPECT_EQ(collection_entry_rank("deck.anki21"), 4);
  EXPECT_EQ(collection_entry_rank(".anki2"), 5);
  EXPECT_EQ(collection_entry_rank("anki2"), std::nullopt);
  // anki21 beats anki2; the first of equal ranks stays.
  std::string a = legacy_collection("INSERT INTO notes VALUES (1, 1700, 'a', '');");
  // The two collections differ only in their note, so the id of the first note tells which entry
  // was read.
  std::string b = legacy_collection("INSERT INTO notes VALUES (2, 1700, 'b', '');");
  auto parsed = parse(build_zip({stored_entry("collection.anki2", a), stored_entry("collection.anki21", b)}));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->notes.at(0).id, 2);
  // Both names have the rank of a stray anki2 file, so archive order decides and note 1 from the
  // first entry is expected.
  parsed = parse(build_zip({stored_entry("a.anki2", a), stored_entry("b.anki2", b)}));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->notes.at(0).id, 1);
}

// One package holds seven listed names, each testing a different path: climbing out of the folder,
// a bare parent reference, an absolute path, a link, a file larger than declared, a missing entry
// and an ordinary name in capitals. The note uses all of them, and one bad file must not stop the
// others.
TEST_F(AnkiPackageTest, MediaWithUnsafeNamesLinksAndBombs) {
  std::string db = legacy_collection(
      note_using({"../../x.png", "..", "/etc/cron.d/job", "link.png", "bomb.bin", "absent.png", "UP.JPG"}));
  auto link = stored_entry("3", "/etc/passwd");
  // Octal 0120777 is the Unix mode of a symbolic link, whose content is its target path.
  link.unix_mode = 0120777;
  // The content is 134217729 bytes, one more than 128 MiB, yet it deflates to very little.
  auto bomb = testing::deflated_entry("4", std::string(134217729, 'z'));
  // Overrides the uncompressed size the entry declares while its data stays as it was, so the
  // mismatch shows only when the data is expanded.
  bomb.size = 3;
  std::string manifest =
      R"({"0":"../../x.png","1":"..","2":"/etc/cron.d/job","3":"link.png","4":"bomb.bin","5":"absent.png","6":"UP.JPG"})";
  auto parsed = parse(
      build_zip({stored_entry("collection.anki2", db), stored_entry("0", "png-bytes"), stored_entry("1", "dots"),
                 stored_entry("2", "cron"), link, bomb, stored_entry("6", "jpg"), stored_entry("media", manifest)}));
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  std::filesystem::path media(media_dir());
  // The three are x.png, job and UP.JPG. Names with folders are not refused: they are cut to their
  // last part.
  EXPECT_EQ(parsed->result.media_extracted, 3u);
  ASSERT_TRUE(parsed->media.contains("../../x.png"));
  // The map goes from the name as listed, which notes refer to, to the name of the stored file.
  EXPECT_EQ(parsed->media.at("../../x.png"), "x.png");
  EXPECT_TRUE(std::filesystem::is_regular_file(media / "x.png"));  // inside the directory
  EXPECT_TRUE(std::filesystem::is_regular_file(media / "job"));    // never /etc/cron.d/job
  EXPECT_EQ(parsed->media.at("UP.JPG"), "UP.JPG");
  EXPECT_FALSE(parsed->media.contains(".."));
  EXPECT_FALSE(parsed->media.contains("link.png"));
  EXPECT_FALSE(parsed->media.contains("bomb.bin"));
  EXPECT_FALSE(std::filesystem::exists(media / "link.png"));
  // This is where ../../x.png would land when resolved from the media folder: two levels up,
  // beside the test's own folder.
  EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "x.png"));
  // Each file left out is named with why: the bomb declared 3 bytes.
  EXPECT_EQ(left_out(parsed->left_out_media),
            (std::map<std::string, MediaLeftOut>{{"..", MediaLeftOut::UnusableName},
                                                 {"link.png", MediaLeftOut::Damaged},
                                                 {"bomb.bin", MediaLeftOut::LargerThanDeclared},
                                                 {"absent.png", MediaLeftOut::NotInFile}}));
}

// Many directory entries naming the data of one deflated file: a small
// package that would expand to a copy of that file per entry.
TEST_F(AnkiPackageTest, EntriesSharingOneFilesDataAreRefusedBeforeAnyMedia) {
  // Each alias names the entry at index 1, the deflated file of 1 MiB. With 40 aliases the package
  // would expand to 41 MiB of media from a single compressed copy.
  std::vector<testing::ZipAlias> aliases;
  std::string manifest = R"({"0":"pic0.png")";
  for (int i = 1; i <= 40; ++i) {
    aliases.push_back({std::to_string(i), 1});
    manifest += fmt::format(R"(,"{}":"pic{}.png")", i, i);
  }
  manifest += "}";
  std::string package =
      build_zip({stored_entry("collection.anki2", legacy_collection("")),
                 testing::deflated_entry("0", std::string(1 << 20, '\0')), stored_entry("media", manifest)},
                aliases);
  // The refusal must not depend on when media are extracted, so both modes have to fail with the
  // same message and leave neither a media folder nor a temporary collection.
  for (auto mode : {MediaExtraction::After, MediaExtraction::Alongside}) {
    auto parsed = parse_apkg(write_package(package), media_dir(), nullptr, mode, system_clock()->utc_now().date);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().message(),
              "Invalid .apkg file: entries share compressed data (overlapping entries) (possible decompression bomb)");
    EXPECT_FALSE(std::filesystem::exists(media_dir()));
    EXPECT_EQ(temp_collections(), 0u);
  }
}

// A zstd frame of `input` that declares no content size, as a streaming
// writer makes it.
std::string zstd_without_size(const std::string& input) {
  std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
  // Without this the header would carry the size, since ZSTD_compress2 is given the whole input at
  // once. A reader of this frame can learn the size only by expanding it.
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_contentSizeFlag, 0);
  std::string out(ZSTD_compressBound(input.size()), '\0');
  out.resize(ZSTD_compress2(cctx.get(), out.data(), out.size(), input.data(), input.size()));
  return out;
}

// The start of a frame that declares `declared` bytes: its header and a block.
std::string zstd_declaring(std::uint64_t declared) {
  std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
  // The pledged size is written into the frame header, whatever amount of input follows.
  ZSTD_CCtx_setPledgedSrcSize(cctx.get(), declared);
  std::string input(65536, '\0');
  std::string out(ZSTD_compressBound(input.size()) + 64, '\0');
  ZSTD_inBuffer in{input.data(), input.size(), 0};
  ZSTD_outBuffer output{out.data(), out.size(), 0};
  // Flushes instead of ending the frame: ending it would make zstd compare the pledge with the
  // 65536 bytes supplied and report an error. The result is a valid start of a frame that never
  // finishes.
  ZSTD_compressStream2(cctx.get(), &output, &in, ZSTD_e_flush);
  out.resize(output.pos);
  return out;
}

// The newest generation's media list of `count` entries (protobuf, zstd).
std::string protobuf_media_list(int count) {
  // Each entry is a message wrapped in field 1, holding the name in its own field 1. For m0.png
  // the inner part is 0x0a, 6 and the name, 8 bytes in all, so the outer part starts with 0x0a, 8.
  // Single-byte lengths suffice because the names stay short.
  std::string list;
  for (int i = 0; i < count; ++i) {
    std::string name = fmt::format("m{}.png", i);
    std::string inner = std::string(1, '\x0a') + static_cast<char>(name.size()) + name;
    list += std::string(1, '\x0a') + static_cast<char>(inner.size()) + inner;
  }
  return zstd_of(list);
}

// Keys count up from 0 and every entry has the same file name, so a count of 2 gives keys 0 and 1,
// both for m.png. Only the length of the list matters to the test that uses it.
std::string json_media_list(int count) {
  std::string list = "{";
  for (int i = 0; i < count; ++i) list += fmt::format(R"({}"{}":"m.png")", i == 0 ? "" : ",", i);
  return list + "}";
}

// Hostile packages are refused for what they are, before anything of them
// is written: a media list longer than the package, a collection that
// expands past any real one (declared or while it is read), an entry that
// claims more than the archive holds.
TEST_F(AnkiPackageTest, HostilePackagesAreRefusedForTheirTrueReason) {
  const std::string db = legacy_collection("");
  auto claiming = stored_entry("collection.anki2", db);
  // 100 shifted by 20 is 104857600, the number in the expected message. The data itself stays as
  // small as it was.
  claiming.claimed_compressed_size = 100 << 20;
  struct Case {
    const char* name;
    std::string package;
    std::string message;  // the start of the error's message
  };
  // The entry counts in the messages include the collection and the media list themselves. The
  // size cases meet different limits: 4 GiB is over the fixed maximum of 536870912 bytes, while 64
  // MiB is below it and fails only because the package is smaller than 65536 bytes, a 1024th of
  // that. The frame without a declared size meets the same ratio limit while it is being read.
  const std::vector<Case> cases = {
      {"a list of 200,000 media",
       build_zip({stored_entry("collection.anki2", db), stored_entry("0", "a"), stored_entry("1", "b"),
                  stored_entry("media", json_media_list(200000))}),
       "Invalid .apkg file: the media list names more files than the package holds (4 entries)"},
      {"a long list of the newest generation",
       build_zip({stored_entry("collection.anki21b", zstd_of(db)), stored_entry("0", zstd_of("a")),
                  stored_entry("media", protobuf_media_list(1000))}),
       "Invalid .apkg file: the media list names more files than the package holds (3 entries)"},
      {"a collection that declares no size",
       build_zip({stored_entry("collection.anki21b", zstd_without_size(std::string(64 << 20, '\0')))}),
       "decompressed anki21b database expands to more than 1024 times the size of the package ("},
      {"a collection that declares 4 GiB", build_zip({stored_entry("collection.anki21b", zstd_declaring(4ull << 30))}),
       "decompressed anki21b database exceeds the maximum allowed size of 536870912 bytes (possible decompression "
       "bomb)"},
      {"a collection that declares more than 1024 times the package",
       build_zip({stored_entry("collection.anki21b", zstd_declaring(64 << 20))}),
       "decompressed anki21b database expands to more than 1024 times the size of the package ("},
      {"an entry that claims 100 MB", build_zip({claiming}),
       "Invalid .apkg file: entry \"collection.anki2\" claims 104857600 bytes of compressed data in an archive of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto mode : {MediaExtraction::After, MediaExtraction::Alongside}) {
      auto parsed = parse_apkg(write_package(c.package), media_dir(), nullptr, mode, system_clock()->utc_now().date);
      if (parsed.has_value()) {
        ADD_FAILURE() << "imported";
        // Clears what the unexpected import left, so that the next mode or case does not fail its
        // check for a missing media folder. Skipping the rest is needed as well, since there is no
        // error to read.
        std::filesystem::remove_all(media_dir());
        continue;
      }
      EXPECT_EQ(parsed.error().kind(), TravikError::Kind::InvalidInput);
      // Only the start is compared, because some messages go on with sizes that depend on the
      // built package.
      EXPECT_TRUE(parsed.error().message().starts_with(c.message)) << parsed.error().message();
      EXPECT_FALSE(std::filesystem::exists(media_dir()));
      EXPECT_EQ(temp_collections(), 0u);
    }
  }
  // A real collection in such a frame reads as one.
  auto parsed = parse(build_zip({stored_entry("collection.anki21b", zstd_without_size(db))}));
  EXPECT_TRUE(parsed.has_value()) << parsed.error().display();
}

// Calls extract_media directly to pass a budget of 25 bytes. Two files of 10 bytes fit, and the
// third would bring the total to 30.
TEST_F(AnkiPackageTest, MediaBeyondTheTotalBudgetAreReported) {
  std::string package =
      build_zip({stored_entry("collection.anki2", legacy_collection("")), stored_entry("0", std::string(10, 'a')),
                 stored_entry("1", std::string(10, 'b')), stored_entry("2", std::string(10, 'c')),
                 stored_entry("media", R"({"0":"a.png","1":"b.png","2":"c.png"})")});
  auto archive = ZipArchive::open_file(write_package(package));
  ASSERT_TRUE(archive.has_value());
  ImportResult result;
  auto media = extract_media(*archive, media_dir(), result, nullptr, nullptr, {}, 25);
  // Running out of budget is not a failure of the call: the files already stored stay in the map,
  // and the stop is reported in the result's errors and in the list of files left out.
  ASSERT_TRUE(media.has_value());
  EXPECT_EQ(media->map.size(), 2u);
  EXPECT_EQ(result.media_extracted, 2u);
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_TRUE(result.errors[0].starts_with("apkg media extraction stopped: exceeded")) << result.errors[0];
  EXPECT_EQ(media->left_out, (std::vector<LeftOutFile>{{"c.png", MediaLeftOut::OverBudget}}));
}

TEST_F(AnkiPackageTest, UnreadableMediaListIsReported) {
  // The JSON is never closed and maps the key to a number instead of a name. The collection is
  // still imported, and the media problem becomes an error text in the result.
  auto parsed = parse(build_zip({stored_entry("collection.anki2", legacy_collection("")), stored_entry("0", "x"),
                                 stored_entry("media", "{\"0\": 7")}));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->result.errors,
            std::vector<std::string>{"The package's media list is unreadable: no media were imported"});
}

// The parsed package owns the media it created: destroying it removes them, unless keep was called
// first. Both halves run in each extraction mode.
TEST_F(AnkiPackageTest, MediaGoWithTheParsedPackageUnlessKept) {
  std::string package = build_zip({stored_entry("collection.anki2", legacy_collection(note_using({"a.png"}))),
                                   stored_entry("0", "png"), stored_entry("media", R"({"0":"a.png"})")});
  for (auto mode : {MediaExtraction::After, MediaExtraction::Alongside}) {
    // Declared outside the block so that the path outlives the parsed package, whose destruction
    // at the end of the block is what is being tested.
    std::filesystem::path stored;
    {
      auto parsed = parse_apkg(write_package(package), media_dir(), nullptr, mode, system_clock()->utc_now().date);
      ASSERT_TRUE(parsed.has_value());
      stored = std::filesystem::path(media_dir()) / parsed->media.at("a.png");
      EXPECT_TRUE(std::filesystem::exists(stored));
    }
    EXPECT_FALSE(std::filesystem::exists(stored));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(media_dir()) / "a.png"));

    auto parsed = parse_apkg(write_package(package), media_dir(), nullptr, mode, system_clock()->utc_now().date);
    ASSERT_TRUE(parsed.has_value());
    stored = std::filesystem::path(media_dir()) / parsed->media.at("a.png");
    parsed->created_media->keep();
    // Assigning an error destroys the parsed package held before, the same event that removed the
    // file above. After keep the file has to survive it.
    parsed = fail(TravikError::internal("gone"));
    EXPECT_TRUE(std::filesystem::exists(stored));
    // The kept file would otherwise be there when the next mode starts and make its check for
    // a.png fail.
    std::filesystem::remove_all(media_dir());
  }
}

TEST_F(AnkiPackageTest, MediaNeverReplaceAnotherFile) {
  std::filesystem::create_directories(media_dir());
  // The temporary stream closes at the end of the statement, so the file has its content before
  // the package is parsed.
  std::ofstream(std::filesystem::path(media_dir()) / "x.png") << "mine";
  auto parsed = parse(build_zip({stored_entry("collection.anki2", legacy_collection(note_using({"x.png"}))),
                                 stored_entry("0", "theirs"), stored_entry("media", R"({"0":"x.png"})")}));
  ASSERT_TRUE(parsed.has_value());
  std::ifstream in(std::filesystem::path(media_dir()) / "x.png");
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "mine");
  EXPECT_EQ(parsed->media.at("x.png"), "x-1.png");  // the package's file, under a name of its own
}

// Every listed file is stored once: as many files in the media folder as
// the package brings, each of its bytes once; the same package again adds
// none.
TEST_F(AnkiPackageTest, EachMediaFileIsStoredOnce) {
  std::vector<testing::RawZipEntry> entries = {
      stored_entry("collection.anki2",
                   legacy_collection(note_using({"pic 0.png", "pic 1.png", "pic 2.png", "pic 3.png", "pic 4.png"})))};
  std::string manifest = "{";
  for (int i = 0; i < 5; ++i) {
    entries.push_back(stored_entry(std::to_string(i), "bytes of file " + std::to_string(i)));
    manifest += fmt::format(R"({}"{}":"pic {}.png")", i == 0 ? "" : ",", i, i);
  }
  entries.push_back(stored_entry("media", manifest + "}"));
  std::string package = build_zip(entries);
  // Collects contents instead of names, in a multiset so that a file stored twice under different
  // names would be counted twice.
  auto stored_files = [&] {
    std::multiset<std::string> contents;
    for (const auto& file : std::filesystem::directory_iterator(media_dir())) {
      std::ifstream in(file.path(), std::ios::binary);
      contents.insert(std::string((std::istreambuf_iterator<char>(in)), {}));
    }
    return contents;
  };
  for (auto mode : {MediaExtraction::After, MediaExtraction::Alongside}) {
    std::filesystem::remove_all(media_dir());
    // The second round finds the first round's files in place. An equal file is used again under
    // its own name, whereas MediaNeverReplaceAnotherFile shows that a different one leads to a new
    // name.
    for (int round = 0; round < 2; ++round) {
      auto parsed = parse_apkg(write_package(package), media_dir(), nullptr, mode, system_clock()->utc_now().date);
      ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
      // Without this the files would go when parsed is destroyed at the end of the round, and the
      // second round would start with an empty folder.
      parsed->created_media->keep();
      // The second round reports 5 as well, although it adds no file to the folder.
      EXPECT_EQ(parsed->result.media_extracted, 5u);
      EXPECT_EQ(parsed->media.at("pic 3.png"), "pic 3.png");
      auto contents = stored_files();
      EXPECT_EQ(contents.size(), 5u);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(contents.count("bytes of file " + std::to_string(i)), 1u);
    }
  }
}

TEST_F(AnkiPackageTest, NewestGenerationMediaList) {
  // MediaEntries {1: MediaEntry {1: name}}; files are zstd frames named by position.
  auto entry = [](const std::string& name) {
    std::string inner = std::string(1, '\x0a') + static_cast<char>(name.size()) + name;
    return std::string(1, '\x0a') + static_cast<char>(inner.size()) + inner;
  };
  std::string list = entry("a.png") + entry("b c.mp3");
  // The collection has the legacy tables inside a compressed anki21b entry, and it is read all the
  // same. The list, and each media file by itself, is compressed too.
  auto parsed =
      parse(build_zip({stored_entry("collection.anki21b", zstd_of(legacy_collection(note_using({"a.png", "b c.mp3"})))),
                       stored_entry("0", zstd_of("first")), stored_entry("1", zstd_of("second")),
                       stored_entry("media", zstd_of(list))}));
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  ASSERT_EQ(parsed->media.size(), 2u);
  std::ifstream in(std::filesystem::path(media_dir()) / "b c.mp3");
  std::string content((std::istreambuf_iterator<char>(in)), {});
  // The second name in the list belongs to the entry called 1, and the stored file must hold the
  // expanded bytes, not the frame.
  EXPECT_EQ(content, "second");
}

// One refused package with the expected kind and beginning of the error. The name becomes part of
// the test's name, so it must be unique and made of letters and digits.
struct HostileCase {
  const char* name;
  std::string package;
  TravikError::Kind kind;
  std::string message_start;
};

// Inherits the fixture, so every case runs with fresh folders and a temporary directory of its
// own.
class AnkiHostileTest : public AnkiPackageTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(AnkiHostileTest, RefusedCleanly) {
  // The count is compared before and after, which covers packages that fail only once their
  // collection has been copied out or opened.
  std::size_t before = temp_collections();
  auto parsed = parse(GetParam().package);
  ASSERT_FALSE(parsed.has_value());
  EXPECT_EQ(parsed.error().kind(), GetParam().kind);
  EXPECT_TRUE(parsed.error().message().starts_with(GetParam().message_start)) << parsed.error().message();
  EXPECT_EQ(temp_collections(), before);
  EXPECT_FALSE(std::filesystem::exists(media_dir()));
}

// The trigger is added to an otherwise ordinary collection. No note is inserted after it, so its
// mere presence has to be enough for a refusal.
std::string with_trigger() {
  return build_zip({stored_entry(
      "collection.anki2", legacy_collection("CREATE TRIGGER t AFTER INSERT ON notes BEGIN DELETE FROM cards; END;"))});
}

// A query on notes would work through the view, so this is refused for the kind of object it is
// and not for a missing table.
std::string with_view() {
  return build_zip({stored_entry("collection.anki2", testing::sqlite_file_bytes(R"sql(
CREATE TABLE real_notes (id integer primary key, mid integer, flds text, tags text);
CREATE VIEW notes AS SELECT * FROM real_notes;)sql"))});
}

// A ZIP archive has its directory at the end, so the first half cannot be opened as an archive.
std::string truncated() {
  std::string package = build_zip({stored_entry("collection.anki2", legacy_collection(""))});
  return package.substr(0, package.size() / 2);
}

std::string corrupt_zstd() {
  std::string frame = zstd_of(legacy_collection(""));
  // Starts after the 4 magic bytes, so the data still looks like a zstd frame. The damage is done
  // before the entry is made, which leaves the entry's checksum correct and the frame as the only
  // fault.
  for (std::size_t i = 4; i < 12; ++i) frame[i] = '\xff';  // frame and block headers
  return build_zip({stored_entry("collection.anki21b", frame)});
}

std::string truncated_zstd() {
  std::string frame = zstd_of(legacy_collection(""));
  // The entry is made from the shortened frame and is consistent in itself; the missing 9 bytes
  // show only when the frame is expanded.
  return build_zip({stored_entry("collection.anki21b", frame.substr(0, frame.size() - 9))});
}

// The entry's own fault (its CRC) comes before the fault of the frame in it.
std::string corrupt_entry_and_frame() {
  std::string frame = zstd_of(legacy_collection(""));
  // Here the entry is made first and its data damaged afterwards, so the checksum no longer
  // matches. This is the reverse of the order in corrupt_zstd.
  auto entry = stored_entry("collection.anki21b", frame);
  for (std::size_t i = 4; i < 12; ++i) entry.data[i] = '\xff';
  return build_zip({entry});
}

std::string encrypted_only() {
  auto entry = stored_entry("collection.anki2", "xxxxxxxxxxxxxxxxxxxx");
  // Bit 0 of the ZIP flags marks an entry as encrypted. Such an entry is passed over, so the
  // expected error is that no database was found.
  entry.flags |= 1;
  return build_zip({entry});
}

std::string collection_link() {
  auto entry = stored_entry("collection.anki2", "/etc/passwd");
  // The link mode makes the entry no candidate for the collection, although its name has the best
  // legacy form.
  entry.unix_mode = 0120777;
  return build_zip({entry});
}

// The kinds follow the stage that fails: Internal for an archive or frame that cannot be read,
// InvalidInput for a readable package that is refused, and Database for errors that come from
// SQLite.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnkiHostileTest,
    ::testing::Values(
        HostileCase{"NotZip", "hello", TravikError::Kind::Internal, "Failed to open ZIP: "},
        HostileCase{"Truncated", truncated(), TravikError::Kind::Internal, "Failed to open ZIP: "},
        HostileCase{"Empty", build_zip({}), TravikError::Kind::InvalidInput,
                    "Invalid .apkg file: no Anki database found"},
        HostileCase{"EncryptedOnly", encrypted_only(), TravikError::Kind::InvalidInput,
                    "Invalid .apkg file: no Anki database found"},
        HostileCase{"CollectionIsALink", collection_link(), TravikError::Kind::InvalidInput,
                    "Invalid .apkg file: no Anki database found"},
        HostileCase{"Trigger", with_trigger(), TravikError::Kind::InvalidInput, "Invalid .apkg file: "},
        HostileCase{"View", with_view(), TravikError::Kind::InvalidInput, "Invalid .apkg file: "},
        HostileCase{"CorruptZstd", corrupt_zstd(), TravikError::Kind::Internal,
                    "Failed to read decompressed anki21b database: "},
        HostileCase{"TruncatedZstd", truncated_zstd(), TravikError::Kind::Internal,
                    "Failed to read decompressed anki21b database: "},
        HostileCase{"CorruptEntryAndFrame", corrupt_entry_and_frame(), TravikError::Kind::Internal,
                    "Failed to read Anki database entry: CRC error"},
        HostileCase{"PlainUnderAnki21b", build_zip({stored_entry("collection.anki21b", legacy_collection(""))}),
                    TravikError::Kind::Internal, "Failed to read decompressed anki21b database: "},
        HostileCase{"NotADatabase", build_zip({stored_entry("collection.anki2", std::string(4096, 'q'))}),
                    TravikError::Kind::Database, "file is not a database"},
        HostileCase{"NoNotesTable",
                    build_zip({stored_entry("collection.anki2", testing::sqlite_file_bytes("CREATE TABLE x(y);"))}),
                    TravikError::Kind::Database, "no such table: notes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnkiPackageTest, MissingFile) {
  // The path is never written, so opening fails with the system's own text for a missing file.
  auto parsed = parse_apkg(dir_.file("nothing.apkg"), media_dir(), nullptr, system_clock()->utc_now().date);
  ASSERT_FALSE(parsed.has_value());
  EXPECT_EQ(parsed.error().message(), "Failed to open file: No such file or directory");
}

TEST_F(AnkiPackageTest, ProgressEvents) {
  struct Recorder : ImportProgressSink {
    std::vector<std::string> messages;
    // Keeps only the message of each event, in the order of arrival, which is what the expectation
    // compares. The package has no media list, and no message about media is expected.
    void report(const ImportProgress& progress) override { messages.push_back(progress.message); }
  } recorder;
  std::string db = legacy_collection("INSERT INTO notes VALUES (1, 1700, 'a', '');");
  auto parsed = parse_apkg(write_package(build_zip({stored_entry("collection.anki2", db)})), media_dir(), &recorder,
                           system_clock()->utc_now().date);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Opening archive", "Database extracted", "Read 1 notes"}));
}

}  // namespace
}  // namespace travik::packages
