// Decks through share codes and .travik archives and back: text, media and
// (when asked) scheduling survive; hostile text and values do not.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "core/clock/wall_clock.h"
#include "core/packages/html_sanitizer.h"
#include "core/packages/share_code.h"
#include "core/packages/services/shared_html.h"
#include "core/packages/services/shared_media.h"
#include "core/packages/services/sharing_service.h"
#include "core/packages/travik_archive.h"
#include "core/packages/zip_writer.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/repos/note_repo.h"
#include "core/store/repos/note_type_repo.h"
#include "core/store/repos/tag_repo.h"
#include "core/store/types/media_references.h"
#include "core/store/types/uuid.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

namespace fs = std::filesystem;

// A .travik archive of one card per front and the given media entries.
std::string archive_bytes(const std::vector<std::string>& fronts,
                          const std::vector<std::pair<std::string, std::string>>& media) {
  // The deck itself names no media even when media entries follow, so the tests that see files
  // arrive from such an archive show that the import goes by the ZIP's entries.
  TravikExport deck{"1.0", "Arrived", "", {}, {}};
  for (const auto& front : fronts) deck.cards.push_back(ShareCard{"basic", front, "back", 2.5, 0, "new", "", 0, 0});
  auto zip = ZipWriter::create(1700000000);
  EXPECT_TRUE(zip && zip->add("deck.json", travik_export_json(deck)));
  // Names go in as given behind "media/", which lets a test build an entry whose path climbs:
  // "../up.png" becomes "media/../up.png".
  for (const auto& [name, bytes] : media) EXPECT_TRUE(zip->add("media/" + name, bytes));
  return zip->finish().value_or("");
}

// Names the entries directly in a folder, without their path. A directory iterator gives entries
// in no fixed order, so they are sorted to let tests compare whole lists. A folder that does not
// exist makes the iterator throw.
std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads in binary so that line endings and zero bytes come back unchanged. A file that can't be
// opened reads as an empty string, so comparing the result with non-empty text also checks that
// the file exists.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Decks made by the helpers belong to "u1" and imports are done for "u2". Where a test imports
// into the same store it exported from, the user id and the new deck id are what tell the copy
// from the source.
class SharingServiceTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    // An override replaces the base's SetUp, so without this call the store fixture's own
    // preparation would not run.
    StoreTest::SetUp();
    // Tests write media with plain file streams, which do not create folders, so the folder has to
    // be there first.
    fs::create_directories(media());
  }

  fs::path media() const { return dir_.path() / "media"; }
  // Each call makes a new service on the test's connection. A test that imports twice therefore
  // depends on what the store and the media folder hold, not on anything one service object
  // remembers.
  SharingService service() const { return SharingService(conn()); }

  std::string make_deck(const std::string& name, std::optional<std::string> description = std::nullopt) {
    // The values are matched to the fields of Deck by position, so a change in the order of its
    // fields has to be followed here. The sixth value, empty here, is the parent: decks made this
    // way stand at the top level.
    Deck deck{new_uuid_v4(), "u1",         name,         std::move(description),
              std::nullopt,  std::nullopt, "2026-01-01", "2026-01-01"};
    // gtest's ASSERT macros return without a value and so can't be used in a function that returns
    // one. A failed write is reported here and the test carries on.
    EXPECT_TRUE(store::DeckRepo(conn()).create(deck).has_value());
    return deck.id;
  }

  // Stores a new card and returns the object as it was built, not as read back. Scheduling fields
  // other than the state keep the defaults of Card. A caller with cloze text has to pass the type
  // itself, as it is not derived from the text here.
  Card add_card(const std::string& deck_id, std::string front, std::string back, std::string type = "basic") {
    Card card;
    card.id = new_uuid_v4();
    card.deck_id = deck_id;
    card.front_content = std::move(front);
    card.back_content = std::move(back);
    card.card_type = std::move(type);
    card.card_state = "new";
    EXPECT_TRUE(store::CardRepo(conn()).create(card).has_value());
    return card;
  }

  // A studied card with every scheduling value set.
  Card add_studied_card(const std::string& deck_id) {
    Card card;
    card.id = new_uuid_v4();
    card.deck_id = deck_id;
    card.front_content = "studied";
    card.back_content = "back";
    card.card_type = "basic";
    card.card_state = "review";
    // Each scheduling value differs from what a new card gets on import (2.5, 0, no date, 0, 0),
    // so a field lost on the way can't pass unnoticed. 2.35 has no exact binary form, and the
    // tests compare doubles for equality, so it also checks that numbers travel without losing
    // digits.
    card.ease_factor = 2.35;
    card.interval = 12;
    card.due_date = "2026-04-01";
    card.stability = 11.25;
    card.difficulty = 6.5;
    EXPECT_TRUE(store::CardRepo(conn()).create(card).has_value());
    return card;
  }

  std::vector<Card> cards_of(const std::string& deck_id) {
    auto cards = store::CardRepo(conn()).find_by_deck(deck_id).value();
    // Sorting by front gives tests a fixed index for each card, which works as long as the fronts
    // in a deck differ. The order is by bytes, so capitals come before small letters: "Look: ..."
    // is card 0 and "studied" is card 1.
    std::ranges::sort(cards, [](const Card& a, const Card& b) { return a.front_content < b.front_content; });
    return cards;
  }

  // Runs a query that yields one number. -1 stands for a query without a value, which no COUNT can
  // return, so it can't be mistaken for an empty table.
  int64_t count(const std::string& sql) { return conn().prepare(sql)->scalar_int64().value_or(-1); }

  // A card made from a note that carries the named tags.
  void add_tagged_card(const std::string& deck_id, std::string front, const std::vector<std::string>& tags) {
    store::NoteTypeRepo types(conn());
    // The note type has the fixed id "nt1", so it is made by the first call in a test and reused
    // by later ones. Creating it again would collide with the row already there.
    if (types.find_all_by_user("u1").value().empty()) {
      ASSERT_TRUE(types.create({"nt1", "u1", "Basic", "[]", "[]", std::nullopt, std::nullopt, std::nullopt}));
    }
    // Tags hang on notes, not on cards, so every tagged card gets a note of its own. The note is
    // written before the card and the tag links that refer to its id.
    Note note{new_uuid_v4(), "nt1", deck_id, "{}", "", std::nullopt, std::nullopt};
    ASSERT_TRUE(store::NoteRepo(conn()).create(note));
    Card card;
    card.id = new_uuid_v4();
    card.deck_id = deck_id;
    card.front_content = std::move(front);
    card.back_content = "back";
    card.card_type = "basic";
    card.card_state = "new";
    // This link is the only way from the card to its tags. Without it the card would count as
    // untagged.
    card.note_id = note.id;
    ASSERT_TRUE(store::CardRepo(conn()).create(card));
    store::TagRepo tag_repo(conn());
    for (const auto& name : tags) {
      // The id is made from the name, so "Verb" is always "t-Verb". A second card with that tag
      // finds the row by its id and only adds a link, while "verb" in small letters would be a
      // different id.
      std::string id = "t-" + name;
      if (count("SELECT COUNT(*) FROM tags WHERE id = '" + id + "'") == 0) {
        ASSERT_TRUE(tag_repo.create({id, "u1", name, std::nullopt}));
      }
      ASSERT_TRUE(tag_repo.create_note_tag({note.id, id}));
    }
  }
};

