// Hostile .travik files through the door both the dashboard and the share
// sheet use (share_import_file): what each writes is measured from outside,
// against the bound a file of its size has, and every refusal leaves the
// database and the media folder as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/packages/media_budget.h"
#include "core/packages/travik_archive.h"
#include "tests/packages/io/zip_builder.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/written_bytes.h"

namespace travik::facade {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1 << 20;
// What the database's own writes of a small deck may add to the media's.
constexpr std::uint64_t kStoreWrites = 4 * kMiB;

// deck.json of one deck whose cards' fronts are `fronts`.
std::string deck_json(const std::vector<std::string>& fronts) {
  packages::TravikExport deck{"1.0", "Hostile", "", {}, {}};
  for (const auto& front : fronts) {
    deck.cards.push_back(packages::ShareCard{"basic", front, "back", 2.5, 0, "new", "", 0, 0});
  }
  return packages::travik_export_json(deck);
}

std::string pictures_of(int count, const std::string& stem) {
  std::string front;
  for (int i = 0; i < count; ++i) front += "![image](/media/" + stem + std::to_string(i) + ".png) ";
  return front;
}

// `count` media entries "<stem><i>.png" of `size` zero bytes each.
std::vector<testing::RawZipEntry> zero_pictures(int count, const std::string& stem, std::uint64_t size) {
  const testing::RawZipEntry zeros = size > 0 ? testing::deflated_zeros("", size) : testing::stored_entry("", "");
  std::vector<testing::RawZipEntry> entries;
  for (int i = 0; i < count; ++i) {
    entries.push_back(zeros);
    entries.back().name = "media/" + stem + std::to_string(i) + ".png";
  }
  return entries;
}

std::string archive(std::string json, std::vector<testing::RawZipEntry> media) {
  media.insert(media.begin(), testing::deflated_entry("deck.json", json));
  return testing::build_zip(media);
}

// Like a picture's, its bytes do not compress.
std::string incompressible(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::mt19937 bits(seed);
  for (char& byte : bytes) byte = static_cast<char>(bits());
  return bytes;
}

struct HostileCase {
  const char* name;
  std::string file;
  // Empty: the deck comes in; else the start of the refusal's text.
  std::string refusal;
  std::set<std::string> media_after;  // the folder's files after the import
};

std::vector<HostileCase> hostile_cases() {
  std::vector<HostileCase> cases;
  // 8 files of 63 MiB of one byte in a file of about 0.5 MB.
  cases.push_back({"UnusedMedia", archive(deck_json({"q"}), zero_pictures(8, "big", 63 * kMiB)), "", {}});
  cases.push_back({"MediaPastTheRatio",
                   archive(deck_json({pictures_of(8, "big")}), zero_pictures(8, "big", 63 * kMiB)),
                   ".travik archive's media files need more than ",
                   {}});
  cases.push_back({"LyingMediaSize",
                   archive(deck_json({pictures_of(1, "lie")}),
                           {testing::declaring(testing::deflated_zeros("media/lie0.png", 4200000), 1000)}),
                   "lie0.png holds more than its .travik entry declares",
                   {}});
  cases.push_back({"LyingDeckJson",
                   testing::build_zip({testing::declaring(
                       testing::deflated_entry("deck.json", deck_json({"q"}) + std::string(4 * kMiB, ' ')), 200)}),
                   "deck.json holds more than its .travik entry declares",
                   {}});
  cases.push_back({"TooManyMediaEntries",
                   archive(deck_json({"q"}), zero_pictures(10001, "m", 0)),
                   ".travik archive has too many media entries (max 10000)",
                   {}});
  {
    auto entries = zero_pictures(9000, "m", 0);
    for (int i = 0; i < 11001; ++i) entries.push_back(testing::stored_entry("other/" + std::to_string(i), ""));
    cases.push_back(
        {"TooManyEntries", archive(deck_json({"q"}), entries), ".travik archive has too many entries (max 20000)", {}});
  }
  {
    // Pictures as they are: already compressed, so the file is as large as they are.
    std::vector<testing::RawZipEntry> pictures;
    for (int i = 0; i < 3; ++i) {
      pictures.push_back(
          testing::deflated_entry("media/photo" + std::to_string(i) + ".png", incompressible(6 * kMiB, i)));
    }
    cases.push_back({"OrdinaryPictures",
                     archive(deck_json({pictures_of(3, "photo")}), pictures),
                     "",
                     {"photo0.png", "photo1.png", "photo2.png"}});
  }
  return cases;
}

std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class DeckFileBoundsTest : public testing::FacadeTest {
 protected:
  std::int64_t rows() { return count("SELECT (SELECT COUNT(*) FROM decks) + (SELECT COUNT(*) FROM cards)"); }
};

TEST_F(DeckFileBoundsTest, HostileDeckFilesWriteWithinTheirBound) {
  ASSERT_TRUE(db_->create_deck("u1", "Mine", "").has_value());
  fs::create_directories(db_->media_dir());
  std::ofstream(fs::path(db_->media_dir()) / "mine.png") << "mine";
  for (const HostileCase& c : hostile_cases()) {
    SCOPED_TRACE(c.name);
    const fs::path media = db_->media_dir();
    const std::set<std::string> before = files_in(media);
    const std::uint64_t media_before = testing::folder_bytes(media);
    const std::int64_t rows_before = rows();
    const std::uint64_t written_before = testing::bytes_written_so_far();
    auto imported = db_->share_import_file(c.file, "u2");
    const std::uint64_t written = testing::bytes_written_so_far() - written_before;

    // What reached the folder, within the media budget of a file of this
    // size, and next to nothing besides.
    const std::uint64_t media_added = testing::folder_bytes(media) - media_before;
    EXPECT_LE(media_added, packages::kMaxMediaExpansion * c.file.size());
    EXPECT_LE(written, media_added + kStoreWrites);
    std::set<std::string> expected = before;
    expected.insert(c.media_after.begin(), c.media_after.end());
    EXPECT_EQ(files_in(media), expected);
    if (c.refusal.empty()) {
      ASSERT_TRUE(imported.has_value()) << imported.error().display();
      EXPECT_GT(rows(), rows_before);
      for (const auto& name : c.media_after) fs::remove(media / name);
      continue;
    }
    ASSERT_FALSE(imported.has_value());
    EXPECT_TRUE(imported.error().message().starts_with(c.refusal)) << imported.error().message();
    EXPECT_EQ(rows(), rows_before);
  }
  EXPECT_EQ(testing::file_bytes(fs::path(db_->media_dir()) / "mine.png"), "mine");
}

// Left-out file -> (why, the fronts of the cards that name it), from an
// import's warnings.
using LeftOut = std::map<std::string, std::pair<packages::MediaLeftOut, std::vector<std::string>>>;

LeftOut left_out_of(const std::vector<FfiImportWarning>& warnings) {
  LeftOut files;
  for (const auto& warning : warnings) {
    if (const auto* media = std::get_if<ffi_import_warning::MediaReferenceUnresolved>(&warning)) {
      EXPECT_EQ(media->card_id, media->card_ids.front()) << media->media_name;
      files[media->media_name] = {media->reason, media->card_fronts};
    }
  }
  return files;
}

// Every file a card names that the import did not bring is named with why,
// beside the cards that name it; a file no card names is no loss.
TEST_F(DeckFileBoundsTest, EveryLeftOutFileIsNamedWithWhyBesideItsCards) {
  using packages::MediaLeftOut;
  // Package entries by name: "0" ok.png, "1" lying.png (declares 3 bytes),
  // "2" huge.png (declares 2.5 GiB), gone.png listed without an entry, and
  // last "3" bomb.png: 16 MiB of one byte, far past 64 times this small file.
  const std::string notes = R"sql(
INSERT INTO notes VALUES (1, 1700, 'Plain <img src="ok.png">' || char(31) || '', '');
INSERT INTO notes VALUES (2, 1700, 'Heart <img src="lying.png">' || char(31) || 'again <img src="lying.png">', '');
INSERT INTO notes VALUES (3, 1700, 'Lungs <img src="lying.png">' || char(31) || '', '');
INSERT INTO notes VALUES (4, 1700, 'Scan <img src="huge.png">' || char(31) || '', '');
INSERT INTO notes VALUES (5, 1700, 'Gone <img src="gone.png">' || char(31) || '[sound:unlisted.mp3]', '');
INSERT INTO notes VALUES (6, 1700, 'Bomb <img src="bomb.png">' || char(31) || '', '');
)sql";
  const std::string package = testing::build_zip(
      {testing::stored_entry("collection.anki2", testing::legacy_collection(notes)), testing::stored_entry("0", "ok"),
       testing::declaring(testing::deflated_zeros("1", kMiB), 3),
       testing::declaring(testing::stored_entry("2", "x"), 2684354560u), testing::deflated_zeros("3", 16 * kMiB),
       testing::deflated_zeros("unused", kMiB),
       testing::stored_entry("media", R"({"0":"ok.png","1":"lying.png","2":"huge.png","3":"bomb.png",)"
                                      R"("4":"gone.png","unused":"unused.png"})")});
  const std::string path = dir_.file("left-out.apkg");
  std::ofstream(path, std::ios::binary) << package;
  auto result = db_->import_apkg(path, "u1");
  ASSERT_TRUE(result.has_value()) << result.error().display();
  // The cards are named by their fronts as stored.
  auto front = [](std::string text, std::string file) { return text + " \n![image](/media/" + file + ")"; };
  EXPECT_EQ(left_out_of(result->warnings),
            (LeftOut{{"lying.png",
                      {MediaLeftOut::LargerThanDeclared, {front("Heart", "lying.png"), front("Lungs", "lying.png")}}},
                     {"huge.png", {MediaLeftOut::TooLarge, {front("Scan", "huge.png")}}},
                     {"gone.png", {MediaLeftOut::NotInFile, {front("Gone", "gone.png")}}},
                     {"unlisted.mp3", {MediaLeftOut::NotInFile, {front("Gone", "gone.png")}}},
                     {"bomb.png", {MediaLeftOut::OverBudget, {front("Bomb", "bomb.png")}}}}));
  EXPECT_EQ(files_in(db_->media_dir()), std::set<std::string>{"ok.png"});

  // An archive's card naming a file the archive lacks, and one whose name
  // no file can have.
  const std::string long_name = std::string(250, 'n') + ".png";
  const std::string archived =
      archive(deck_json({"Here ![image](/media/here.png)", "Away ![image](/media/away.png)",
                         "Long ![image](/media/" + long_name + ")", "Plain"}),
              {testing::stored_entry("media/here.png", "h"), testing::stored_entry("media/" + long_name, "l")});
  auto shared = db_->share_import_file(archived, "u1");
  ASSERT_TRUE(shared.has_value()) << shared.error().display();
  EXPECT_EQ(left_out_of(shared->warnings),
            (LeftOut{{"away.png", {MediaLeftOut::NotInFile, {"Away ![image](/media/away.png)"}}},
                     {long_name, {MediaLeftOut::UnusableName, {"Long ![image](/media/" + long_name + ")"}}}}));
  EXPECT_EQ(files_in(db_->media_dir()), (std::set<std::string>{"ok.png", "here.png"}));
}

}  // namespace
}  // namespace travik::facade
