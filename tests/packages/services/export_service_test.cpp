// A deck written as an Anki package and read back: the same cards, basic
// cards as Basic notes with their backs, cloze cards as Cloze notes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/clock/wall_clock.h"
#include "core/packages/anki_package_reader.h"
#include "core/packages/html_sanitizer.h"
#include "core/packages/services/export_service.h"
#include "core/packages/services/import_service.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/uuid.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/packages/services/apkg_collection_rows.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

// Equality compares all three fields, but the ordering looks at the front alone. Sorted lists
// therefore compare reliably only while no two cards share a front.
struct CardText {
  std::string front;
  std::string back;
  std::string type;
  bool operator<(const CardText& other) const { return front < other.front; }
  bool operator==(const CardText&) const = default;
};

// gtest finds this by argument lookup and uses it to print readable cards when a comparison fails.
void PrintTo(const CardText& c, std::ostream* os) { *os << c.type << ": " << c.front << " / " << c.back; }

// Exported decks belong to u1 and re-imported ones to u2, both in the same database, so the owner
// tells originals from copies.
class ExportServiceTest : public testing::StoreTest {
 protected:
  std::string make_deck(const std::string& name, const std::optional<std::string>& parent = std::nullopt) {
    Deck deck{new_uuid_v4(), "u1", name, "about " + name, std::nullopt, parent, "2026-01-01", "2026-01-01"};
    EXPECT_TRUE(store::DeckRepo(conn()).create(deck).has_value());
    return deck.id;
  }

  std::string add_card(const std::string& deck_id, const CardText& text, const std::string& state = "new") {
    Card card;
    card.id = new_uuid_v4();
    card.deck_id = deck_id;
    card.front_content = text.front;
    card.back_content = text.back;
    card.card_type = text.type;
    card.card_state = state;
    // The state decides the schedule: a "new" card has no due date, any other state gets a fixed
    // one, and "review" cards are also suspended.
    card.due_date = state == "new" ? std::nullopt : std::optional<std::string>("2026-03-01");
    card.suspended = state == "review" ? 1 : 0;
    EXPECT_TRUE(store::CardRepo(conn()).create(card).has_value());
    return card.id;
  }

  // Exports the deck and reads the collection's rows back. A failed export yields empty rows, so
  // callers check the row counts before they use them.
  testing::ApkgCollectionRows exported(const std::string& deck_id) {
    auto bytes = ExportService(conn()).export_apkg(deck_id, {}, system_clock()->utc_now());
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // successful result.
    EXPECT_TRUE(bytes.has_value()) << bytes.error().display();
    return bytes ? testing::read_apkg_collection(*bytes) : testing::ApkgCollectionRows{};
  }