// The cards of a deck in another store, by front, with their tag names.
std::map<std::string, std::vector<std::string>> tags_by_front(store::Connection conn, const std::string& deck_id) {
  // Takes the connection as a parameter because the receiving store is often not the fixture's.
  // Cards with the same front would be merged into one entry, so callers keep the fronts distinct.
  std::map<std::string, std::vector<std::string>> out;
  auto cards = store::CardRepo(conn).find_by_deck(deck_id);
  for (const Card& card : cards.value()) {
    // Indexing creates the entry even if no tag follows, so an untagged card shows up with an
    // empty list instead of being missing from the map.
    auto& names = out[card.front_content];
    auto tags = store::TagRepo(conn).find_tags_for_card(card.id);
    for (const Tag& tag : tags.value()) names.push_back(tag.name);
    std::ranges::sort(names);
  }
  return out;
}

// Sides in the form the store keeps (already through the allow list).
std::vector<std::pair<std::string, std::string>> canonical_sides() {
  // Importing cleans the text once more, so the sides with markup are passed through the sanitiser
  // here: the text sent is then already in its final form and can be compared unchanged. That
  // relies on a second pass altering nothing. The fronts all differ, which the sorting by front
  // needs.
  return {
      {"Capital of France?", "Paris"},
      {sanitize_imported_card_html(
           "<b>bold</b> <i>it</i> <u>u</u> <span style=\"color: red\">red</span> 1 &lt; 2 &amp; 3"),
       "line one\nline two\n\n---\n**Source**\nbook"},
      {"{{Paris}} is in {{France}}", "{{Paris}} is in {{France}}\n\nextra"},
      {"{{c1::Numbered}} cloze", "quotes \" and ' and \\ and emoji 🙂"},
      {"Look: ![image](/media/a%20b.png)", "![image](/media/c.png)"},
      {sanitize_imported_card_html("<a href=\"https://example.com/x?y=1&z=2\">link</a>"), ""},
  };
}

// Sends one deck twice, with and without scheduling, each time into a new store. The text has to
// match in both rounds, while the scheduling either matches exactly or falls back to the values of
// a new card.
TEST_F(SharingServiceTest, ShareCodeRoundTripKeepsTextAndSchedulingOnlyWhenAsked) {
  std::string deck = make_deck("Geo", "about geo");
  // The type follows the front: the two fronts that open with "{{" are stored as cloze, the other
  // four as basic. Both types are thus compared after the trip.
  for (const auto& [front, back] : canonical_sides())
    add_card(deck, front, back, front.starts_with("{{") ? "cloze" : "basic");
  add_studied_card(deck);

  for (bool scheduling : {true, false}) {
    SCOPED_TRACE(scheduling);
    auto code = service().generate_share_code(deck, scheduling);
    ASSERT_TRUE(code.has_value()) << code.error().display();
    EXPECT_TRUE(code->share_code.starts_with("eJ"));
    EXPECT_TRUE(code->fits_in_qr);
    // Into a fresh store, as on another device.
    auto other = store::Database::open(dir_.file(scheduling ? "other1.db" : "other2.db"), system_clock()->utc_now());
    ASSERT_TRUE(other.has_value());
    SharingService receiver(other->connection());
    auto imported = receiver.import_from_share_code(code->share_code, "u2", system_clock()->utc_now());
    ASSERT_TRUE(imported.has_value()) << imported.error().display();

    // Both lists are ordered by front with the same comparison, so index i means the same card in
    // both. The ids can't be used to pair them because the importing side is a different store.
    auto before = cards_of(deck);
    auto after = store::CardRepo(other->connection()).find_by_deck(*imported).value();
    std::ranges::sort(after, [](const Card& a, const Card& b) { return a.front_content < b.front_content; });
    // Stops the test on a mismatch, since the loop below indexes both lists by the size of the
    // first.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(before[i].front_content);
      EXPECT_EQ(after[i].front_content, before[i].front_content);
      EXPECT_EQ(after[i].back_content, before[i].back_content);
      EXPECT_EQ(after[i].card_type, before[i].card_type);
      if (scheduling) {
        EXPECT_EQ(after[i].card_state, before[i].card_state);
        EXPECT_EQ(after[i].due_date, before[i].due_date);
        // An exact comparison of doubles: 2.35 has to come back as the very same value, not merely
        // a close one.
        EXPECT_EQ(after[i].ease_factor, before[i].ease_factor);
        EXPECT_EQ(after[i].interval, before[i].interval);
        EXPECT_EQ(after[i].stability, before[i].stability);
        EXPECT_EQ(after[i].difficulty, before[i].difficulty);
      } else {
        // The studied card arrives as new as any other.
        EXPECT_EQ(after[i].card_state, "new");
        EXPECT_EQ(after[i].due_date, std::nullopt);
        EXPECT_EQ(after[i].ease_factor, 2.5);
        EXPECT_EQ(after[i].interval, 0);
        EXPECT_EQ(after[i].stability, 0.0);
        EXPECT_EQ(after[i].difficulty, 0.0);
      }
    }
    // The outer value() is the query's success and the inner one is whether a deck with that id
    // was found. Either one missing throws and fails the test.
    auto new_deck = store::DeckRepo(other->connection()).find_by_id(*imported).value().value();
    EXPECT_EQ(new_deck.name, "Geo");
    EXPECT_EQ(new_deck.description, "about geo");
    EXPECT_EQ(new_deck.user_id, "u2");
    EXPECT_EQ(new_deck.parent_id, std::nullopt);
  }
}

