// Each way a card names a media file, carried by a deck file and back: the
// file travels with the deck, and after the import the card still shows it,
// also when the receiving folder already held another file of that name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/clock/wall_clock.h"
#include "core/packages/anki_package_reader.h"
#include "core/packages/services/export_service.h"
#include "core/packages/services/import_service.h"
#include "core/packages/services/shared_media.h"
#include "core/packages/services/sharing_service.h"
#include "core/packages/zip_reader.h"
#include "core/store/database.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/uuid.h"
#include "core/store/types/media_file_name.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

namespace fs = std::filesystem;

using testing::file_bytes;

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before the next line reads them. Binary mode keeps them unchanged, which the zip packages need.
void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct Form {
  const char* what;
  std::string front;
  std::string type;
  std::string file;      // the file the front names
  std::string anki_ref;  // how the package's note names it for other programs
};

// The source is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
std::string occlusion_front(const std::string& src) {
  return R"({"activeRegion":0,"footer":"","header":"Heart","imageHeight":10.0,"imageSrc":")" + src +
         R"(","imageWidth":10.0,"regions":[{"height":2.0,"label":"aorta","width":2.0,"x":1.0,"y":1.0}],)"
         R"("showAnswer":false,"type":"occlusion"})";
}

// The list is built once and handed out by reference. The first row must stay the one.png picture,
// because the left-out-file test takes forms()[0] and looks for that name in the message.
const std::vector<Form>& forms() {
  // The file column is the name on disk, so the address three%20x.png stands beside the file
  // "three x.png". Neither the file names nor the package references carry the /media/ prefix, and
  // the audio element is expected to leave as a sound marker.
  static const std::vector<Form> all = {
      {"editor picture", R"(<img src="/media/one.png">)", "basic", "one.png", R"(src="one.png")"},
      {"single-quoted picture", "<img src='/media/two.png'>", "basic", "two.png", R"(src="two.png")"},
      {"Markdown picture", "Look ![image](/media/three%20x.png)", "basic", "three x.png", R"(src="three x.png")"},
      {"sound marker", "Hear [sound:four.mp3]", "basic", "four.mp3", "[sound:four.mp3]"},
      {"audio element", R"(<audio controls src="/media/five.mp3"></audio>)", "basic", "five.mp3", "[sound:five.mp3]"},
      {"occlusion picture", occlusion_front("/media/six.png"), "image_occlusion", "six.png", R"("imageSrc":"six.png")"},
      {"occlusion picture by bare name", occlusion_front("seven.png"), "image_occlusion", "seven.png",
       R"("imageSrc":"seven.png")"},
  };
  return all;
}

// A database with its media folder.
struct Home {
  explicit Home(const fs::path& dir) : media(dir / "media") {
    // Creating the media folder also creates its parent, where the database file goes. It has to
    // come before the open, since SQLite does not create missing folders.
    fs::create_directories(media);
    auto opened = store::Database::open((dir / "travik.db").string(), system_clock()->utc_now());
    EXPECT_TRUE(opened.has_value());
    db.emplace(std::move(*opened));
  }
  store::Connection conn() const { return db->connection(); }

  // Stores one deck of user u1 with a single card in the given form, puts the named file in the
  // media folder and returns the deck id.
  std::string deck_with(const Form& form) {
    Deck deck{new_uuid_v4(), "u1", "Media", std::nullopt, std::nullopt, std::nullopt, "2026-01-01", "2026-01-01"};
    EXPECT_TRUE(store::DeckRepo(conn()).create(deck).has_value());
    Card card;
    card.id = new_uuid_v4();
    card.deck_id = deck.id;
    card.front_content = form.front;
    card.back_content = "back";
    card.card_type = form.type;
    EXPECT_TRUE(store::CardRepo(conn()).create(card).has_value());
    // The contents include the file's own name, for example "bytes of one.png", so a later check
    // can recognise the file even after it was renamed.
    write(media / form.file, "bytes of " + form.file);
    return deck.id;
  }

  std::vector<Card> cards_of(const std::string& deck_id) {
    return store::CardRepo(conn()).find_by_deck(deck_id).value_or(std::vector<Card>{});
  }

  // The single card this home holds for user u2.
  Card imported_card() {
    // Decks made by deck_with belong to u1, so a deck owned by u2 can only have come from an
    // import.
    auto st = conn().prepare("SELECT d.id FROM decks d WHERE d.user_id = 'u2'");
    // The outer value_or covers a failed query, the inner one a query without a value. Both
    // continue with the fallback id to the size check below.
    auto id = st->scalar_optional_text().value_or(std::nullopt).value_or("");
    auto cards = cards_of(id);
    EXPECT_EQ(cards.size(), 1u);
    // The expectation above does not stop the test, so an empty list must not be indexed; a
    // default card lets the caller's own checks run.
    return cards.empty() ? Card{} : cards[0];
  }

  fs::path media;
  std::optional<store::Database> db;
};

