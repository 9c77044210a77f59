// Every real Anki package in tests/fixtures/anki reads with its decks,
// notes, cards, tags, media and review log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/clock/wall_clock.h"
#include "core/packages/anki_package_reader.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

// Parses real Anki packages from the fixtures folder and holds what comes out against counts
// written down per package. One parameterised test takes a row of the table at the end, extracts
// that package into a temporary media folder, and compares totals before checking that notes,
// decks and stored media refer to things that exist. Two small helpers reduce the parsed model to
// the numbers the table speaks of. A separate test reads one package again to look at templates,
// styles and the cloze kind, which counts cannot show.
struct FixtureCase {
  const char* file;
  std::size_t notes;
  std::size_t cards;
  std::size_t revlog;
  std::size_t media;
  std::size_t tagged_notes;
  // Only a subset is required: a deck in the package but absent here does not fail the test.
  std::vector<std::string> deck_names;  // among the collection's decks
};

// Adds up the lengths of the id lists. One key can hold several card ids, so the size of the map
// itself could fall short of the number of cards.
std::size_t card_count(const ParsedApkg& parsed) {
  std::size_t n = 0;
  for (const auto& [key, ids] : parsed.card_ids) n += ids.size();
  return n;
}

std::size_t tagged(const ParsedApkg& parsed) {
  std::size_t n = 0;
  for (const auto& note : parsed.notes) {
    // An empty string or one of spaces alone finds no other character and is not counted, while "
    // verb " counts once however many tags it holds.
    if (note.tags.find_first_not_of(" ") != std::string::npos) ++n;
  }
  return n;
}

class AnkiFixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(AnkiFixtureTest, ReadsEverything) {
  const auto& c = GetParam();
  testing::TempDir media;
  // The null argument means no progress sink. The temporary folder has to outlive the checks
  // below, since the last loop looks for the extracted files on disk.
  auto parsed = parse_apkg((testing::fixtures_dir() / "anki" / c.file).string(), media.file("media"), nullptr,
                           system_clock()->utc_now().date);
  // Stops here on failure, because the lines below dereference the result.
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  EXPECT_EQ(parsed->notes.size(), c.notes);
  EXPECT_EQ(card_count(*parsed), c.cards);
  EXPECT_EQ(parsed->revlog.size(), c.revlog);
  EXPECT_EQ(parsed->media.size(), c.media);
  EXPECT_EQ(parsed->result.media_extracted, c.media);
  EXPECT_EQ(tagged(*parsed), c.tagged_notes);
  // Decks are keyed by id, so their names are gathered into a set to be looked up by name.
  std::set<std::string> names;
  for (const auto& [id, name] : parsed->collection.decks) names.insert(name);
  for (const auto& name : c.deck_names) EXPECT_TRUE(names.contains(name)) << name;
  for (const auto& note : parsed->notes) {
    EXPECT_TRUE(parsed->collection.note_types.contains(note.mid)) << "note type of note " << note.id;
  }
  // The map leads from the name the package lists to the name of the file on disk, and it is the
  // second that must exist.
  for (const auto& [listed, stored] : parsed->media) {
    EXPECT_TRUE(std::filesystem::is_regular_file(media.path() / "media" / stored)) << listed;
  }
}

TEST(AnkiFixtures, NewestGenerationKeepsTemplatesStylesAndClozeKind) {
  testing::TempDir media;
  auto parsed = parse_apkg((testing::fixtures_dir() / "anki" / "SpanishAnkiExportReal.apkg").string(),
                           media.file("media"), nullptr, system_clock()->utc_now().date);
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  bool typed_answer = false, cloze = false;
  for (const auto& [id, type] : parsed->collection.note_types) {
    // The presence check comes first, so a note type without a style fails the expectation instead
    // of dereferencing an empty optional.
    EXPECT_TRUE(type.css.has_value() && type.css->find(".card") != std::string::npos) << type.name;
    for (const auto& t : type.templates) {
      if (t.qfmt.find("{{type:Back}}") != std::string::npos) typed_answer = true;
      if (t.qfmt.find("{{cloze:Text}}") != std::string::npos) cloze = type.kind == 1;
    }
  }
  EXPECT_TRUE(typed_answer);
  EXPECT_TRUE(cloze);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, AnkiFixtureTest,
    ::testing::Values(
        FixtureCase{"media.apkg", 1, 1, 0, 1, 0, {"Default"}}, FixtureCase{"update1.apkg", 1, 1, 0, 0, 0, {"Default"}},
        FixtureCase{"update2.apkg", 1, 1, 0, 0, 0, {"Default"}},
        FixtureCase{
            "templates.apkg", 48, 146, 102, 0, 17, {"1-TEMPLATES", "1-TEMPLATES::Anatomy::BadTemplate", "Default"}},
        FixtureCase{"AllDefaultTemplatesAndImageAndMp3.apkg", 8, 10, 0, 4, 7, {"Default"}},
        FixtureCase{"AllDefaultTemplatesAndImageAndMp3-21.colpkg", 8, 10, 0, 4, 7, {"Default"}},
        FixtureCase{"RandomReviews-21.colpkg", 25, 25, 110, 0, 0, {"Default"}},
        FixtureCase{"ankihub-small.apkg", 3, 3, 0, 0, 2, {"Testdeck", "Testdeck::Subdeck"}},
        FixtureCase{"ankihub-backup-2023-02-14-16.44.38.colpkg", 0, 0, 0, 0, 0, {"Default"}},
        FixtureCase{"example_music_intervals.apkg",
                    340,
                    340,
                    0,
                    0,
                    340,
                    {"Music Intervals", "Music Intervals::1/ Easy - major 2nd, 3rd, perfect 5th"}},
        FixtureCase{"soltura-Example-Deck.apkg", 4, 4, 0, 0, 0, {"Example Deck"}},
        FixtureCase{"SpanishAnkiExportReal.apkg",
                    2887,
                    2887,
                    31363,
                    0,
                    69,
                    {"Old Decks", "Old Decks::Board Review 2023", "Spanish", "Example Deck"}},
        FixtureCase{"io-enhanced-Export-deck-60108.apkg", 7, 7, 0, 18, 0, {"Anki Image Occlusion"}},
        FixtureCase{"Amino_Acid_Flashcards.apkg", 20, 107, 0, 20, 0, {"Classes::CBIO 3400::Amino Acids"}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so
      // "media.apkg" becomes "media_apkg". Two files whose names differ only in punctuation would
      // collide.
      std::string name = info.param.file;
      for (auto& ch : name) {
        // std::isalnum is undefined for negative values, which a plain char may hold, hence the
        // cast.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace travik::packages