// Tags, paragraphs and code blocks arrive in another store through both
// routes; a receiver's tag of the same name (in other letter case) is reused.
TEST_F(SharingServiceTest, TagsAndBlockMarkupTravelInCodesAndArchives) {
  // Holds the two things cleaning could easily spoil: an escaped "<" that must not turn into a
  // tag, and a line break with indentation that carries meaning inside <pre>.
  const std::string code_card = "<pre><code class=\"language-python\">if a &lt; b:\n    print(a)</code></pre>";
  const std::string paragraphs = "<p>one</p>\n<p>two <code>x</code></p>";
  std::string deck = make_deck("Tagged");
  add_tagged_card(deck, code_card, {"python", "Verb"});
  add_tagged_card(deck, paragraphs, {"Verb"});
  add_card(deck, "untagged", "b");

  // Code and archive are both made once, before any import, so the two rounds below start from the
  // same deck and differ only in the route.
  auto code = service().generate_share_code(deck, false);
  ASSERT_TRUE(code.has_value()) << code.error().display();
  auto archive = service().export_travik_file(deck, media(), false, system_clock()->utc_now());
  ASSERT_TRUE(archive.has_value()) << archive.error().display();

  for (bool via_code : {true, false}) {
    SCOPED_TRACE(via_code ? "share code" : ".travik");
    auto other = store::Database::open(dir_.file(via_code ? "code.db" : "archive.db"), system_clock()->utc_now());
    ASSERT_TRUE(other.has_value());
    // The receiver's "verb" has to exist before the import for the match with the sender's "Verb"
    // to be tried at all.
    ASSERT_TRUE(store::TagRepo(other->connection()).create({"mine", "u2", "verb", std::nullopt}));
    SharingService receiver(other->connection());
    auto imported =
        via_code ? receiver.import_from_share_code(code->share_code, "u2", system_clock()->utc_now())
                 : receiver.import_travik_file(*archive, "u2", dir_.path() / "received", system_clock()->utc_now());
    ASSERT_TRUE(imported.has_value()) << imported.error().display();
    auto tags = tags_by_front(other->connection(), *imported);
    // The receiver's spelling wins: cards sent with "Verb" come out under "verb". "untagged" must
    // be present with an empty list, which shows that the card arrived and gained no tag.
    EXPECT_EQ(tags, (std::map<std::string, std::vector<std::string>>{
                        {code_card, {"python", "verb"}}, {paragraphs, {"verb"}}, {"untagged", {}}}));
    // Two rows are the receiver's own "verb" and the newly made "python". A third would mean that
    // "Verb" had been added next to "verb".
    auto tag_rows = other->connection().prepare("SELECT COUNT(*) FROM tags WHERE user_id = 'u2'");
    EXPECT_EQ(tag_rows->scalar_int64().value_or(-1), 2);
  }
}

TEST_F(SharingServiceTest, ArchiveRoundTripWithAndWithoutScheduling) {
  std::string deck = make_deck("Pics");
  // The two sides use different forms of a media address: a path with an encoded space, and a full
  // local URL with a port. The export has to recognise both as files of the media folder.
  add_card(deck, "Look: ![image](/media/a%20b.png)", "![image](http://localhost:8123/media/c.png)");
  add_studied_card(deck);
  // On disk the name has a real space, so the export has to decode "a%20b.png" to "a b.png" before
  // it can find the file.
  std::ofstream(media() / "a b.png", std::ios::binary) << "PNG-A";
  std::ofstream(media() / "c.png", std::ios::binary) << "PNG-C";

  for (bool scheduling : {true, false}) {
    SCOPED_TRACE(scheduling);
    auto bytes = service().export_travik_file(deck, media(), scheduling, system_clock()->utc_now());
    ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
    // This is the free function, which only reads the archive into memory. The service's method of
    // the same name, called further down, also writes files, deck and cards.
    auto archive = import_travik_file(*bytes);
    ASSERT_TRUE(archive.has_value());
    EXPECT_EQ(archive->deck.media_files, (std::vector<std::string>{"a b.png", "c.png"}));
    ASSERT_EQ(archive->media.size(), 2u);

    // Into a fresh media directory: the files arrive under their names.
    fs::path other = dir_.path() / (scheduling ? "other1" : "other2");
    auto imported = service().import_travik_file(*bytes, "u2", other, system_clock()->utc_now());
    ASSERT_TRUE(imported.has_value()) << imported.error().display();
    EXPECT_EQ(read_file(other / "a b.png"), "PNG-A");
    EXPECT_EQ(read_file(other / "c.png"), "PNG-C");
    auto cards = cards_of(*imported);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].front_content, "Look: ![image](/media/a%20b.png)");
    // The receiving folder was empty, so "c.png" kept its name and the local URL, port included,
    // stays as it was written.
    EXPECT_EQ(cards[0].back_content, "![image](http://localhost:8123/media/c.png)");
    EXPECT_EQ(cards[1].card_state, scheduling ? "review" : "new");
    EXPECT_EQ(cards[1].stability, scheduling ? 11.25 : 0.0);
    EXPECT_EQ(cards[1].due_date, scheduling ? std::optional<std::string>("2026-04-01") : std::nullopt);
  }
}

// A deck with a picture and a sound, exported to a file and imported into
// another store and media folder: both files arrive and the card plays and
// shows them there.
TEST_F(SharingServiceTest, ArchiveCarriesPicturesAndSounds) {
  std::string deck = make_deck("Heart");
  add_card(deck, "What is this? ![image](/media/heart.png)",
           "The heart <audio controls src=\"/media/beat.wav\"></audio>");
  std::ofstream(media() / "heart.png", std::ios::binary) << "PNG";
  std::ofstream(media() / "beat.wav", std::ios::binary) << "RIFF-WAVE";
  auto bytes = service().export_travik_file(deck, media(), false, system_clock()->utc_now());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();

  auto other = store::Database::open((dir_.path() / "other.db").string(), system_clock()->utc_now());
  ASSERT_TRUE(other.has_value());
  // Neither "elsewhere" nor the "media" folder inside it exists yet, so the import has to create
  // both levels.
  fs::path elsewhere = dir_.path() / "elsewhere" / "media";
  auto imported =
      SharingService(other->connection()).import_travik_file(*bytes, "u2", elsewhere, system_clock()->utc_now());
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  EXPECT_EQ(read_file(elsewhere / "heart.png"), "PNG");
  EXPECT_EQ(read_file(elsewhere / "beat.wav"), "RIFF-WAVE");
  // The two sides are joined into one text so that a single comparison covers the whole card. If
  // either side were NULL the joined value would be NULL too and the comparison would fail.
  auto st = other->connection().prepare("SELECT front_content || ' | ' || back_content FROM cards");
  ASSERT_TRUE(st.has_value());
  // Two fallbacks for two layers: the first covers a query that failed, the second a NULL value.
  // Both end as an empty string, which differs from the expected text.
  EXPECT_EQ(st->scalar_optional_text().value_or(std::nullopt).value_or(""),
            "What is this? ![image](/media/heart.png) | The heart <audio controls src=\"/media/beat.wav\"></audio>");
}