// The card names a file of `media` holding `bytes`, by a "/media/" address.
void expect_shows(const Card& card, const fs::path& media, const std::string& bytes) {
  std::string text = card.front_content + card.back_content;
  bool found = false;
  // The file is looked up by its contents, since the import may have given it another name.
  for (const auto& entry : fs::directory_iterator(media)) {
    std::string name = entry.path().filename();
    if (file_bytes(entry.path()) != bytes) continue;
    // The address may hold the name plain or percent-encoded, as with "three x.png" and
    // three%20x.png. A sound marker holds the bare name without the folder, so it counts as a
    // third form.
    found = text.find("/media/" + name) != std::string::npos ||
            text.find("/media/" + percent_encode_media_name(name)) != std::string::npos ||
            text.find("[sound:" + name + "]") != std::string::npos;
  }
  EXPECT_TRUE(found) << text;
}

TEST(CardMediaForms, TravelInADeckArchiveAndArriveUnderTheirNewNames) {
  for (const Form& form : forms()) {
    SCOPED_TRACE(form.what);
    testing::TempDir dir;
    Home first(dir.path() / "first");
    Home second(dir.path() / "second");
    std::string deck = first.deck_with(form);
    // The collected name must be the decoded name on disk, without its folder, and listed once.
    EXPECT_EQ(collect_media_names(first.cards_of(deck)), std::vector<std::string>{form.file});

    auto bytes = SharingService(first.conn()).export_travik_file(deck, first.media, false, system_clock()->utc_now());
    ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
    // The receiving folder already holds another file of that name.
    write(second.media / form.file, "someone else's file");
    // The other file must already be in place here, or there would be no clash of names to
    // resolve.
    auto imported =
        SharingService(second.conn()).import_travik_file(*bytes, "u2", second.media, system_clock()->utc_now());
    ASSERT_TRUE(imported.has_value()) << imported.error().display();
    Card card = second.imported_card();
    EXPECT_EQ(card.card_type, form.type);
    // For one.png, the folder now holds the stranger's one.png, so "bytes of one.png" must sit
    // under a different name and the card must point to that name. A card that kept its old
    // address would fail here.
    expect_shows(card, second.media, "bytes of " + form.file);
    // The import must not have overwritten the file that was there first.
    EXPECT_EQ(file_bytes(second.media / form.file), "someone else's file");
  }
}

// The package's note names each file the way other programs read it, and
// its media list carries the file.
TEST(CardMediaForms, TravelInAnAnkiPackageUnderTheNamesOtherProgramsRead) {
  for (const Form& form : forms()) {
    SCOPED_TRACE(form.what);
    testing::TempDir dir;
    Home first(dir.path() / "first");
    std::string deck = first.deck_with(form);
    auto bytes = ExportService(first.conn()).export_apkg(deck, first.media.string(), system_clock()->utc_now());
    ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
    const fs::path package = dir.path() / "deck.apkg";
    write(package, *bytes);

    auto zip = ZipArchive::open_file(package.string());
    ASSERT_TRUE(zip.has_value());
    // A missing entry gives empty text. For the media list that makes the JSON parser throw, which
    // fails the test.
    auto entry_text = [&](const std::string& name) {
      std::string out;
      if (auto index = zip->find(name)) {
        (void)zip->read(*index, [&](std::string_view chunk) {
          out.append(chunk);
          return true;
        });
      }
      return out;
    };
    // The list maps the name of each zip entry to the file's real name, so the key is used below
    // to read the bytes.
    auto listed = nlohmann::json::parse(entry_text("media"));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.begin().value(), form.file);
    EXPECT_EQ(entry_text(listed.begin().key()), "bytes of " + form.file);
    // The collection is searched as raw file bytes. This works because SQLite stores text
    // uncompressed, so a short field can be found without opening the database.
    std::string collection = entry_text("collection.anki2");
    EXPECT_NE(collection.find(form.anki_ref), std::string::npos);
    EXPECT_EQ(collection.find("/media/"), std::string::npos);

    // An occlusion card goes out as a note of text that only this program
    // draws; the picture travels, the note is not read back as one.
    if (form.type == "image_occlusion") continue;
    Home second(dir.path() / "second");
    write(second.media / form.file, "someone else's file");
    // Parsing is the step that receives the media folder, so the clashing file is written before
    // it. Persisting then only stores the parsed result for u2.
    auto parsed =
        ImportService::parse_apkg(package.string(), second.media.string(), nullptr, system_clock()->utc_now().date);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
    auto result =
        ImportService(second.conn()).persist_apkg(std::move(*parsed), "u2", nullptr, system_clock()->utc_now());
    ASSERT_TRUE(result.has_value()) << result.error().display();
    expect_shows(second.imported_card(), second.media, "bytes of " + form.file);
  }
}

TEST(CardMediaForms, APackageSaysWhichReferencedFileItLeftOut) {
  testing::TempDir dir;
  Home home(dir.path());
  std::string deck = home.deck_with(forms()[0]);
  // The file goes after the card was stored, so the card still refers to it. The export must
  // succeed all the same and name the file on stderr.
  fs::remove(home.media / forms()[0].file);
  ::testing::internal::CaptureStderr();
  auto bytes = ExportService(home.conn()).export_apkg(deck, home.media.string(), system_clock()->utc_now());
  // Fetching the text also ends the capture, so it comes before the ASSERT, which could leave the
  // test with stderr still redirected.
  std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(bytes.has_value());
  EXPECT_NE(said.find("one.png"), std::string::npos) << said;
  EXPECT_NE(said.find("missing"), std::string::npos) << said;
}

}  // namespace
}  // namespace travik::packages
