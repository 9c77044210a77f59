// A deck written as an Anki package and read back: the same cards, basic
// cards as Basic notes with their backs, cloze cards as Cloze notes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/packages/anki_package_reader.h"
#include "core/packages/html_sanitizer.h"
#include "core/packages/services/export_service.h"
#include "core/packages/services/import_service.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/uuid.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

struct CardText {
  std::string front;
  std::string back;
  std::string type;
  bool operator<(const CardText& other) const { return front < other.front; }
  bool operator==(const CardText&) const = default;
};

void PrintTo(const CardText& c, std::ostream* os) { *os << c.type << ": " << c.front << " / " << c.back; }

class ExportServiceTest : public testing::StoreTest {
 protected:
  std::string make_deck(const std::string& name, const std::optional<std::string>& parent = std::nullopt) {
    Deck deck{new_uuid_v4(), "u1", name, "about " + name, std::nullopt, parent, "2026-01-01", "2026-01-01"};
    EXPECT_TRUE(store::DeckRepo(conn()).create(deck).has_value());
    return deck.id;
  }

  void add_card(const std::string& deck_id, const CardText& text, const std::string& state = "new") {
    Card card;
    card.id = new_uuid_v4();
    card.deck_id = deck_id;
    card.front_content = text.front;
    card.back_content = text.back;
    card.card_type = text.type;
    card.card_state = state;
    card.due_date = state == "new" ? std::nullopt : std::optional<std::string>("2026-03-01");
    card.suspended = state == "review" ? 1 : 0;
    ASSERT_TRUE(store::CardRepo(conn()).create(card).has_value());
  }

  // Writes the package to a file and imports it for another user.
  std::vector<CardText> reimport(const std::string& bytes) {
    std::string path = dir_.file("deck.apkg");
    std::ofstream(path, std::ios::binary) << bytes;
    auto parsed = ImportService::parse_apkg(path, dir_.file("media"), nullptr);
    EXPECT_TRUE(parsed.has_value()) << parsed.error().display();
    if (!parsed) return {};
    auto result = ImportService(conn()).persist_apkg(std::move(*parsed), "u2", nullptr);
    EXPECT_TRUE(result.has_value() && result->errors.empty());
    auto st = conn().prepare(
        "SELECT c.front_content, c.back_content, c.card_type FROM cards c JOIN decks d ON c.deck_id = d.id "
        "WHERE d.user_id = 'u2'");
    auto cards = st->collect<CardText>([](store::Row& row) { return CardText{row.text(0), row.text(1), row.text(2)}; });
    std::vector<CardText> out = cards.value_or(std::vector<CardText>{});
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(ExportServiceTest, ReimportsWithTheSameCards) {
  std::string deck = make_deck("Geo");
  std::string child = make_deck("Geo::Rivers", deck);
  std::vector<CardText> cards = {
      {"Capital of France?", "Paris", "basic"},
      {sanitize_card_html("<b>Bold</b> 1 &lt; 2, \"quoted\", äöü 日本"), "line one\nline two", "basic"},
      {"Notes", "answer\n\n---\n<b>Source</b>\nbook", "basic"},
      {"{{Paris}} is in {{France}}", "{{Paris}} is in {{France}}\n\nextra words", "cloze"},
      {"{{Berlin}} only", "{{Berlin}} only", "cloze"},
      {"Empty back", "", "basic"},
      {"Image\n\n![image](/media/a%20b.png)", "x", "basic"},
  };
  for (const auto& card : cards) add_card(deck, card, "new");
  add_card(deck, {"Suspended review card", "still exported", "basic"}, "review");
  add_card(child, {"In a child deck", "not exported", "basic"});

  auto bytes = ExportService(conn()).export_apkg(deck);
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
  std::vector<CardText> expected = cards;
  expected.push_back({"Suspended review card", "still exported", "basic"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(reimport(*bytes), expected);
  EXPECT_EQ(reimport(*bytes).size(), expected.size() * 2);  // a second import adds a second copy
}

TEST_F(ExportServiceTest, ExportNotes) {
  Card cloze;
  cloze.card_type = "cloze";
  cloze.front_content = "{{a}} b";
  cloze.back_content = "{{a}} b\n\nmore";
  EXPECT_EQ(export_note_for(cloze, 7).back, "more");
  EXPECT_EQ(export_note_for(cloze, 7).kind, ApkgNoteKind::Cloze);
  cloze.back_content = "something else";  // a back that does not repeat the front stays whole
  EXPECT_EQ(export_note_for(cloze, 7).back, "something else");
  Card occlusion;
  occlusion.card_type = "image_occlusion";
  occlusion.front_content = "{}";
  occlusion.back_content = "{\"a\":1}";
  EXPECT_EQ(export_note_for(occlusion, 8).kind, ApkgNoteKind::Basic);
  EXPECT_EQ(export_note_for(occlusion, 8).back, "{\"a\":1}");
}

TEST_F(ExportServiceTest, EmptyAndUnknownDecks) {
  std::string deck = make_deck("Empty");
  auto bytes = ExportService(conn()).export_apkg(deck);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(reimport(*bytes).empty());

  auto missing = ExportService(conn()).export_apkg("nope");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), TravikError::invalid_input("Deck not found: nope"));
}

}  // namespace
}  // namespace travik::packages