// A picture card edited in the card editor holds HTML (a paragraph with an
// <img> of its media address). Through a file or a code into another home
// it stays that card: a picture of the same file, which the file brings.
TEST_F(SharingServiceTest, AnEditedPictureCardKeepsItsPicture) {
  // The address holds a plain space here and "%20" in the stored form. Apart from that the card
  // must arrive unchanged, the paragraph and the alt text included.
  const std::string edited = R"(<p>What is this, then? <img src="/media/my heart.png" alt="image"></p>)";
  const std::string stored = R"(<p>What is this, then? <img src="/media/my%20heart.png" alt="image"></p>)";
  std::string deck = make_deck("Heart");
  add_card(deck, edited, "<p>The heart</p>");
  std::ofstream(media() / "my heart.png", std::ios::binary) << "PNG";
  auto code = service().generate_share_code(deck, false);
  ASSERT_TRUE(code.has_value()) << code.error().display();
  auto bytes = service().export_travik_file(deck, media(), false, system_clock()->utc_now());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();

  for (bool via_code : {true, false}) {
    SCOPED_TRACE(via_code ? "share code" : ".travik");
    auto other = store::Database::open(dir_.file(via_code ? "code.db" : "file.db"), system_clock()->utc_now());
    ASSERT_TRUE(other.has_value());
    fs::path elsewhere = dir_.path() / (via_code ? "code-media" : "file-media");
    SharingService receiver(other->connection());
    auto imported = via_code ? receiver.import_from_share_code(code->share_code, "u2", system_clock()->utc_now())
                             : receiver.import_travik_file(*bytes, "u2", elsewhere, system_clock()->utc_now());
    ASSERT_TRUE(imported.has_value()) << imported.error().display();
    auto cards = store::CardRepo(other->connection()).find_by_deck(*imported).value();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].front_content, stored);
    EXPECT_EQ(cards[0].back_content, "<p>The heart</p>");
    // Stored again, the card names the same file and reads the same.
    EXPECT_EQ(sanitize_shared_html(cards[0].front_content), stored);
    // The encoded address still leads to the name with a real space, which is the name the file
    // has on disk.
    EXPECT_EQ(collect_media_names(cards), std::vector<std::string>{"my heart.png"});
    // Only the archive carries files. A share code brings the text alone, so there is no folder to
    // look at in that round.
    if (!via_code) {
      EXPECT_EQ(files_in(elsewhere), std::vector<std::string>{"my heart.png"});
      EXPECT_EQ(read_file(elsewhere / "my heart.png"), "PNG");
    }
  }
}

TEST_F(SharingServiceTest, ArchiveMediaNeverReplaceAnotherFile) {
  std::string deck = make_deck("Pics");
  // The same file is named twice in different forms, a Markdown picture and a bare src without
  // "/media/". A rename has to reach both, or one of them would show the receiver's own picture.
  add_card(deck, "![image](/media/pic.png) and <img src=\"pic.png\">", "");
  std::ofstream(media() / "pic.png", std::ios::binary) << "THEIRS";
  auto bytes = service().export_travik_file(deck, media(), false, system_clock()->utc_now());
  ASSERT_TRUE(bytes.has_value());

  // The receiver already has a different pic.png.
  fs::path theirs = dir_.path() / "receiver";
  fs::create_directories(theirs);
  std::ofstream(theirs / "pic.png", std::ios::binary) << "MINE";
  auto imported = service().import_travik_file(*bytes, "u2", theirs, system_clock()->utc_now());
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  EXPECT_EQ(read_file(theirs / "pic.png"), "MINE");
  auto card = cards_of(*imported).at(0);
  // "pic.png" is taken by a file with other content, so the arriving one gets the next free name
  // with a number before the extension.
  std::string renamed = "pic-1.png";
  EXPECT_EQ(read_file(theirs / renamed), "THEIRS");
  // Both references point to the new name. The <img> has also become a Markdown picture on a line
  // of its own, which is where the line break after "and " comes from.
  EXPECT_EQ(card.front_content, "![image](/media/" + renamed + ") and \n![image](/media/" + renamed + ")")
      << card.front_content;

  // The same archive again reuses the identical file instead of a third copy.
  ASSERT_TRUE(service().import_travik_file(*bytes, "u2", theirs, system_clock()->utc_now()).has_value());
  // On the second import "pic.png" still differs, but "pic-1.png" now holds the very bytes that
  // arrive, so the search for a name ends there and no "pic-2.png" is made.
  EXPECT_FALSE(fs::exists(theirs / "pic-2.png"));
}

TEST_F(SharingServiceTest, HostileArchiveEntriesAndLinks) {
  fs::path target = dir_.path() / "outside.png";
  std::ofstream(target, std::ios::binary) << "KEEP";
  fs::path linked = dir_.path() / "linked";
  fs::create_directories(linked);
  // "x.png" in the receiving folder is a link to a file outside it. Opening that name for writing
  // would change "outside.png", whose content is checked after the import.
  fs::create_symlink(target, linked / "x.png");
  auto imported = service().import_travik_file(
      archive_bytes({"![image](/media/x.png) ![image](/media/up.png)"}, {{"x.png", "X"}, {"../up.png", "U"}}), "u2",
      linked, system_clock()->utc_now());
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  EXPECT_EQ(read_file(target), "KEEP");  // never written through the link
  // The link counts as a name already taken, so the arriving "x.png" is stored beside it as
  // "x-1.png".
  EXPECT_EQ(read_file(linked / "x-1.png"), "X");
  // Only the last part of the entry's path is kept, so "../up.png" lands in the folder as
  // "up.png". The check that follows looks at the place one level up, where the path as written
  // would have led.
  EXPECT_EQ(read_file(linked / "up.png"), "U");
  EXPECT_FALSE(fs::exists(dir_.path() / "up.png"));
}

