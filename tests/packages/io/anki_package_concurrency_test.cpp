// Copying the media on a second thread while the collection is read
// gives what the one-thread parse gives: the same model, the same files,
// the same error when something fails, the same progress on the calling
// thread; and a failing collection takes back every media file.
#include <gtest/gtest.h>
#include <zstd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "core/clock/wall_clock.h"
#include "core/packages/anki_media.h"
#include "core/packages/anki_package_reader.h"
#include "core/packages/zip_reader.h"
#include "core/packages/zip_writer.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

namespace fs = std::filesystem;

// Builds small packages in memory, parses them once with the media copied after the collection and
// once alongside it, and demands the same outcome. Helpers compress, zip and describe the sample
// data, and two comparison functions set the models and the media folders of two parses side by
// side. The fixture gives each test its own folder and temporary directory, so leftover collection
// copies can be counted. Further tests make the collection or the media folder fail and check
// which error wins and what remains on disk. The last one drives the extraction and its undo
// directly, without parsing a collection.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every file in `dir`: name -> bytes.
std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // A folder that does not exist counts as empty, where the directory iterator would throw.
  if (!fs::exists(dir)) return files;
  // Looks at the top level only, and keeps contents as well as names so that an overwritten file
  // shows up in a comparison.
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename()] = read_file(entry.path());
  return files;
}