  // Writes the package to a file and imports it for another user.
  std::vector<CardText> reimport(const std::string& bytes) {
    // Each call overwrites the same package file, which is fine because it is parsed within the
    // call.
    std::string path = dir_.file("deck.apkg");
    std::ofstream(path, std::ios::binary) << bytes;
    auto parsed = ImportService::parse_apkg(path, dir_.file("media"), nullptr, system_clock()->utc_now().date);
    EXPECT_TRUE(parsed.has_value()) << parsed.error().display();
    if (!parsed) return {};
    auto result = ImportService(conn()).persist_apkg(std::move(*parsed), "u2", nullptr, system_clock()->utc_now());
    // A successful result can still list errors, so both are checked; the && keeps the list from
    // being read when there is no result.
    EXPECT_TRUE(result.has_value() && result->errors.empty());
    // This selects every card u2 owns, not just those of the latest import, so the list grows with
    // each call in the same test.
    auto st = conn().prepare(
        "SELECT c.front_content, c.back_content, c.card_type FROM cards c JOIN decks d ON c.deck_id = d.id "
        "WHERE d.user_id = 'u2'");
    auto cards = st->collect<CardText>([](store::Row& row) { return CardText{row.text(0), row.text(1), row.text(2)}; });
    std::vector<CardText> out = cards.value_or(std::vector<CardText>{});
    // The query sets no order, so the cards are sorted before they are compared with an equally
    // sorted list.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(ExportServiceTest, ReimportsWithTheSameCards) {
  std::string deck = make_deck("Geo");
  std::string child = make_deck("Geo::Rivers", deck);
  // The rows cover markup, entities and non-ASCII text, a back with its own divider, clozes with
  // and without extra text, an empty back and a picture address with a space. The HTML row goes
  // through the sanitizer first, so the comparison starts from text already in the sanitizer's
  // form.
  std::vector<CardText> cards = {
      {"Capital of France?", "Paris", "basic"},
      {sanitize_imported_card_html("<b>Bold</b> 1 &lt; 2, \"quoted\", äöü 日本"), "line one\nline two", "basic"},
      {"Notes", "answer\n\n---\n<b>Source</b>\nbook", "basic"},
      {"{{Paris}} is in {{France}}", "{{Paris}} is in {{France}}\n\nextra words", "cloze"},
      {"{{Berlin}} only", "{{Berlin}} only", "cloze"},
      {"Empty back", "", "basic"},
      {"Image\n\n![image](/media/a%20b.png)", "x", "basic"},
  };
  for (const auto& card : cards) add_card(deck, card, "new");
  add_card(deck, {"Suspended review card", "still exported", "basic"}, "review");
  // This card is left out of the expected list: exporting a deck does not take in the decks below
  // it.
  add_card(child, {"In a child deck", "not exported", "basic"});

  auto bytes = ExportService(conn()).export_apkg(deck, {}, system_clock()->utc_now());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
  std::vector<CardText> expected = cards;
  expected.push_back({"Suspended review card", "still exported", "basic"});
  std::sort(expected.begin(), expected.end());
  // Seven listed cards plus the suspended one make eight. This comparison must be the first
  // import, because the call on the next line already finds sixteen.
  EXPECT_EQ(reimport(*bytes), expected);
  EXPECT_EQ(reimport(*bytes).size(), expected.size() * 2);  // a second import adds a second copy
}

TEST_F(ExportServiceTest, ExportNotes) {
  Card cloze;
  cloze.card_type = "cloze";
  cloze.front_content = "{{a}} b";
  cloze.back_content = "{{a}} b\n\nmore";
  // The stored back is the front, a blank line and then the extra text. The repeated front is cut
  // off, so only "more" remains.
  EXPECT_EQ(export_note_for(cloze).back, "more");
  EXPECT_EQ(export_note_for(cloze).kind, ApkgNoteKind::Cloze);
  cloze.back_content = "something else";  // a back that does not repeat the front stays whole
  EXPECT_EQ(export_note_for(cloze).back, "something else");
  Card occlusion;
  occlusion.card_type = "image_occlusion";
  occlusion.front_content = "{}";
  occlusion.back_content = "{\"a\":1}";
  // An occlusion card has no note kind of its own in the export; it leaves as a Basic note with
  // its JSON back unchanged.
  EXPECT_EQ(export_note_for(occlusion).kind, ApkgNoteKind::Basic);
  EXPECT_EQ(export_note_for(occlusion).back, "{\"a\":1}");
}

// Other programs match notes by guid and decks by id: each must name the
// same note or deck in every export, and no other.
TEST_F(ExportServiceTest, IdsFollowTheStoredNotesAndDecks) {
  std::string first_deck = make_deck("First");
  std::string second_deck = make_deck("Second");
  std::string removed = add_card(first_deck, {"Goes away", "x", "basic"});
  add_card(first_deck, {"Stays", "y", "basic"});
  add_card(first_deck, {"{{c1::Also}} stays", "", "cloze"});
  // The same front and back also exist in the first deck, so ids or guids made from the text alone
  // would collide here.
  add_card(second_deck, {"Stays", "y", "basic"});
  add_card(second_deck, {"Other", "z", "basic"});

  auto first = exported(first_deck);
  auto second = exported(second_deck);
  ASSERT_EQ(first.notes.size(), 3u);
  ASSERT_EQ(second.notes.size(), 2u);

  // The sets are shared by both exports, so an insert that finds its value already present reveals
  // an id repeated within one package or across the two.
  std::set<std::int64_t> note_ids, card_ids;
  std::set<std::string> guids;
  for (const auto* rows : {&first, &second}) {
    for (const auto& note : rows->notes) {
      EXPECT_TRUE(note_ids.insert(note.id).second) << note.flds;
      EXPECT_TRUE(guids.insert(note.guid).second) << note.flds;
    }
    for (const auto& card : rows->cards) EXPECT_TRUE(card_ids.insert(card.id).second);
    // Every card sits in the one deck the collection describes.
    ASSERT_EQ(rows->decks.size(), 1u);
    // The decks object is keyed by the id as text, while the other fields hold it as a number, so
    // the key is converted before comparing.
    std::int64_t deck_id = std::stoll(rows->decks.begin().key());
    EXPECT_EQ(rows->decks.begin().value()["id"], deck_id);
    EXPECT_EQ(rows->conf["curDeck"], deck_id);
    EXPECT_EQ(rows->conf["activeDecks"], nlohmann::json::array({deck_id}));
    for (const auto& card : rows->cards) EXPECT_EQ(card.did, deck_id);
  }
  EXPECT_NE(first.decks.begin().key(), second.decks.begin().key());

  // Exported again after another card left the deck: the same ids for the
  // notes and the deck that are still there.
  ASSERT_TRUE(store::CardRepo(conn()).remove(removed, "u1").has_value());
  auto again = exported(first_deck);
  EXPECT_EQ(again.decks.begin().key(), first.decks.begin().key());
  ASSERT_EQ(again.notes.size(), 2u);
  for (const auto& note : again.notes) {
    // Notes are paired by their field text, which is unique within this deck. The ids cannot serve
    // for pairing, as they are what is being checked.
    auto same = std::find_if(first.notes.begin(), first.notes.end(),
                             [&](const testing::ApkgNoteRow& earlier) { return earlier.flds == note.flds; });
    ASSERT_NE(same, first.notes.end()) << note.flds;
    EXPECT_EQ(note.id, same->id) << note.flds;
    EXPECT_EQ(note.guid, same->guid) << note.flds;
  }
  // The set still holds the card ids seen in the earlier exports, so an id made up afresh for this
  // export would be missing from it.
  for (const auto& card : again.cards) EXPECT_TRUE(card_ids.contains(card.id));
}

// Other programs make one card per cloze number; this program keeps one
// card per note, so a re-import gives back one card each.
TEST_F(ExportServiceTest, ClozeTextGoesOutWithOneCardPerNumber) {
  struct Case {
    CardText card;
    // The kind of note expected in the package, which can differ from the stored card type: a
    // basic card with numbered clozes goes out as a cloze note.
    bool cloze_type;
    // Card positions count from zero, so cloze number n gives position n - 1.
    std::vector<std::int64_t> ords;
  };
  // In the third row c2 appears twice and c5 once, giving two cards at positions 1 and 4: a
  // repeated number shares a card and gaps stay open. Clozes stored without numbers give one card
  // at 0. Braces that form no cloze leave the note basic, also with one card at 0.
  const std::vector<Case> cases = {
      {{"{{c1::Paris}}, {{c2::Rome}} and {{c3::Madrid}}", "capitals", "cloze"}, true, {0, 1, 2}},
      {{"Editor cloze {{c1::x}} under a basic type {{c2::y::hint}}", "extra", "basic"}, true, {0, 1}},
      {{"{{c2::a}} {{c2::b}} {{c5::c}}", "", "cloze"}, true, {1, 4}},
      {{"Stored form {{Paris}} and {{France}}", "", "cloze"}, true, {0}},
      {{"Plain {braces} and {{ unclosed", "back", "basic"}, false, {0}},
  };
  std::string deck = make_deck("Clozes");
  for (const auto& c : cases) add_card(deck, c.card);
  auto bytes = ExportService(conn()).export_apkg(deck, {}, system_clock()->utc_now());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
  auto rows = testing::read_apkg_collection(*bytes);
  ASSERT_EQ(rows.notes.size(), cases.size());
  for (const auto& c : cases) {
    // Notes are found by the first twelve characters of the front, which differ between the cases.
    // For "Stored form {{Paris}}" the prefix ends just before the braces, and it has to, because
    // unnumbered clozes get a number on export.
    auto note = std::find_if(rows.notes.begin(), rows.notes.end(), [&](const testing::ApkgNoteRow& n) {
      return n.flds.starts_with(c.card.front.substr(0, 12));
    });
    ASSERT_NE(note, rows.notes.end()) << c.card.front;
    // A note refers to its model by id, and models are keyed by that id as text. Type 1 is a cloze
    // model, type 0 a standard one.
    EXPECT_EQ(rows.models[std::to_string(note->mid)]["type"], c.cloze_type ? 1 : 0) << c.card.front;
    std::vector<std::int64_t> ords;
    std::set<std::int64_t> dues;
    for (const auto& card : rows.cards) {
      if (card.nid != note->id) continue;
      // The positions are kept in row order and compared as a list, so the cards must also come
      // out in ascending order.
      ords.push_back(card.ord);
      dues.insert(card.due);
    }
    EXPECT_EQ(ords, c.ords) << c.card.front;
    EXPECT_EQ(dues.size(), 1u) << c.card.front;  // the cards of one note are scheduled alike
  }
  auto editor_note = std::find_if(rows.notes.begin(), rows.notes.end(),
                                  [](const testing::ApkgNoteRow& n) { return n.flds.starts_with("Editor"); });
  // The two fields are joined by the unit separator 0x1f. The literal is split after it because
  // the "e" of "extra" is a hex digit and would otherwise become part of the escape.
  EXPECT_EQ(editor_note->flds,
            "Editor cloze {{c1::x}} under a basic type {{c2::y::hint}}\x1f"
            "extra");

  // The package holds nine cards for five notes (3 + 2 + 2 + 1 + 1), yet five cards come back.
  EXPECT_EQ(reimport(*bytes).size(), cases.size());
}

// An imported cloze note keeps its numbered text for the export, but only
// while the card still shows that text: an edit to the card wins.
TEST_F(ExportServiceTest, AnEditedImportedClozeGoesOutAsEdited) {
  std::string package = dir_.file("source.apkg");
  // The note's text has two cloze numbers but just one card row comes with it. In the SQL,
  // char(31) is the separator between the fields.
  testing::write_file(package, testing::anki_package(testing::legacy_collection(R"sql(
INSERT INTO notes VALUES (11, 1800, '{{c1::Paris}} is in {{c2::France}}' || char(31) || '', '');
INSERT INTO cards VALUES (110, 11, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);
)sql")));
  auto parsed = ImportService::parse_apkg(package, dir_.file("media"), nullptr, system_clock()->utc_now().date);
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  ASSERT_TRUE(
      ImportService(conn()).persist_apkg(std::move(*parsed), "u1", nullptr, system_clock()->utc_now()).has_value());
  // The import created this deck, so its id is not known here and is looked up by name.
  auto deck_id = conn().prepare("SELECT id FROM decks WHERE name = 'Default'")->scalar_optional_text();
  // The outer level says whether the query worked, the inner one whether it found a value; hence
  // the double dereference further down.
  ASSERT_TRUE(deck_id && *deck_id);
  auto cards = store::CardRepo(conn()).find_by_deck(**deck_id);
  ASSERT_TRUE(cards && cards->size() == 1u);

  // Exports afresh on each call, so the same helper shows the package before and after the edit.
  // It returns the first note's fields and the positions of all cards.
  auto first_fields = [&] {
    auto rows = exported(**deck_id);
    std::vector<std::int64_t> ords;
    for (const auto& card : rows.cards) ords.push_back(card.ord);
    return std::make_pair(rows.notes.empty() ? "" : rows.notes[0].flds, ords);
  };
  // While the card is untouched, the original numbers c1 and c2 come back out, giving positions 0
  // and 1.
  EXPECT_EQ(first_fields(),
            std::make_pair(std::string("{{c1::Paris}} is in {{c2::France}}\x1f"), std::vector<std::int64_t>{0, 1}));

  // The copy keeps the card's id, so the update changes the stored card and does not add another.
  Card edited = cards->front();
  edited.front_content = "{{Rome}} is in {{Italy}}";
  // The back repeats the front, as in other stored clozes, so nothing is left for the note's
  // second field.
  edited.back_content = edited.front_content;
  ASSERT_TRUE(store::CardRepo(conn()).update(edited, "u1").has_value());
  // The new text has no numbers, so both clozes become c1 and share one card at position 0. Had
  // the kept text been used, Paris and France would still appear.
  EXPECT_EQ(first_fields(),
            std::make_pair(std::string("{{c1::Rome}} is in {{c1::Italy}}\x1f"), std::vector<std::int64_t>{0}));
}

TEST_F(ExportServiceTest, EmptyAndUnknownDecks) {
  std::string deck = make_deck("Empty");
  auto bytes = ExportService(conn()).export_apkg(deck, {}, system_clock()->utc_now());
  ASSERT_TRUE(bytes.has_value());
  // A deck without cards still makes a valid package, which imports without errors and adds no
  // cards.
  EXPECT_TRUE(reimport(*bytes).empty());

  auto missing = ExportService(conn()).export_apkg("nope", {}, system_clock()->utc_now());
  ASSERT_FALSE(missing.has_value());
  // An unknown deck is refused with an error that names the id, and no empty package is returned.
  EXPECT_EQ(missing.error(), TravikError::invalid_input("Deck not found: nope"));
}

}  // namespace
}  // namespace travik::packages