TEST_F(SharingServiceTest, LargeMediaArriveWhole) {
  // Like a picture's, its bytes do not compress.
  std::string big(24 << 20, '\0');
  // The seed is fixed and the standard defines what this generator yields, so the 24 MiB (24 << 20
  // = 25165824 bytes) are the same in every run and a failure can be repeated.
  std::mt19937 bits(7);
  for (char& byte : big) byte = static_cast<char>(bits());
  std::string bytes =
      archive_bytes({"![image](/media/big.bin)", "![image](/media/small.png)"}, {{"big.bin", big}, {"small.png", "S"}});
  fs::path fresh = dir_.path() / "fresh" / "media";  // created by the import
  // import_archive returns a summary with the deck's id, name, card count and warnings, whereas
  // import_travik_file returns just the id.
  auto imported = service().import_archive(bytes, "u2", fresh, system_clock()->utc_now());
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  EXPECT_EQ(imported->deck_name, "Arrived");
  EXPECT_EQ(imported->card_count, 2u);
  EXPECT_EQ(files_in(fresh), (std::vector<std::string>{"big.bin", "small.png"}));
  // Compared inside EXPECT_TRUE on purpose: EXPECT_EQ would print both strings of 24 MiB when they
  // differ.
  EXPECT_TRUE(read_file(fresh / "big.bin") == big);
  EXPECT_EQ(cards_of(imported->deck_id).at(0).front_content, "![image](/media/big.bin)");
}

TEST_F(SharingServiceTest, AFailedDeckTakesBackItsMedia) {
  std::ofstream(media() / "same.png", std::ios::binary) << "same";  // reused, so it stays
  // A temporary trigger belongs to this connection alone, and it fires during the import because
  // the service works on the same connection. It refuses the first card, so the import fails at a
  // point where the deck's other work has to be undone.
  ASSERT_TRUE(conn()
                  .execute_batch("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.cards "
                                 "BEGIN SELECT RAISE(ABORT, 'no cards today'); END")
                  .has_value());
  std::string bytes =
      archive_bytes({"![image](/media/new.png) ![image](/media/same.png)"}, {{"new.png", "new"}, {"same.png", "same"}});
  auto imported = service().import_travik_file(bytes, "u2", media(), system_clock()->utc_now());
  ASSERT_FALSE(imported.has_value());
  // The text given to RAISE comes through as the error's message, which shows that the import
  // failed at the trigger and not earlier for another reason.
  EXPECT_EQ(imported.error().message(), "no cards today");
  // "new.png" came with this import and is gone again. "same.png" was there before with identical
  // content, so the import didn't own it and must leave it.
  EXPECT_EQ(files_in(media()), std::vector<std::string>{"same.png"});
  auto decks = conn().prepare("SELECT COUNT(*) FROM decks WHERE user_id = 'u2'");
  EXPECT_EQ(decks->scalar_int64().value_or(-1), 0);
}

TEST_F(SharingServiceTest, SharedTextIsSanitised) {
  struct Case {
    std::string given;
    std::string stored;
  };
  // Each pair is the text as shared and the text as it would be stored. Quotes and angle brackets
  // inside an attribute value come out escaped, so they stay part of the value and can't end the
  // tag: title='{{c1::x"><b}}' is written back with &quot;, &gt; and &lt;.
  std::vector<Case> cases = {
      // The neutralised "#" is not an address the final allow list keeps.
      {"<script>alert(1)</script><a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href='DATA:text/html,x'>y</a>", "<a>y</a>"},
      {"<a href=vbscript:x>z</a>", "<a>z</a>"},
      {"<img src=\"pic.png\">", "![image](/media/pic.png)"},
      {"<b onclick=\"x()\" ONMOUSEOVER='y()'>b</b>", "<b>b</b>"},
      {"<a href=\"&#106;avascript:alert(1)\">e</a>", "<a>e</a>"},
      {"<svg onload=alert(1)><circle/></svg>ok", "ok"},
      {"[click](javascript:alert(1))", "[click](#)"},
      // Plain text: unchanged but for the trimming, even where it reads
      // like an attribute.
      {"Capital of France? Paris, of course: 'yes' \"no\" 100% #1",
       "Capital of France? Paris, of course: 'yes' \"no\" 100% #1"},
      {" \t padded ", "padded"},
      {"href=javascript:alert(1)", "href=\"#\""},
      // Attribute values are data, whatever they hold.
      {R"(<span class='"><b onclick=x'>real text</span> tail)",
       R"(<span class="&quot;&gt;&lt;b onclick=x">real text</span> tail)"},
      {R"(<img title="&quot;&gt;&lt;img src=x&gt;" src="/media/x.png">)", "![image](/media/x.png)"},
      {R"(<span title='{{c1::x"><b}}'>t</span>)", R"(<span title="{{c1::x&quot;&gt;&lt;b}}">t</span>)"},
      {R"(<span title="href='data:x' src=vbscript:y">t</span>)",
       R"(<span title="href='data:x' src=vbscript:y">t</span>)"},
      {R"x(<p>a <img src="/media/x.png" title='"><img src=y onerror=alert(1)>'></p>)x",
       R"(<p>a <img src="/media/x.png" alt="image"></p>)"},
  };
  for (const auto& c : cases) {
    std::string cleaned = sanitize_shared_html(c.given);
    EXPECT_EQ(cleaned, c.stored) << c.given;
    // Independent of the expected text, so a wrong expectation added to the table later would
    // still be caught here.
    EXPECT_EQ(cleaned.find("javascript"), std::string::npos) << c.given;
  }
}

TEST_F(SharingServiceTest, ValuesThisProgramCannotScheduleMakeNewCards) {
  ShareCard good{"basic", "f", "b", 2.5, 10, "review", "2026-01-01", 5.0, 5.0};
  // Copies the valid card and changes one value, so every card in the payload has a single reason
  // to be treated differently from the good one.
  auto with = [&](auto change) {
    ShareCard c = good;
    change(c);
    return c;
  };
  // Seven cards: the first five each have one scheduling value that can't be used, namely an
  // unknown state, a date in another format, a review card without a date, a negative interval and
  // a difficulty of 99. The sixth has only an unknown type, and the last is valid throughout.
  SharePayload payload{
      "D",
      "",
      {with([](ShareCard& c) { c.card_state = "mastered"; }), with([](ShareCard& c) { c.due_date = "01/02/2026"; }),
       with([](ShareCard& c) { c.due_date = ""; }), with([](ShareCard& c) { c.interval = -3; }),
       with([](ShareCard& c) { c.difficulty = 99.0; }), with([](ShareCard& c) { c.card_type = "<img>"; }), good}};
  ::testing::internal::CaptureStderr();
  auto deck = service().create_deck_from_share(payload, "u2", system_clock()->utc_now());
  // Ends the capture begun before the import. It has to follow the import directly, so that the
  // warnings are in it and later output goes to the real stream again.
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(deck.has_value());
  auto cards = store::CardRepo(conn()).find_by_deck(*deck).value();
  // A bad value never costs the card: all seven are stored.
  ASSERT_EQ(cards.size(), 7u);
  // The five cards with unusable scheduling lose all of it, not just the bad value. The one with
  // difficulty 99, for instance, also loses its valid date and interval.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE card_state = 'new' AND due_date IS NULL AND interval = 0 "
                  "AND stability = 0"),
            5);
  // The valid card and the one of unknown type. A bad type changes only the type, to basic, and
  // leaves the review state in place.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE card_state = 'review' AND card_type = 'basic'"), 2);
  EXPECT_NE(err.find("card state \"mastered\" is unknown; imported as a new card"), std::string::npos) << err;
  EXPECT_NE(err.find("card type \"<img>\" is unknown; imported as basic"), std::string::npos) << err;
}