std::string zstd_of(const std::string& bytes) {
  // Reserves the worst-case size zstd can need for this input, then cuts the string to the length
  // the compressor returns.
  std::string out(ZSTD_compressBound(bytes.size()), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
  return out;
}

// A package with the collection under `collection_name` and the media
// (listed name -> bytes) as entries "0", "1", ... with their manifest.
std::string package(const std::string& collection_name, const std::string& collection,
                    const std::vector<std::pair<std::string, std::string>>& media) {
  auto zip = ZipWriter::create(1700000000);
  EXPECT_TRUE(zip->add(collection_name, collection).has_value());
  std::string manifest = "{";
  // The manifest maps entry numbers to listed names, so two files give
  // {"0":"m0.png","1":"m1.png"}. Names are pasted in without escaping and must therefore hold no
  // quotes or backslashes.
  for (std::size_t i = 0; i < media.size(); ++i) {
    EXPECT_TRUE(zip->add(std::to_string(i), media[i].second).has_value());
    manifest += (i ? ",\"" : "\"") + std::to_string(i) + "\":\"" + media[i].first + "\"";
  }
  EXPECT_TRUE(zip->add("media", manifest + "}").has_value());
  return zip->finish().value_or("");
}

// 100 media files; among them an unsafe name (kept under its file name), two
// listed names sharing one file name, and one whose file name is already
// taken in the media directory by the same bytes.
std::vector<std::pair<std::string, std::string>> sample_media() {
  std::vector<std::pair<std::string, std::string>> media;
  // These 96 plain files and the four special ones below make 100, stored as entries "0" to "99".
  // Tests further down rely on that total.
  for (int i = 0; i < 96; ++i) media.emplace_back("m" + std::to_string(i) + ".png", "image " + std::to_string(i));
  media.emplace_back("../../up.png", "climber");
  media.emplace_back("sub/twin.jpg", "twin one");
  media.emplace_back("twin.jpg", "twin two");
  media.emplace_back("same.mp3", "already here");
  return media;
}

// Notes of both types, cards in every state (two with one key), reviews
// with one row the reader drops; the notes show every media file.
std::string sample_collection() {
  std::string pictures;
  // Shows each sample file in a note, because the parse leaves out media that no note uses. The
  // names end up inside a quoted SQL string, so they must not contain a single quote.
  for (const auto& [name, bytes] : sample_media()) pictures += "<img src=\"" + name + "\">";
  // The literal is split so that the pictures land in the first field of note 12, and char(31)
  // separates the fields of a note. Of the three reviews, one carries 4294967296, which is 2 to
  // the power 32 and too large for a 32-bit integer. The tests expect two reviews to come through.
  return testing::legacy_collection(R"sql(
INSERT INTO notes VALUES (10, 1700, 'front <img src="m1.png">' || char(31) || 'back', ' verb ');
INSERT INTO notes VALUES (11, 1800, '{{c1::x}} [sound:same.mp3]' || char(31) || '', '');
INSERT INTO notes VALUES (12, 1700, 'a )sql" +
                                    pictures + R"sql(' || char(31) || 'b', 'tag');
INSERT INTO cards VALUES (100, 10, 55, 0, 2, 2, 100, 7, 2500, 3, 0, 0, 2, '{"lrt":1714552200}');
INSERT INTO cards VALUES (101, 11, 1, 0, 1, 1, 1700000000, 0, 0, 1, 0, 1002, 0, NULL);
INSERT INTO cards VALUES (102, 12, 55, 0, 0, 0, 1, 0, 0, 0, 0, 0, NULL, NULL);
INSERT INTO cards VALUES (103, 12, 1, 0, 3, -1, 1700000000, 3, 2100, 9, 2, 2001, 1, NULL);
INSERT INTO revlog VALUES (1700000000000, 100, 3, 7, 2, 2500, 4000, 1);
INSERT INTO revlog VALUES (1600000000000, 101, 1, 4294967296, 2, 2500, 4000, 1);
INSERT INTO revlog VALUES (1500000000000, 103, 2, -600, 0, 0, 900, 0);
)sql");
}

// Compares notes and reviews position by position, so a different order fails as well as different
// contents. A failed ASSERT leaves only this function; the calling test goes on.
void expect_same_model(const ParsedApkg& a, const ParsedApkg& b) {
  ASSERT_EQ(a.notes.size(), b.notes.size());
  for (std::size_t i = 0; i < a.notes.size(); ++i) {
    // The tied members are compared one by one in tuples of references. A member added to the note
    // later is not compared until it is listed on both sides, and the same goes for the other
    // tuples below.
    EXPECT_EQ(std::tie(a.notes[i].id, a.notes[i].mid, a.notes[i].flds, a.notes[i].tags),
              std::tie(b.notes[i].id, b.notes[i].mid, b.notes[i].flds, b.notes[i].tags));
  }
  ASSERT_EQ(a.revlog.size(), b.revlog.size());
  for (std::size_t i = 0; i < a.revlog.size(); ++i) {
    const auto &x = a.revlog[i], &y = b.revlog[i];
    EXPECT_EQ(std::tie(x.id, x.cid, x.ease, x.ivl, x.last_ivl, x.factor, x.time, x.review_type),
              std::tie(y.id, y.cid, y.ease, y.ivl, y.last_ivl, y.factor, y.time, y.review_type));
  }
  EXPECT_EQ(a.result.decks, b.result.decks);
  EXPECT_EQ(a.result.errors, b.result.errors);
  EXPECT_EQ(a.result.warnings, b.result.warnings);
  EXPECT_EQ(std::tie(a.result.cards_imported, a.result.cards_failed, a.result.media_extracted,
                     a.result.reviews_imported, a.result.reviews_skipped, a.result.tags_imported),
            std::tie(b.result.cards_imported, b.result.cards_failed, b.result.media_extracted,
                     b.result.reviews_imported, b.result.reviews_skipped, b.result.tags_imported));
  ASSERT_EQ(a.collection.note_types.size(), b.collection.note_types.size());
  // With equal sizes already established, finding each id of one side in the other proves the same
  // set of ids. An id that is missing makes at() throw, which GoogleTest reports as a failure.
  for (const auto& [id, type] : a.collection.note_types) {
    const auto& other = b.collection.note_types.at(id);
    EXPECT_EQ(std::tie(type.name, type.fields, type.templates, type.css, type.config, type.kind),
              std::tie(other.name, other.fields, other.templates, other.css, other.config, other.kind));
  }
  EXPECT_EQ(a.collection.decks, b.collection.decks);
  EXPECT_EQ(a.collection.crt_days, b.collection.crt_days);
  EXPECT_EQ(a.note_decks, b.note_decks);
  EXPECT_EQ(a.schedules, b.schedules);
  EXPECT_EQ(a.card_flags, b.card_flags);
  EXPECT_EQ(a.card_ids, b.card_ids);
}

// The stored names are fresh UUIDs each time; what must match is which
// listed names have a file, with which bytes and extension, and every file
// that does not carry a UUID name.
void expect_same_media(const ParsedApkg& a, const fs::path& a_dir, const ParsedApkg& b, const fs::path& b_dir) {
  // Equal sizes plus the containment check in the loop mean that both parses list the same names.
  ASSERT_EQ(a.media.size(), b.media.size());
  for (const auto& [listed, stored] : a.media) {
    ASSERT_TRUE(b.media.contains(listed)) << listed;
    const auto& other = b.media.at(listed);
    EXPECT_EQ(fs::path(stored).extension(), fs::path(other).extension()) << listed;
    EXPECT_EQ(read_file(a_dir / stored), read_file(b_dir / other)) << listed;
  }
  // Splits a folder into two views: files that no listed name points to, kept by name, and the
  // contents of all files without names. The multiset keeps duplicates, so a file written twice
  // under different fresh names is still noticed.
  auto named_files = [](const ParsedApkg& parsed, const fs::path& dir) {
    std::set<std::string> stored;
    for (const auto& [listed, name] : parsed.media) stored.insert(name);
    std::map<std::string, std::string> named;
    std::multiset<std::string> contents;
    for (const auto& [name, bytes] : files_in(dir)) {
      contents.insert(bytes);
      // The learner's "mine.png" is such a file: the parse does not list it, so it must appear in
      // both folders with the same name and bytes.
      if (!stored.contains(name)) named[name] = bytes;
    }
    return std::pair(named, contents);
  };
  EXPECT_EQ(named_files(a, a_dir), named_files(b, b_dir));
}

// GoogleTest constructs this anew for each test, so folders, the counter and the temporary
// directory do not carry over from one test to the next.
class AnkiPackageConcurrencyTest : public ::testing::Test {
 protected:
  std::string write_package(const std::string& bytes) {
    // The counter keeps several packages written by one test from overwriting each other.
    std::string path = dir_.file("p" + std::to_string(counter_++) + ".apkg");
    testing::write_file(path, bytes);
    return path;
  }
  // A media directory holding a file of the listed name "same.mp3" with
  // the package's bytes, and a file of the learner's own.
  fs::path prepared_media_dir(const std::string& name) {
    fs::path media = dir_.path() / name;
    fs::create_directories(media);
    testing::write_file(media / "same.mp3", "already here");
    testing::write_file(media / "mine.png", "the learner's");
    return media;
  }
  // Private copies of collections the parse left behind.
  std::size_t temp_collections() const { return tmpdir_.count_starting_with("travik-apkg-"); }

  testing::TempDir dir_;
  testing::PrivateTmpdir tmpdir_;  // the parse's temporary directory, this test's alone
  int counter_ = 0;
};

TEST_F(AnkiPackageConcurrencyTest, SecondThreadGivesTheSameModelAndFiles) {
  std::string path = write_package(package("collection.anki2", sample_collection(), sample_media()));
  // Each mode gets its own folder with the same starting files. Sharing one would let the second
  // parse meet the files left by the first.
  fs::path after_dir = prepared_media_dir("after");
  fs::path alongside_dir = prepared_media_dir("alongside");
  auto after = parse_apkg(path, after_dir.string(), nullptr, MediaExtraction::After, system_clock()->utc_now().date);
  auto alongside =
      parse_apkg(path, alongside_dir.string(), nullptr, MediaExtraction::Alongside, system_clock()->utc_now().date);
  ASSERT_TRUE(after.has_value()) << after.error().display();
  ASSERT_TRUE(alongside.has_value()) << alongside.error().display();
  EXPECT_EQ(after->notes.size(), 3u);
  // Three reviews went in and one is dropped.
  EXPECT_EQ(after->revlog.size(), 2u);
  // The count covers "same.mp3" too, although a file with that name and those bytes was already in
  // the folder.
  EXPECT_EQ(after->media.size(), 100u);
  EXPECT_EQ(after->result.media_extracted, 100u);
  expect_same_model(*after, *alongside);
  expect_same_media(*after, after_dir, *alongside, alongside_dir);
  EXPECT_EQ(read_file(alongside_dir / "mine.png"), "the learner's");
  EXPECT_EQ(read_file(alongside_dir / "up.png"), "climber");
}

TEST_F(AnkiPackageConcurrencyTest, NewestGenerationReadAlongside) {
  // The same collection and media as in the test above, but compressed with zstd under the newer
  // entry name, so decompression comes before the read. Here neither media folder exists
  // beforehand.
  std::string path = write_package(package("collection.anki21b", zstd_of(sample_collection()), sample_media()));
  auto after = parse_apkg(path, dir_.file("after"), nullptr, MediaExtraction::After, system_clock()->utc_now().date);
  auto alongside =
      parse_apkg(path, dir_.file("alongside"), nullptr, MediaExtraction::Alongside, system_clock()->utc_now().date);
  ASSERT_TRUE(after.has_value()) << after.error().display();
  ASSERT_TRUE(alongside.has_value()) << alongside.error().display();
  expect_same_model(*after, *alongside);
  expect_same_media(*after, dir_.path() / "after", *alongside, dir_.path() / "alongside");
}

// Enough notes that the media are well under way when the cards fail.
std::string collection_failing_at_cards() {
  // The recursive query produces 3000 notes. The single card then holds the blob x'ff' in its last
  // column, so reading fails at the cards, after the notes table has been filled with valid rows.
  return testing::legacy_collection(R"sql(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO notes SELECT i, 1700, 'front ' || i || char(31) || 'back', '' FROM n;
INSERT INTO cards VALUES (1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, x'ff');
)sql");
}

std::string corrupt_frame() {
  std::string frame = zstd_of(testing::legacy_collection(""));
  // The first four bytes are the zstd magic number and stay as they are, so the data still looks
  // like a zstd frame. The eight bytes after them are overwritten, which makes the decompression
  // itself fail.
  for (std::size_t i = 4; i < 12; ++i) frame[i] = '\xff';
  return frame;
}

// One way for a collection to fail, with the error expected of it. The message is matched as a
// prefix, which leaves room for details that a library appends, as in the corrupt frame case.
struct FailingCollection {
  const char* name;
  const char* entry_name;
  std::string collection;
  TravikError::Kind kind;
  std::string message;
};

// Adds the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class FailingCollectionTest : public AnkiPackageConcurrencyTest,
                              public ::testing::WithParamInterface<FailingCollection> {};

TEST_P(FailingCollectionTest, ReportsTheCollectionErrorAndLeavesNoMedia) {
  const auto& c = GetParam();
  std::string path = write_package(package(c.entry_name, c.collection, sample_media()));
  // Taken before the three parses below and compared once after them, so a collection copy left by
  // any one of them shows.
  std::size_t before = temp_collections();

  // A media directory the parse has to create, two levels deep.
  fs::path fresh = dir_.path() / "fresh" / "media";
  // The media are copied alongside, so the copying may have begun, or even ended, by the time the
  // collection fails. The outcome must not depend on how far it got.
  auto parsed = parse_apkg(path, fresh.string(), nullptr, MediaExtraction::Alongside, system_clock()->utc_now().date);
  ASSERT_FALSE(parsed.has_value());
  EXPECT_EQ(parsed.error().kind(), c.kind);
  EXPECT_TRUE(parsed.error().message().starts_with(c.message)) << parsed.error().message();
  // Checks the upper of the two folders: taking back the files alone would not do, the folders
  // created on the way must go too.
  EXPECT_FALSE(fs::exists(dir_.path() / "fresh"));

  // A media directory with files of its own: they stay, nothing joins them.
  fs::path existing = prepared_media_dir("existing");
  // Snapshot of names and bytes, so the comparison after the parse catches a file that was added,
  // removed or changed.
  auto before_files = files_in(existing);
  parsed = parse_apkg(path, existing.string(), nullptr, MediaExtraction::Alongside, system_clock()->utc_now().date);
  ASSERT_FALSE(parsed.has_value());
  EXPECT_TRUE(parsed.error().message().starts_with(c.message)) << parsed.error().message();
  EXPECT_EQ(files_in(existing), before_files);

  // The media directory cannot even be made: the collection's error still wins.
  testing::write_file(dir_.path() / "blocker", "a file");
  // A regular file stands where the parent folder would have to be, so creating the media folder
  // fails as well. Both sides now have an error, and the one from the collection must be reported
  // whichever came first.
  parsed = parse_apkg(path, (dir_.path() / "blocker" / "media").string(), nullptr, MediaExtraction::Alongside,
                      system_clock()->utc_now().date);
  ASSERT_FALSE(parsed.has_value());
  EXPECT_TRUE(parsed.error().message().starts_with(c.message)) << parsed.error().message();

  EXPECT_EQ(temp_collections(), before);
}

// The cases break at different points: a bad value in a card, a missing table, a schema object
// that is refused, and a frame that cannot be decompressed. The name of each case becomes the
// test's suffix and must stay unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingCollectionTest,
    ::testing::Values(
        FailingCollection{"CardsUnreadable", "collection.anki2", collection_failing_at_cards(),
                          TravikError::Kind::Database, "Invalid column type or value for column `data`"},
        FailingCollection{"NoNotesTable", "collection.anki2", testing::sqlite_file_bytes("CREATE TABLE x(y);"),
                          TravikError::Kind::Database, "no such table: notes"},
        FailingCollection{
            "Trigger", "collection.anki2",
            testing::legacy_collection("CREATE TRIGGER t AFTER INSERT ON notes BEGIN DELETE FROM cards; END;"),
            TravikError::Kind::InvalidInput, "Invalid .apkg file: the collection holds a trigger or a view"},
        FailingCollection{"CorruptFrame", "collection.anki21b", corrupt_frame(), TravikError::Kind::Internal,
                          "Failed to read decompressed anki21b database: "}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the blocked folder above: with a sound collection there is no other error to
// take precedence, so the media error must surface in either mode.
TEST_F(AnkiPackageConcurrencyTest, MediaFaultAloneIsReportedByBoth) {
  std::string path = write_package(package("collection.anki2", sample_collection(), sample_media()));
  testing::write_file(dir_.path() / "blocker", "a file");
  std::string media = (dir_.path() / "blocker" / "media").string();
  for (auto how : {MediaExtraction::After, MediaExtraction::Alongside}) {
    auto parsed = parse_apkg(path, media, nullptr, how, system_clock()->utc_now().date);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_TRUE(parsed.error().message().starts_with("Failed to create media dir: ")) << parsed.error().message();
  }
}

TEST_F(AnkiPackageConcurrencyTest, ProgressComesInOrderOnTheCallingThread) {
  // Records without a lock, which holds only as long as reports come from one thread at a time.
  // The set of thread ids is what verifies that they came from the caller's thread.
  struct Recorder : ImportProgressSink {
    std::vector<std::string> messages;
    std::set<std::thread::id> threads;
    void report(const ImportProgress& progress) override {
      messages.push_back(progress.message);
      threads.insert(std::this_thread::get_id());
    }
  };
  std::string path = write_package(package("collection.anki2", sample_collection(), sample_media()));
  Recorder after, alongside;
  ASSERT_TRUE(
      parse_apkg(path, dir_.file("after"), &after, MediaExtraction::After, system_clock()->utc_now().date).has_value());
  ASSERT_TRUE(
      parse_apkg(path, dir_.file("alongside"), &alongside, MediaExtraction::Alongside, system_clock()->utc_now().date)
          .has_value());
  // Guards the index below. Three messages come before the first one about media, so that one sits
  // at position 3.
  ASSERT_GE(after.messages.size(), 4u);
  EXPECT_EQ(after.messages[3], "Media 1/100");
  EXPECT_EQ(alongside.messages, after.messages);
  // Equality with a set of one id means that at least one report arrived and that none came from
  // another thread.
  EXPECT_EQ(alongside.threads, std::set{std::this_thread::get_id()});
}

// The record of what one extraction made takes back exactly that.
TEST_F(AnkiPackageConcurrencyTest, PlacementUndoRemovesOnlyWhatTheExtractionMade) {
  std::string bytes = package("collection.anki2", sample_collection(), sample_media());
  auto zip = ZipArchive::open_bytes(bytes);
  ASSERT_TRUE(zip.has_value());

  fs::path nested = dir_.path() / "new" / "deeper" / "media";
  ImportResult result;
  // Filled in by the extraction through the pointer passed to it, and the only record undo() is
  // given of what to remove.
  MediaPlacement placement;
  // Called without a collection, so no notes decide which media are wanted, and the map holds the
  // full 100.
  auto media = extract_media(*zip, nested.string(), result, nullptr, &placement);
  ASSERT_TRUE(media.has_value());
  EXPECT_EQ(media->map.size(), 100u);
  placement.undo();
  // Three folder levels were missing before the extraction. Checking the topmost shows that undo
  // removed the whole chain and not just the files.
  EXPECT_FALSE(fs::exists(dir_.path() / "new"));

  fs::path existing = prepared_media_dir("existing");
  auto before_files = files_in(existing);
  // A new record for the second extraction, so that its undo concerns this folder alone.
  MediaPlacement second;
  media = extract_media(*zip, existing.string(), result, nullptr, &second);
  ASSERT_TRUE(media.has_value());
  // The folder began with "same.mp3" and "mine.png". The other 99 sample files join them, which
  // gives 101; the two twins each get a file of their own.
  EXPECT_EQ(files_in(existing).size(), 101u);  // 100 stored, "same.mp3" once (it was there with the same bytes)
  second.undo();
  EXPECT_EQ(files_in(existing), before_files);  // "same.mp3" was there already with the same bytes: it stays
}

}  // namespace
}  // namespace travik::packages
