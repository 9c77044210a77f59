// Every real Anki package in tests/fixtures/anki imported into a store: the
// decks, one card per note, tags, media and review history each package
// holds (see the fixtures' SOURCES.md for what each contains).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/clock/wall_clock.h"
#include "core/packages/regex_passes.h"
#include "core/packages/services/import_service.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

struct FixtureCase {
  const char* file;
  std::uint32_t cards;  // one per note
  std::uint32_t media;
  std::uint32_t reviews;
  std::uint32_t tag_links;
  std::vector<std::string> decks;     // among the decks created
  std::uint32_t reviews_skipped = 0;  // of Anki cards no imported card stands for
};

class AnkiFixtureImportTest : public testing::StoreTest, public ::testing::WithParamInterface<FixtureCase> {
 protected:
  std::filesystem::path media() const { return dir_.path() / "media"; }

  std::vector<std::string> column(const std::string& sql) {
    auto st = conn().prepare(sql);
    return st->collect<std::string>([](store::Row& row) { return row.text(0); }).value_or(std::vector<std::string>{});
  }
};

TEST_P(AnkiFixtureImportTest, ImportsEverything) {
  const FixtureCase& c = GetParam();
  auto parsed = ImportService::parse_apkg((testing::fixtures_dir() / "anki" / c.file).string(), media().string(),
                                          nullptr, system_clock()->utc_now().date);
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  std::size_t notes = parsed->notes.size();
  std::size_t parsed_revlog = parsed->revlog.size();
  auto result = ImportService(conn()).persist_apkg(std::move(*parsed), "u1", nullptr, system_clock()->utc_now());
  ASSERT_TRUE(result.has_value()) << result.error().display();

  EXPECT_EQ(result->cards_imported, c.cards);
  EXPECT_EQ(notes, c.cards);
  EXPECT_EQ(result->cards_failed, 0u);
  EXPECT_EQ(result->media_extracted, c.media);
  EXPECT_EQ(result->reviews_imported, c.reviews);
  EXPECT_EQ(result->reviews_skipped, c.reviews_skipped);
  EXPECT_EQ(result->reviews_imported + result->reviews_skipped, parsed_revlog);
  EXPECT_EQ(result->tags_imported, c.tag_links);
  for (const auto& error : result->errors) ADD_FAILURE() << error;

  std::set<std::string> decks;
  for (const auto& deck : result->decks) decks.insert(deck.name);
  for (const auto& name : c.decks) EXPECT_TRUE(decks.contains(name)) << name;
  EXPECT_EQ(column("SELECT id FROM cards").size(), c.cards);
  EXPECT_EQ(column("SELECT id FROM reviews").size(), c.reviews);

  // Card text is the small HTML subset, and every image line that names a
  // media file finds it in the media directory.
  static const FixedPattern media_line(R"re(!\[image\]\(/media/([^)]+)\))re");
  for (const auto& side : column("SELECT front_content || back_content FROM cards")) {
    for (const char* bad : {"<script", "<div", "<img", "onerror", "javascript:"}) {
      EXPECT_EQ(side.find(bad), std::string::npos) << bad << " in " << side;
    }
    re2::StringPiece input(side);
    std::string name;
    while (RE2::FindAndConsume(&input, media_line, &name)) {
      if (c.media > 0) EXPECT_TRUE(std::filesystem::exists(media() / name)) << name;
    }
  }
}

using AnkiImportFailureTest = AnkiFixtureImportTest;

// A store that refuses the import (here: read-only, as when another writer
// holds it) must not keep the media the package brought.
TEST_F(AnkiImportFailureTest, FailedImportLeavesNoMedia) {
  auto parsed = ImportService::parse_apkg((testing::fixtures_dir() / "anki" / "Amino_Acid_Flashcards.apkg").string(),
                                          media().string(), nullptr, system_clock()->utc_now().date);
  ASSERT_TRUE(parsed.has_value());
  ASSERT_EQ(parsed->media.size(), 20u);
  ASSERT_TRUE(conn().execute_batch("PRAGMA query_only = ON;").has_value());
  auto result = ImportService(conn()).persist_apkg(std::move(*parsed), "u1", nullptr, system_clock()->utc_now());
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(!std::filesystem::exists(media()) || std::filesystem::is_empty(media()));
}

// The image-occlusion export's notes start with an identifier: each card
// asks with its picture instead.
TEST_F(AnkiImportFailureTest, ImageOcclusionExportAsksWithItsPicture) {
  auto parsed =
      ImportService::parse_apkg((testing::fixtures_dir() / "anki" / "io-enhanced-Export-deck-60108.apkg").string(),
                                media().string(), nullptr, system_clock()->utc_now().date);
  ASSERT_TRUE(parsed.has_value());
  ASSERT_TRUE(
      ImportService(conn()).persist_apkg(std::move(*parsed), "u1", nullptr, system_clock()->utc_now()).has_value());
  auto fronts = column("SELECT front_content FROM cards");
  ASSERT_EQ(fronts.size(), 7u);
  for (const auto& front : fronts) {
    EXPECT_NE(front.find("![image](/media/"), std::string::npos) << front;
    EXPECT_EQ(front.find("cordova-img-occ-note"), std::string::npos) << front;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Packages, AnkiFixtureImportTest,
    ::testing::Values(
        FixtureCase{"media.apkg", 1, 1, 0, 0, {"Default"}}, FixtureCase{"update1.apkg", 1, 0, 0, 0, {"Default"}},
        FixtureCase{"update2.apkg", 1, 0, 0, 0, {"Default"}},
        // 146 Anki cards: only the review rows of the cards that stand for a note
        // (ordinal 0, or a cloze number) come along. The decks are those of the
        // notes' first cards, with their parents.
        FixtureCase{"templates.apkg",
                    48,
                    0,
                    60,
                    52,
                    {"1-TEMPLATES", "1-TEMPLATES::Anatomy", "1-TEMPLATES::NestedClozes", "1-TEMPLATES::Typing broken"},
                    42},
        FixtureCase{"AllDefaultTemplatesAndImageAndMp3.apkg", 8, 4, 0, 8, {"Default"}},
        FixtureCase{"AllDefaultTemplatesAndImageAndMp3-21.colpkg", 8, 4, 0, 8, {"Default"}},
        FixtureCase{"RandomReviews-21.colpkg", 25, 0, 110, 0, {"Default"}},
        FixtureCase{"ankihub-small.apkg", 3, 0, 0, 4, {"Testdeck", "Testdeck::Subdeck"}},
        FixtureCase{"ankihub-backup-2023-02-14-16.44.38.colpkg", 0, 0, 0, 0, {}},
        FixtureCase{"example_music_intervals.apkg",
                    340,
                    0,
                    0,
                    578,
                    {"Music Intervals", "Music Intervals::1/ Easy - major 2nd, 3rd, perfect 5th"}},
        FixtureCase{"soltura-Example-Deck.apkg", 4, 0, 0, 0, {"Example Deck"}},
        FixtureCase{"SpanishAnkiExportReal.apkg",
                    2887,
                    0,
                    31363,
                    70,
                    {"Old Decks", "Old Decks::Board Review 2023", "Spanish", "Example Deck"}},
        FixtureCase{"io-enhanced-Export-deck-60108.apkg", 7, 18, 0, 0, {"Anki Image Occlusion"}},
        FixtureCase{"Amino_Acid_Flashcards.apkg",
                    20,
                    20,
                    0,
                    0,
                    {"Classes", "Classes::CBIO 3400", "Classes::CBIO 3400::Amino Acids"}}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (auto& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace travik::packages