TEST_F(SharingServiceTest, OverLongCardTextIsCut) {
  // The front is 2 MiB (2 * 1048576 bytes), twice the limit, while the back is a single letter.
  SharePayload payload{"D", "", {ShareCard{"basic", std::string(2 * 1048576, 'f'), "b", 2.5, 0, "new", "", 0, 0}}};
  ::testing::internal::CaptureStderr();
  auto deck = service().create_deck_from_share(payload, "u2", system_clock()->utc_now());
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(deck.has_value());
  // Exactly 1048576 bytes remain. As every character here is one byte long, the cut falls on the
  // limit itself.
  EXPECT_EQ(cards_of(*deck).at(0).front_content, std::string(1048576, 'f'));
  EXPECT_NE(err.find("card text longer than 1 MiB was cut"), std::string::npos) << err;
}

TEST_F(SharingServiceTest, SharedDeckNamesLoseHiddenCharacters) {
  struct Case {
    std::string given;
    std::string stored;
  };
  // The length 8 is passed in the first case because a string built from a literal alone would end
  // at its zero byte, giving "Bio". For the escape sequence only the escape character is dropped:
  // "[31m" is ordinary text and stays. A name with nothing visible left becomes "Imported Deck".
  std::vector<Case> cases = {
      {std::string("Bio\0logy", 8), "Biology"},
      {"\u202Egpj.exe", "gpj.exe"},                  // right-to-left override
      {"a\u2066b\u2069\u200Fc\x1b[31m", "abc[31m"},  // isolate, mark, escape
      {" \t\u202E ", "Imported Deck"},
      {"Spanish::Verbs", "Spanish::Verbs"},
      {std::string(300, 'n') + "\u202E", std::string(256, 'n')},  // cut after hidden characters go
  };
  for (const auto& c : cases) {
    // The payload has no cards, which is accepted: a deck is made all the same.
    auto deck = service().create_deck_from_share(SharePayload{c.given, "", {}}, "u2", system_clock()->utc_now());
    ASSERT_TRUE(deck.has_value());
    auto stored = store::DeckRepo(conn()).find_by_id(*deck);
    // Both layers are checked before the name is read: that the query worked, and that it found a
    // deck.
    ASSERT_TRUE(stored.has_value() && stored->has_value());
    EXPECT_EQ((*stored)->name, c.stored) << c.given;
  }
}

// A deck name of megabytes in a small archive is stored cut, as is a tag;
// each cut is warned about once, quoting the start of the name as kept.
TEST_F(SharingServiceTest, OverLongNamesFromAnArchiveAreCut) {
  const std::string long_tag = std::string(300, 't');
  // The deck name is 5 << 20 = 5242880 letters long. The long tag stands on both cards, so a
  // warning for each use instead of each name would show as a duplicate in the list compared
  // below.
  TravikExport deck{"1.0",
                    std::string(5 << 20, 'n'),
                    "",
                    {ShareCard{"basic", "f", "b", 2.5, 0, "new", "", 0, 0, {long_tag, "ok"}},
                     ShareCard{"basic", "g", "b", 2.5, 0, "new", "", 0, 0, {long_tag}}},
                    {}};
  auto zip = ZipWriter::create(1700000000);
  ASSERT_TRUE(zip && zip->add("deck.json", travik_export_json(deck)));
  std::string bytes = zip->finish().value_or("");
  // One letter repeated compresses to very little. The check keeps the test about long names in a
  // small archive, not about archives that are large themselves.
  ASSERT_LT(bytes.size(), 100000u);
  auto imported = service().import_archive(bytes, "u2", media(), system_clock()->utc_now());
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  EXPECT_EQ(imported->deck_name, std::string(256, 'n'));
  EXPECT_EQ(store::DeckRepo(conn()).find_by_id(imported->deck_id).value().value().name, std::string(256, 'n'));
  // "ok" comes first because the helper sorts the names. The long tag is cut to 256 letters just
  // like the deck name.
  EXPECT_EQ(tags_by_front(conn(), imported->deck_id).at("f"), (std::vector<std::string>{"ok", std::string(256, 't')}));
  // The whole list is compared, so order and number count: the deck's name first, then the tag
  // once. Each warning quotes 64 letters, fewer than the 256 that are stored.
  EXPECT_EQ(imported->warnings,
            (std::vector<ImportWarning>{import_warning::NameCut{"deck name", std::string(64, 'n')},
                                        import_warning::NameCut{"tag name", std::string(64, 't')}}));

  // A share code's names are cut and warned about alike.
  auto shared = service().import_payload(SharePayload{std::string(300, 's'), "", {}}, "u2", system_clock()->utc_now());
  ASSERT_TRUE(shared.has_value()) << shared.error().display();
  EXPECT_EQ(shared->warnings, (std::vector<ImportWarning>{import_warning::NameCut{"deck name", std::string(64, 's')}}));
}

// Cards are written in batches: a deck of several batches, the last one
// partly full, arrives whole.
TEST_F(SharingServiceTest, ADeckOfSeveralWriteBatchesArrivesWhole) {
  SharePayload payload{"Big", "", {}};
  for (int i = 0; i < 130; ++i) {
    // The numbers are padded to three digits so that sorting by text gives the numeric order.
    // Without padding "front 10" would come before "front 2" and the comparison by index below
    // would fail.
    payload.cards.push_back(
        {"basic", fmt::format("front {:03}", i), fmt::format("back {:03}", i), 2.5, 0, "new", "", 0, 0});
  }
  auto deck = service().create_deck_from_share(payload, "u2", system_clock()->utc_now());
  ASSERT_TRUE(deck.has_value()) << deck.error().display();

  std::vector<Card> cards = cards_of(*deck);
  ASSERT_EQ(cards.size(), 130u);
  // Looks at every card, so one lost, doubled or mixed up at the edge between two batches shows at
  // its own number.
  for (int i = 0; i < 130; ++i) {
    EXPECT_EQ(cards[i].front_content, fmt::format("front {:03}", i));
    EXPECT_EQ(cards[i].back_content, fmt::format("back {:03}", i));
  }
  // Every front contains the word "front" once, so the count equals the number of cards only if
  // all batches reached the search index and none was entered twice.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'front'"), 130);
  // The index is filled once at the end; cards written later are indexed
  // as they are written again.
  add_card(*deck, "later", "x");
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'later'"), 1);
  // The trigger has to exist again once the import has succeeded. The same is checked for a failed
  // import in AFailingCardLeavesNoDeck.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'cards_take_reviews_back'"), 1);
  // The shared order is the deck's order: ids ascend with it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards a JOIN cards b ON a.deck_id = b.deck_id AND a.rowid < b.rowid "
                  "WHERE a.deck_id = '" +
                  *deck + "' AND a.id > b.id AND b.front_content <> 'later'"),
            0);
}

// The search index holds what a reader sees of an imported card, as it does
// of a card written one at a time, so editing or deleting the card later
// takes out exactly the entries it put in.
TEST_F(SharingServiceTest, ImportedCardsAreSearchedByTheirReadableText) {
  SharePayload payload{"Marked", "", {}};
  // Words wrapped in tags and an entity between words: if the raw text were indexed, "b", "i" and
  // "amp" would become search terms as well.
  payload.cards.push_back({"basic", "<b>capital</b> of <i>France</i>", "Paris &amp; more", 2.5, 0, "new", "", 0, 0});
  auto deck = service().create_deck_from_share(payload, "u2", system_clock()->utc_now());
  ASSERT_TRUE(deck.has_value()) << deck.error().display();
  // Counts the cards that the index finds for one word. The search ignores letter case, which is
  // why "paris" finds "Paris".
  auto matches = [&](const char* term) {
    return count(std::string("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH '") + term + "'");
  };
  EXPECT_EQ(matches("capital"), 1);
  EXPECT_EQ(matches("paris"), 1);
  EXPECT_EQ(matches("b"), 0);    // the markup's element names are not text
  EXPECT_EQ(matches("amp"), 0);  // nor an entity's name

  // The row is deleted with plain SQL, so no repository code takes part and the index has to be
  // kept up by the database itself. An entry left behind for any of the words would show in the
  // loop that follows.
  exec("DELETE FROM cards WHERE deck_id = '" + *deck + "'");
  for (const char* term : {"capital", "france", "paris", "b", "amp"}) EXPECT_EQ(matches(term), 0) << term;
}

TEST_F(SharingServiceTest, AFailingCardLeavesNoDeck) {
  // Refuses the tenth of twelve cards, so nine are accepted before the failure. An import that
  // kept what it had written so far would leave a deck with those nine.
  exec(R"sql(CREATE TRIGGER refuse BEFORE INSERT ON cards WHEN NEW.front_content = 'card 10'
             BEGIN SELECT RAISE(ABORT, 'refused'); END;)sql");
  SharePayload payload{"D", "", {}};
  for (int i = 1; i <= 12; ++i)
    payload.cards.push_back({"basic", "card " + std::to_string(i), "", 2.5, 0, "new", "", 0, 0});
  // The code is encoded straight from the payload, without a source deck. The store therefore
  // holds nothing before the import, and the counts below can expect zero over whole tables.
  auto code = encode_share_code(payload);
  ASSERT_TRUE(code.has_value());
  auto imported = service().import_from_share_code(*code, "u2", system_clock()->utc_now());
  ASSERT_FALSE(imported.has_value());
  EXPECT_EQ(imported.error(), TravikError::database("refused"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 0);
  // The search index's trigger and the one that takes back a card's set
  // aside reviews, both set aside during the write, are back.
  for (const char* trigger : {"cards_fts_ai", "cards_take_reviews_back"}) {
    // Exactly one of each: zero would mean the failed import left the trigger out, and later cards
    // would then be written without its work.
    EXPECT_EQ(
        count(std::string("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = '") + trigger + "'"), 1)
        << trigger;
  }
}

TEST_F(SharingServiceTest, ErrorsOfMissingDecksAndBadInput) {
  // Errors are compared as whole values, so the kind of thing and the id that was asked for both
  // have to match.
  EXPECT_EQ(service().generate_share_code("nope", false).error(), TravikError::not_found("Deck", "nope"));
  EXPECT_EQ(service().export_travik_file("nope", media(), true, system_clock()->utc_now()).error(),
            TravikError::not_found("Deck", "nope"));
  // 65537 characters are one more than the limit of 65536. The size error comes back although the
  // text is no valid code either, so the length is judged before the content.
  EXPECT_EQ(service().import_from_share_code(std::string(65537, 'A'), "u2", system_clock()->utc_now()).error(),
            TravikError::invalid_input("Share code is too large (65537 bytes; max 65536)"));
  auto not_zip = service().import_travik_file("not a zip", "u2", media(), system_clock()->utc_now());
  ASSERT_FALSE(not_zip.has_value());
  // Only the start of the message is compared, as the rest describes the particular ZIP failure.
  EXPECT_TRUE(not_zip.error().message().starts_with("Invalid .travik ZIP file: ")) << not_zip.error().message();
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 0);
}

// "Lang" holds no card itself; its cards lie in subdecks, one a level
// deeper. Its file and its code carry them all, the deck's own first.
TEST_F(SharingServiceTest, AParentDeckCarriesItsSubdecksCards) {
  std::string lang = make_deck("Lang");
  // make_deck always makes decks at the top level, so this sets the parent's id. The "::" in the
  // names is given by hand to match the tree.
  auto subdeck = [&](const std::string& name, const std::string& parent) {
    Deck deck{new_uuid_v4(), "u1", name, std::nullopt, std::nullopt, parent, "2026-01-01", "2026-01-01"};
    EXPECT_TRUE(store::DeckRepo(conn()).create(deck).has_value());
    return deck.id;
  };
  std::string french = subdeck("Lang::French", lang);
  std::string verbs = subdeck("Lang::French::Verbs", french);
  std::string german = subdeck("Lang::German", lang);
  // The cards are added in another order (German, Verbs, French) than the one expected, so the
  // order of writing can't produce the right result by chance.
  add_card(german, "Hund", "dog");
  add_card(verbs, "aller ![image](/media/go.png)", "to go");
  add_card(french, "chat", "cat");
  std::ofstream(media() / "go.png", std::ios::binary) << "GO";
  // Each deck's cards are followed by those of the decks below it before the next sibling begins:
  // French with "chat", then its Verbs with "aller", then German with "Hund".
  const std::vector<std::string> fronts = {"chat", "aller ![image](/media/go.png)", "Hund"};

  auto bytes = service().export_travik_file(lang, media(), false, system_clock()->utc_now());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
  auto archive = import_travik_file(*bytes);
  ASSERT_TRUE(archive.has_value());
  std::vector<std::string> archived;
  for (const ShareCard& card : archive->deck.cards) archived.push_back(card.front_content);
  EXPECT_EQ(archived, fronts);
  // The picture is used by a card two levels down, so collecting media has to cover the same decks
  // as collecting cards.
  EXPECT_EQ(archive->deck.media_files, std::vector<std::string>{"go.png"});
  ASSERT_EQ(archive->media.size(), 1u);

  auto code = service().generate_share_code(lang, false);
  ASSERT_TRUE(code.has_value()) << code.error().display();
  auto payload = decode_share_code(code->share_code);
  ASSERT_TRUE(payload.has_value());
  std::vector<std::string> coded;
  for (const ShareCard& card : payload->cards) coded.push_back(card.front_content);
  EXPECT_EQ(coded, fronts);

  // A subdeck alone carries its own cards and those below it, nothing above.
  auto french_code = service().generate_share_code(french, false);
  ASSERT_TRUE(french_code.has_value());
  // "chat" from French itself and "aller" from Verbs. German is a sibling and Lang is above, so
  // neither adds anything.
  EXPECT_EQ(decode_share_code(french_code->share_code)->cards.size(), 2u);
}

TEST_F(SharingServiceTest, EmptyDeckRoundTrips) {
  std::string deck = make_deck("Empty");
  auto code = service().generate_share_code(deck, false);
  ASSERT_TRUE(code.has_value());
  auto payload = decode_share_code(code->share_code);
  // The deck was made without a description, and the payload holds an empty string in its place.
  EXPECT_EQ(payload.value(), (SharePayload{"Empty", "", {}}));
  auto imported = service().import_from_share_code(code->share_code, "u2", system_clock()->utc_now());
  ASSERT_TRUE(imported.has_value());
  EXPECT_TRUE(cards_of(*imported).empty());
}

// Card text as this program stores it arrives as it was written, by file
// and by code: a line break stays a <br>, a picture stays where it was.
TEST_F(SharingServiceTest, StoredHtmlArrivesAsWritten) {
  const std::string texts[] = {
      "<p>Line one<br>Line two</p>",
      R"(<p>What is this?<br><img src="/media/pic.png" alt="image"></p>)",
      "<b>Bold</b><br><br>after a blank line",
      "plain line\nwith a line feed",
  };
  std::ofstream(media() / "pic.png", std::ios::binary) << "PNG";
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::string deck = make_deck("Html");
    // The same text stands on both sides, so front and back are each checked against every form.
    add_card(deck, text, text);
    auto bytes = service().export_travik_file(deck, media(), false, system_clock()->utc_now());
    ASSERT_TRUE(bytes.has_value());
    auto code = service().generate_share_code(deck, false);
    ASSERT_TRUE(code.has_value());
    for (bool via_code : {false, true}) {
      auto imported =
          via_code ? service().import_from_share_code(code->share_code, "u2", system_clock()->utc_now())
                   : service().import_travik_file(*bytes, "u2", dir_.path() / "arrived", system_clock()->utc_now());
      ASSERT_TRUE(imported.has_value()) << imported.error().display();
      auto cards = cards_of(*imported);
      ASSERT_EQ(cards.size(), 1u);
      EXPECT_EQ(cards[0].front_content, text);
      EXPECT_EQ(cards[0].back_content, text);
    }
  }
}

// The file names card text references, in each form it is stored or
// imported in, and the texts that name no file of the media folder.
TEST_F(SharingServiceTest, MediaNames) {
  // Names are expected in the order they first appear, each once ("b.png" is used twice in the
  // first case), with "%20" decoded to a space. Addresses on another host give nothing even if
  // their path contains "/media/", and neither do a path that climbs with ".." or an empty name.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"![image](a.png) ![x](b.png) ![image](b.png)", {"a.png", "b.png"}},
      {"![image](http://localhost:5555/media/c%20d.png) ![i](/media/e.png \"title\")", {"c d.png", "e.png"}},
      {"<img src=\"/media/f.png\"> <img alt='x' src='/media/g h.png'>", {"f.png", "g h.png"}},
      {"<audio controls src=\"/media/beat%201.wav\"></audio> [sound:drum 2.mp3]", {"beat 1.wav", "drum 2.mp3"}},
      {"<audio controls><source src=\"/media/s.ogg\"></audio>", {"s.ogg"}},
      {R"({"header":"H","imageSrc":"/media/pic%201.png","regions":[]})", {"pic 1.png"}},
      {R"t(<span style="background:url(/media/bg.png)">x</span> [link](/media/doc.pdf))t", {"bg.png", "doc.pdf"}},
      {"![remote](https://example.com/media/x.png) <img src=\"https://example.com/media/y.png\">", {}},
      {"/media/../secret [sound:] ![x](/media/) plain text", {}},
  };
  for (const auto& [text, names] : cases) {
    Card card;
    card.front_content = text;
    EXPECT_EQ(collect_media_names({card}), names) << text;
  }
  Card both;
  both.front_content = "![i](/media/e.png) [sound:x.mp3]";
  both.back_content = "<img src=\"/media/f.png\"> [sound:x.mp3]";
  // The front is read before the back. "x.mp3" occurs on both sides and keeps the place of its
  // first use, before "f.png".
  EXPECT_EQ(collect_media_names({both}), (std::vector<std::string>{"e.png", "x.mp3", "f.png"}));
  // The map uses plain file names, while the text has the name in several forms. Addresses are
  // written back encoded, even the one that had a real space, so "c d-1.png" becomes
  // "c%20d-1.png". A [sound:] tag takes the plain name, and "f.png", which is not in the map, is
  // left alone.
  EXPECT_EQ(rename_media_references("![image](/media/c%20d.png) <a href=\"/media/c d.png\">x</a> /media/f.png "
                                    "[sound:c d.png] <img src='/media/c%20d.png'>",
                                    std::map<std::string, std::string>{{"c d.png", "c d-1.png"}}),
            "![image](/media/c%20d-1.png) <a href=\"/media/c%20d-1.png\">x</a> /media/f.png "
            "[sound:c d-1.png] <img src='/media/c%20d-1.png'>");
}

}  // namespace
}  // namespace travik::packages
