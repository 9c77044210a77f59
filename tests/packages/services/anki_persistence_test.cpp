// A parsed Anki package written into the store: decks with their parent
// chain, note types, notes, one card per note, tags, the links from Anki
// cards, failures per note, and the cleaning of every field.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>

#include "core/clock/wall_clock.h"
#include "core/packages/services/import_service.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/srs/state_machine.h"
#include "core/store/repos/preferences_repo.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

// Note type ids: the keys of note_types in model() and the mid of the notes. Errors quote them, as
// in "Note 10 (mid=1700)".
constexpr std::int64_t kBasic = 1700;
constexpr std::int64_t kCloze = 1800;
constexpr std::int64_t kOcclusion = 1900;

// A collection with three note types and three decks but no notes; each test adds what it needs.
// "Lang" has no deck of its own here, so the importer has to create it as the parent of
// "Lang::French".
ParsedApkg model() {
  ParsedApkg parsed;
  parsed.collection.note_types[kBasic] = AnkiNoteType{"Basic",
                                                      {{"Front", 0}, {"Back", 1}, {"Notes", 2}},
                                                      {{"Card 1", "{{Front}}", "{{Back}}"}},
                                                      ".card { font-size: 20px; }",
                                                      std::nullopt,
                                                      0};
  // The trailing 1 marks a cloze type; the other two types have 0.
  parsed.collection.note_types[kCloze] = AnkiNoteType{
      "Cloze", {{"Text", 0}, {"Back Extra", 1}}, {{"Cloze", "{{cloze:Text}}", "{{cloze:Text}}"}}, {}, {}, 1};
  // The two extra bytes must reach the store unchanged: OwnOcclusionNotes expects them as hex
  // 0801. FailingNoteTypeRollsBackTheWholeImport refuses this type by its name.
  parsed.collection.note_types[kOcclusion] =
      AnkiNoteType{"Travik Occlusion", {{"Front", 0}, {"Back", 1}}, {}, {}, std::string("\x08\x01", 2), 0};
  parsed.collection.decks = {{1, "Default"}, {55, "Lang::French::Verbs"}, {56, "Lang::French"}};
  return parsed;
}

// flds holds the field values in field order, separated by the byte 0x1F. The deck goes into a
// separate map keyed by note id, so a repeated id would add a second note but replace the deck of
// the first. Notes are kept in the order they were added, which the tests on errors and progress
// depend on.
void add_note(ParsedApkg& parsed, std::int64_t id, std::int64_t mid, std::string flds, std::int64_t deck,
              std::string tags = "") {
  parsed.notes.push_back(AnkiNote{id, mid, std::move(flds), std::move(tags)});
  parsed.note_decks[id] = deck;
}

class AnkiPersistenceTest : public testing::StoreTest {
 protected:
  // Takes the package by value and moves it on, so a test must finish setting it up before the
  // call and build a new one for a second import.
  Result<ImportResult> persist(ParsedApkg parsed, ImportProgressSink* progress = nullptr) {
    return ImportService(conn()).persist_apkg(std::move(parsed), "u1", progress, system_clock()->utc_now());
  }

  int64_t count(const std::string& sql) {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value());
    // A failed query gives -1, a number no COUNT can return, so the caller's comparison fails too.
    return st->scalar_int64().value_or(-1);
  }

  std::string text(const std::string& sql) {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value());
    return st->scalar_optional_text().value_or(std::nullopt).value_or("<none>");
  }

  // Finds the card through its note's raw_flds, which must match byte for byte, separators and
  // spaces included. It therefore cannot find a note by its original text once the import has cut
  // a field. Two notes with equal fields could not be told apart either.
  Card card_of_note_with(const std::string& raw_flds) {
    auto st = conn().prepare("SELECT c.id FROM cards c JOIN notes n ON c.note_id = n.id WHERE n.raw_flds = ?1");
    st->bind(1, raw_flds);
    auto id = st->scalar_optional_text();
    EXPECT_TRUE(id.has_value() && id->has_value()) << raw_flds;
    auto card = store::CardRepo(conn()).find_by_id(id->value_or(""));
    // When nothing is found a default Card comes back, so the test goes on and its comparisons
    // fail instead of reading a missing value.
    return card.value_or(std::nullopt).value_or(Card{});
  }
};

TEST_F(AnkiPersistenceTest, DecksNotesCardsAndTags) {
  ParsedApkg parsed = model();
  // The literal is split after \x1f because a hex escape takes in the hex digits that follow it:
  // the "a" of "a note" would become part of the escape instead of starting the field. Other
  // literals in these tests are split for the same reason. The tags carry stray spaces and "verb"
  // twice, which must still give one link for each name.
  add_note(parsed, 10, kBasic,
           "hola\x1fhello\x1f"
           "a note",
           55, "  verb French verb ");
  add_note(parsed, 11, kCloze, "{{c1::Paris}} is in {{c2::France}}\x1f extra ", 56);
  add_note(parsed, 12, kBasic, "only front", 99);  // a deck the collection does not know
  parsed.notes.back().tags = "verb";
  parsed.note_decks.erase(12);  // no deck at all: Anki deck 1
  // Schedules and flags are keyed by note id and card ordinal, so "10-0" is the first card of note
  // 10. Its interval of 35, its 7 repetitions and the flag 3 are expected on the stored card
  // below.
  parsed.schedules["10-0"] =
      ScheduleData{"review", "2026-01-05", std::nullopt, "2025-12-01T10:00:00.000Z", 2.3, 35, 7, 1, false, 0};
  parsed.card_flags["10-0"] = 3;

  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->cards_imported, 3u);
  EXPECT_EQ(result->cards_failed, 0u);
  EXPECT_EQ(result->tags_imported, 3u);  // verb and French on note 10, verb on note 12
  EXPECT_TRUE(result->errors.empty());
  // The cards are searchable, by what a reader sees of them, once all are
  // written; and what their writes set aside is back, so later cards are
  // indexed as they are written and a synced card pulled again takes back
  // its reviews.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'hola'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'paris'"), 1);
  for (const char* trigger : {"cards_fts_ai", "cards_take_reviews_back"}) {
    EXPECT_EQ(
        count(std::string("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = '") + trigger + "'"), 1)
        << trigger;
  }

  // Decks: the chain Lang, Lang::French, Lang::French::Verbs (the second
  // reused by note 11) and Default; parents that only received children
  // report 0 cards.
  std::map<std::string, int32_t> decks;
  for (const auto& deck : result->decks) decks[deck.name] = deck.card_count;
  EXPECT_EQ(decks, (std::map<std::string, int32_t>{
                       {"Default", 1}, {"Lang", 0}, {"Lang::French", 1}, {"Lang::French::Verbs", 1}}));
  // The join goes through parent_id, so this checks the stored link and not just that the names
  // look nested.
  EXPECT_EQ(text("SELECT p.name FROM decks d JOIN decks p ON d.parent_id = p.id WHERE d.name = 'Lang::French::Verbs'"),
            "Lang::French");
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks WHERE name = 'Lang' AND parent_id IS NULL"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM tags WHERE user_id = 'u1'"), 2);

  Card basic = card_of_note_with(
      "hola\x1fhello\x1f"
      "a note");
  EXPECT_EQ(basic.card_type, "basic");
  EXPECT_EQ(basic.front_content, "hola");
  // Fields after the second are appended to the back, each behind a horizontal rule and under its
  // name in bold.
  EXPECT_EQ(basic.back_content, "hello\n\n---\n**Notes**\na note");
  EXPECT_EQ(basic.card_state, "review");
  EXPECT_EQ(basic.due_date, "2026-01-05");
  EXPECT_EQ(basic.interval, 35);
  EXPECT_EQ(basic.repetitions, 7);
  EXPECT_EQ(basic.flag, 3);
  // The members come out sorted by name, Back before Front, and not in the field order of the note
  // type.
  EXPECT_EQ(text("SELECT field_values FROM notes WHERE raw_flds LIKE 'hola%'"),
            R"({"Back":"hello","Front":"hola","Notes":"a note"})");

  Card cloze = card_of_note_with("{{c1::Paris}} is in {{c2::France}}\x1f extra ");
  EXPECT_EQ(cloze.card_type, "cloze");
  // Cloze numbers are dropped and the braces kept: "{{c1::Paris}}" becomes "{{Paris}}". The back
  // repeats the text and adds the second field, trimmed from " extra " to "extra" and without a
  // heading.
  EXPECT_EQ(cloze.front_content, "{{Paris}} is in {{France}}");
  EXPECT_EQ(cloze.back_content, "{{Paris}} is in {{France}}\n\nextra");
  // Note 11 has no entry in schedules, so its card starts as new and has no due date.
  EXPECT_EQ(cloze.card_state, "new");
  EXPECT_EQ(cloze.due_date, std::nullopt);
}

// Image-occlusion exports put an identifier first and the picture later:
// the question shows the picture, not the identifier.
TEST_F(AnkiPersistenceTest, APictureAfterAnIdentifierIsTheQuestion) {
  // names are the note type's fields in order, flds the note's values for them, front and back the
  // expected card.
  struct Case {
    std::vector<std::string> names;
    std::string flds;
    std::string front;
    std::string back;
  };
  // In the first case "occ-note-17" is dropped, the empty Header adds nothing, and the picture
  // becomes the front. Question Mask and Footer follow as labelled sections on the back, which
  // starts with blank lines because nothing comes before them. In the second case the filled
  // Header "Legs" stands above the picture. "id" and "Note ID" both count as identifiers; in the
  // last case the picture stays on the back because the first field is "Front".
  const std::vector<Case> cases{
      {{"id", "Header", "Image", "Question Mask", "Footer"},
       "occ-note-17\x1f\x1f<img src='a.png'>\x1f<img src='m.svg'>\x1f"
       "Foot",
       "![image](/media/a.png)",
       "\n\n---\n**Question Mask**\n![image](/media/m.svg)\n\n---\n**Footer**\nFoot"},
      {{"Note ID", "Header", "Image"}, "n1\x1fLegs\x1f<img src='b.png'>", "Legs\n\n![image](/media/b.png)", ""},
      // With both masks the question's mask covers the picture on the front,
      // the answer's on the back.
      {{"id", "Header", "Image", "Question Mask", "Footer", "Answer Mask"},
       "n3\x1fLegs\x1f<img src='p.png'>\x1f<img src='q.svg'>\x1f"
       "Foot\x1f<img src='a.svg'>",
       "Legs\n\n<span class=\"picture-stack\">![image](/media/p.png)![image](/media/q.svg)</span>",
       "<span class=\"picture-stack\">![image](/media/p.png)![image](/media/a.svg)</span>\n\n---\n**Footer**\nFoot"},
      // Without a picture, or without an identifier first, the first field asks.
      {{"id", "Text"}, "n2\x1fplain", "n2", "plain"},
      {{"Front", "Back"}, "q\x1f<img src='c.png'>", "q", "![image](/media/c.png)"},
  };
  ParsedApkg parsed = model();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The cases share the type name and the template, so only field names and contents can lead to
    // different cards.
    AnkiNoteType type{"Image Occlusion Enhanced", {}, {{"Card 1", "{{Image}}", "{{Image}}"}}, {}, {}, 0};
    for (std::size_t j = 0; j < cases[i].names.size(); ++j) {
      type.fields.push_back({cases[i].names[j], static_cast<std::int32_t>(j)});
    }
    // Each case has its own field list and so needs its own note type; ids from 2000 keep clear of
    // those in model().
    parsed.collection.note_types[2000 + static_cast<std::int64_t>(i)] = type;
    add_note(parsed, 30 + static_cast<std::int64_t>(i), 2000 + static_cast<std::int64_t>(i), cases[i].flds, 1);
  }
  ASSERT_TRUE(persist(std::move(parsed)).has_value());
  // The cases were imported together and are told apart by flds alone, so each new case needs a
  // different flds.
  for (const auto& c : cases) {
    Card card = card_of_note_with(c.flds);
    EXPECT_EQ(card.card_type, "basic") << c.flds;
    EXPECT_EQ(card.front_content, c.front) << c.flds;
    EXPECT_EQ(card.back_content, c.back) << c.flds;
  }
}

// Cloze numbers start at 1 and are read by value: "c0" is no cloze, while "c01" is number 1. Both
// notes use the Basic type, so it is the text that makes the second card a cloze.
TEST_F(AnkiPersistenceTest, ZeroIsNoClozeNumber) {
  ParsedApkg parsed = model();
  add_note(parsed, 12, kBasic,
           "{{c0::x}}\x1f"
           "b",
           1);
  add_note(parsed, 13, kBasic,
           "{{c01::y}}\x1f"
           "b",
           1);
  ASSERT_TRUE(persist(std::move(parsed)).has_value());
  EXPECT_EQ(card_of_note_with("{{c0::x}}\x1f"
                              "b")
                .card_type,
            "basic");
  EXPECT_EQ(card_of_note_with("{{c01::y}}\x1f"
                              "b")
                .card_type,
            "cloze");
}

TEST_F(AnkiPersistenceTest, ClozeNotesLinkEveryNumberedCard) {
  ParsedApkg parsed = model();
  add_note(parsed, 11, kCloze, "{{c1::a}} {{c3::b}}", 1);
  add_note(parsed, 12, kBasic, "{{c3::x}}\x1f", 1);  // a basic type with a cloze: only ordinal 2 links
  add_note(parsed, 13, kBasic,
           "q\x1f"
           "a",
           1);  // templates beyond the first stay unlinked
  // Keys are note id and ordinal, and cloze number n is ordinal n - 1. Note 11 has c1 and c3, so
  // cards 110 and 112 stand for it. Note 12 has only c3, so 122 links and 120 does not. Note 13 is
  // a plain note, where only ordinal 0 counts: 130 links, 131 does not.
  parsed.card_ids = {{"11-0", {110}}, {"11-2", {112}}, {"12-0", {120}},
                     {"12-2", {122}}, {"13-0", {130}}, {"13-1", {131}}};
  std::int64_t ms = 1735689600000;  // 2025-01-01
  for (std::int64_t cid : {110, 112, 120, 122, 130, 131}) {
    // Each row is one second after the one before, so no two share a review id; the first is
    // 1735689601000.
    parsed.revlog.push_back(AnkiRevlogEntry{ms += 1000, cid, 3, 1, 0, 2500, 5000, 1});
  }
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->reviews_imported, 4u);  // 110, 112, 122, 130
  EXPECT_EQ(result->reviews_skipped, 2u);   // 120 and 131 stand for no imported card
  // Three, not two: 110 and 112 belong to note 11, and 122 to note 12, whose card is a cloze
  // although its note type is Basic.
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews r JOIN cards c ON r.card_id = c.id WHERE c.card_type = 'cloze'"), 3);
}

TEST_F(AnkiPersistenceTest, NotesWithoutTheirNoteTypeFailOneByOne) {
  ParsedApkg parsed = model();
  // Without note types no note can be turned into a card, yet persist_apkg itself succeeds and
  // reports each note as failed.
  parsed.collection.note_types.clear();
  add_note(parsed, 10, kBasic,
           "a\x1f"
           "b",
           1);
  add_note(parsed, 11, kBasic,
           "c\x1f"
           "d",
           1);
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->cards_failed, 2u);
  EXPECT_EQ(result->cards_imported, 0u);
  // The message joins the note's id, its note type id and the text of the error, so a user can
  // find the note in the source.
  EXPECT_EQ(result->errors.front(), "Note 10 (mid=1700): Invalid input: No model found for mid=1700");
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 0);
}

// Cards are written in batches; a card the store refuses fails its own note
// only, and the cards around it in the batch are still written.
TEST_F(AnkiPersistenceTest, ACardTheStoreRefusesFailsOnlyItsNote) {
  // ABORT undoes the statement that failed and leaves the transaction open, so the import can go
  // on. A statement that carries several cards is undone as a whole, and the good ones among them
  // have to be written again.
  exec(R"sql(CREATE TRIGGER refuse_card BEFORE INSERT ON cards WHEN NEW.front_content LIKE '%poison%'
             BEGIN SELECT RAISE(ABORT, 'refused card'); END;)sql");
  ParsedApkg parsed = model();
  add_note(parsed, 10, kBasic,
           "first\x1f"
           "a",
           55, "kept");
  // The refused note stands between two good ones, so the test sees both a card before it and a
  // card after it survive.
  add_note(parsed, 11, kBasic,
           "poison\x1f"
           "b",
           55);
  add_note(parsed, 12, kBasic,
           "third\x1f"
           "c",
           56);
  parsed.card_ids["10-0"] = {100};
  parsed.card_ids["11-0"] = {110};
  parsed.card_ids["12-0"] = {120};
  parsed.revlog.push_back(AnkiRevlogEntry{1735725600000, 100, 3, 1, 0, 2500, 5000, 1});
  parsed.revlog.push_back(AnkiRevlogEntry{1735725601000, 110, 3, 1, 0, 2500, 5000, 1});

  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->cards_imported, 2u);
  EXPECT_EQ(result->cards_failed, 1u);
  EXPECT_EQ(result->errors, std::vector<std::string>{"Note 11 (mid=1700): Database error: refused card"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE front_content LIKE '%first%' OR front_content LIKE '%third%'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'first OR third'"), 2);
  // The tag of note 10 must still be linked, although a card after it was refused.
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_tags"), 1);
  EXPECT_EQ(result->reviews_imported, 1u);  // the refused card's review has no card to go to
  // The count per deck must leave out the refused card. Notes 10 and 12 give one card each to two
  // decks, so the total is 2; counting note 11 would make it 3.
  const std::int32_t per_deck_total = [&] {
    std::int32_t total = 0;
    for (const auto& deck : result->decks) total += deck.card_count;
    return total;
  }();
  EXPECT_EQ(per_deck_total, 2);
}

// Reviews are written in batches too; one the store refuses is left out
// alone.
TEST_F(AnkiPersistenceTest, AReviewTheStoreRefusesIsLeftOutAlone) {
  // The trigger picks its victim by duration, since that value of the Anki row arrives unchanged
  // in duration_ms. Only the second of the three reviews below has 6666.
  exec(R"sql(CREATE TRIGGER refuse_review BEFORE INSERT ON reviews WHEN NEW.duration_ms = 6666
             BEGIN SELECT RAISE(ABORT, 'refused review'); END;)sql");
  ParsedApkg parsed = model();
  add_note(parsed, 10, kBasic,
           "front\x1f"
           "back",
           55);
  parsed.card_ids["10-0"] = {100};
  std::int64_t ms = 1735725600000;
  for (std::int32_t duration : {4000, 6666, 5000}) {
    // The reviews lie one day apart (86400000 ms), which also gives each its own id.
    parsed.revlog.push_back(AnkiRevlogEntry{ms += 86400000, 100, 3, 1, 0, 2500, duration, 1});
  }

  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->reviews_imported, 2u);
  // A review the store refuses is counted as skipped, so imported and skipped still add up to the
  // 3 rows given.
  EXPECT_EQ(result->reviews_skipped, 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews WHERE duration_ms IN (4000, 5000)"), 2);
}

// A refused note type is treated differently from a refused card: it fails the whole import. The
// only note here uses Basic, so the occlusion type is written even though no note needs it.
TEST_F(AnkiPersistenceTest, FailingNoteTypeRollsBackTheWholeImport) {
  exec(R"sql(CREATE TRIGGER refuse_occlusion BEFORE INSERT ON note_types WHEN NEW.name = 'Travik Occlusion'
             BEGIN SELECT RAISE(ABORT, 'refused'); END;)sql");
  ParsedApkg parsed = model();
  add_note(parsed, 10, kBasic,
           "a\x1f"
           "b",
           55);
  auto result = persist(std::move(parsed));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), TravikError::database("refused"));
  // Both tables are empty, so nothing written before the refusal stays behind, neither the other
  // note types nor the decks.
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_types"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 0);
}

// Decks and cards of a second import are new rows, even with the same Anki ids and names. Tags
// belong to the user and are found by name, so there is one tag with a link from each copy of the
// note.
TEST_F(AnkiPersistenceTest, ImportingTwiceMakesTwoCopies) {
  for (int i = 0; i < 2; ++i) {
    ParsedApkg parsed = model();
    add_note(parsed, 10, kBasic,
             "a\x1f"
             "b",
             55, "t");
    ASSERT_TRUE(persist(std::move(parsed)).has_value());
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks WHERE name = 'Lang::French::Verbs'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM tags"), 1);  // the second import finds the user's tag
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_tags"), 2);
}

TEST_F(AnkiPersistenceTest, HostileHtmlIsCleanedAndReported) {
  ParsedApkg parsed = model();
  // The front has an upper-case script element and an event handler. The back hides a tab inside a
  // link's scheme as a character reference, spells another scheme in capitals, and adds a click
  // handler and a frame. Cleaning must therefore ignore case and look at the decoded value.
  add_note(parsed, 10, kBasic,
           "<SCRIPT>alert(1)</SCRIPT>Q <img src=x onerror=alert(2)>\x1f"
           "<a href=\"jav&#x09;ascript:alert(3)\">x</a><a HREF='DATA:text/html,x'>y</a>"
           "<b onclick=\"steal()\" style=\"color:red\">bold</b><iframe src=//evil></iframe>",
           1);
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->warnings.size(), 2u);  // one per field
  // The warning names the card by its front as stored.
  EXPECT_EQ(std::get<import_warning::HtmlNormalized>(result->warnings[0]),
            (import_warning::HtmlNormalized{"10", "Front", "HTML cleaner stripped script/style/iframe content",
                                            text("SELECT front_content FROM cards")}));
  std::string stored = text("SELECT front_content || '|' || back_content FROM cards");
  // find is case-sensitive, so the list holds spellings as they stand in the input, such as
  // "SCRIPT" and "DATA:", next to the lower-case forms.
  for (const char* bad : {"<script", "SCRIPT", "onerror", "onclick", "javascript", "DATA:", "iframe", "alert(1)"}) {
    EXPECT_EQ(stored.find(bad), std::string::npos) << bad << " in " << stored;
  }
  // The harmless text must survive, so dropping a whole field would not pass.
  EXPECT_NE(stored.find("bold"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Q"), std::string::npos) << stored;
}

// A review card that comes without its review log keeps its place in the
// spacing: its first "good" answer moves it further out, as the old
// scheduler would have, instead of starting over like a new card.
TEST_F(AnkiPersistenceTest, ReviewCardWithoutHistoryKeepsItsSpacing) {
  ParsedApkg parsed = model();
  add_note(parsed, 10, kBasic, "q\x1fa", 1);
  // The values fit together: from 2025-12-01 to the due date 2026-03-11 is 100 days, the interval
  // given here. No revlog rows are added, so the stability can only come from this schedule.
  parsed.schedules["10-0"] =
      ScheduleData{"review", "2026-03-11", std::nullopt, "2025-12-01T10:00:00.000Z", 2.5, 100, 9, 0, false, 0};
  ASSERT_TRUE(persist(std::move(parsed)).has_value());
  Card card = card_of_note_with("q\x1fa");
  EXPECT_DOUBLE_EQ(card.stability, 100.0);  // at 90% recall an interval of S days
  EXPECT_GE(card.difficulty, 1.0);
  EXPECT_LE(card.difficulty, 10.0);
  // The answer falls on the due date itself, so it is neither early nor late.
  auto answered = srs::schedule_review(card, srs::Rating::Good, store::default_preferences("u1"), std::nullopt,
                                       "2026-03-11T10:00:00.000Z");
  ASSERT_TRUE(answered.has_value()) << answered.error().display();
  EXPECT_GE(answered->interval, 150);  // SM-2 would say 250 days; a new card's state gives a few
}

TEST_F(AnkiPersistenceTest, EmptyDeckLevelsAndHiddenCharactersAreLeftOut) {
  ParsedApkg parsed = model();
  // Splitting at "::" leaves the levels a and b between empty ones, so the deck becomes "a::b"
  // with the parent "a".
  parsed.collection.decks[70] = "::::a::::b::";
  // This name holds just an invisible direction mark and a separator. No level is left after
  // cleaning, so the deck falls back to "Imported Deck".
  parsed.collection.decks[71] = "\u202E::";
  add_note(parsed, 10, kBasic, "x", 70);
  add_note(parsed, 11, kBasic, "y", 71);
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value());
  std::vector<std::string> names;
  auto st = conn().prepare("SELECT name FROM decks ORDER BY name");
  names = st->collect<std::string>([](store::Row& row) { return row.text(0); }).value();
  EXPECT_EQ(names, (std::vector<std::string>{"Imported Deck", "a", "a::b"}));
}

// Names are cut to 256 characters (here two-byte ones), each with one
// warning quoting its start, however many notes share it; a deck path cut
// inside a separator loses the broken level.
TEST_F(AnkiPersistenceTest, OverLongNamesAreCutWithAWarning) {
  const std::string e_acute = "\xC3\xA9";
  auto repeated = [](const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
  };
  ParsedApkg parsed = model();
  // The cut at 256 characters keeps the 255 letters and the first colon of the separator. That
  // lone colon is dropped as well, so the stored name has 255 characters and there is no second
  // level.
  parsed.collection.decks[70] = repeated(e_acute, 255) + "::" + repeated("x", 1 << 20);
  parsed.collection.note_types[kBasic].name = repeated(e_acute, 100000);
  // Both notes carry the same tag of 300 characters, cut to the same 256. The store must end up
  // with one such tag, and the result with one warning for it.
  add_note(parsed, 10, kBasic, "x", 70, "short " + repeated(e_acute, 300));
  add_note(parsed, 11, kBasic, "y", 70, repeated(e_acute, 300));
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(text("SELECT name FROM decks"), repeated(e_acute, 255));
  EXPECT_EQ(text("SELECT name FROM note_types WHERE name LIKE '\xC3\xA9%'"), repeated(e_acute, 256));
  // Joining the names shows that there are exactly two tags; a second copy of the long one would
  // appear in the text.
  EXPECT_EQ(text("SELECT group_concat(name, ' ') FROM (SELECT name FROM tags ORDER BY length(name))"),
            "short " + repeated(e_acute, 256));
  std::map<std::string, std::string> cuts;  // what -> quoted start
  for (const ImportWarning& warning : result->warnings) {
    ASSERT_TRUE(std::holds_alternative<import_warning::NameCut>(warning));
    const auto& cut = std::get<import_warning::NameCut>(warning);
    // emplace reports false when that kind of name is already in the map, which is how a repeated
    // warning shows up.
    EXPECT_TRUE(cuts.emplace(cut.what, cut.kept_start).second) << cut.what << " warned twice";
  }
  // A warning quotes the first 64 characters, here 128 bytes, so the cut counts characters and
  // cannot split one.
  const std::string start = repeated(e_acute, 64);
  EXPECT_EQ(cuts,
            (std::map<std::string, std::string>{{"deck name", start}, {"note type name", start}, {"tag name", start}}));
}

TEST_F(AnkiPersistenceTest, OverLongFieldIsCutWithAWarning) {
  ParsedApkg parsed = model();
  // 3 MiB of markup in the back; "é" straddles the 1 MiB boundary.
  std::string back = std::string(1048575, 'b') + "\xC3\xA9" + std::string(2 * 1048576, 'c');
  // 1 MiB is 1048576 bytes. After 1048575 letters one byte is left, too little for the two-byte
  // "é", so the whole character goes and the field keeps 1048575 bytes.
  add_note(parsed, 10, kBasic, "front\x1f" + back, 1);
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->warnings.size(), 1u);
  EXPECT_EQ(std::get<import_warning::HtmlNormalized>(result->warnings[0]),
            (import_warning::HtmlNormalized{"10", "Back", "field longer than 1 MiB was cut", "front"}));
  EXPECT_EQ(text("SELECT back_content FROM cards"), std::string(1048575, 'b'));
  // The note's raw fields are cut as well: 5 bytes of "front", 1 separator and 1048575 of the
  // back. The cast to BLOB makes length() count bytes instead of characters.
  EXPECT_EQ(count("SELECT length(CAST(raw_flds AS BLOB)) FROM notes"), 6 + 1048575);
  EXPECT_EQ(text("SELECT front_content FROM cards"), "front");
}

TEST_F(AnkiPersistenceTest, OwnOcclusionNotes) {
  ParsedApkg parsed = model();
  // Maps the name used in the package to the file name in the media directory, so "pic.png" must
  // turn into "/media/0b1c.png" in the card.
  parsed.media = {{"pic.png", "0b1c.png"}};
  add_note(parsed, 10, kOcclusion, R"({"imageSrc":"pic.png","b":1,"a":[2]})", 1);
  add_note(parsed, 11, kOcclusion, "not json\x1f{}", 1);
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->cards_imported, 1u);
  ASSERT_EQ(result->errors.size(), 1u);
  // Just the start is compared, because the rest of the message depends on where the JSON parser
  // gave up.
  EXPECT_TRUE(result->errors[0].starts_with("Note 11 (mid=1900): Invalid input: malformed occlusion JSON: "))
      << result->errors[0];
  // Both sides come from the one field; members in byte order.
  EXPECT_EQ(text("SELECT front_content FROM cards"), R"({"a":[2],"b":1,"imageSrc":"/media/0b1c.png"})");
  EXPECT_EQ(text("SELECT back_content FROM cards"), R"({"a":[2],"b":1,"imageSrc":"/media/0b1c.png"})");
  EXPECT_EQ(text("SELECT card_type FROM cards"), "image_occlusion");
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 2);  // the failed note's row stays
  EXPECT_EQ(text("SELECT hex(add_on_data) FROM note_types WHERE name = 'Travik Occlusion'"), "0801");
}

// An occlusion note nested far past the depth limit (a few hundred bytes
// once compressed in a package) used to take the process down while its
// JSON was written back; now it fails alone.
TEST_F(AnkiPersistenceTest, DeeplyNestedOcclusionNoteFailsAlone) {
  ParsedApkg parsed = model();
  // The brackets are balanced, so the JSON is well formed and its depth is the only reason to
  // refuse it.
  add_note(parsed, 10, kOcclusion,
           R"({"imageSrc":"a.png","shapes":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}", 1);
  add_note(parsed, 11, kOcclusion, R"({"imageSrc":"b.png"})", 1);
  auto result = persist(std::move(parsed));
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->cards_imported, 1u);
  ASSERT_EQ(result->errors.size(), 1u);
  EXPECT_EQ(result->errors[0],
            "Note 10 (mid=1900): Invalid input: malformed occlusion JSON: JSON nests deeper than 100 levels");
  // No media entry maps "b.png", so the name itself is kept behind "/media/".
  EXPECT_EQ(text("SELECT front_content FROM cards"), R"({"imageSrc":"/media/b.png"})");  // kept in the media folder
}

TEST_F(AnkiPersistenceTest, ScheduleValuesOutOfPlaceMakeANewCard) {
  struct Case {
    const char* name;
    ScheduleData schedule;
    const char* problem;
  };
  ScheduleData good{"review", "2026-02-01", std::nullopt, std::nullopt, 2.5, 10, 3, 0, false, 0};
  // Changes a copy of the valid schedule, so each case has exactly one value out of place and the
  // error can only be about that one.
  auto with = [&](auto change) {
    ScheduleData s = good;
    change(s);
    return s;
  };
  // The date case has the right shape but names a day that does not exist, so checking the pattern
  // alone would let it through. Each problem is a part of the message, since note id and ending
  // are checked separately below.
  std::vector<Case> cases = {
      {"state", with([](ScheduleData& s) { s.card_state = "graduated"; }), "card state \"graduated\" is unknown"},
      {"date", with([](ScheduleData& s) { s.due_date = "2026-02-30"; }), "is not a YYYY-MM-DD date"},
      {"ease", with([](ScheduleData& s) { s.ease_factor = 57.0; }), "ease factor 57 is outside"},
      {"interval", with([](ScheduleData& s) { s.interval = 999999; }), "interval 999999 is outside"},
      {"lapses", with([](ScheduleData& s) { s.lapses = -4; }), "negative counter"},
      {"time", with([](ScheduleData& s) { s.last_review = "yesterday"; }), "last review \"yesterday\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before wrote, so the query at the end reads this case's card.
    exec("DELETE FROM cards; DELETE FROM notes; DELETE FROM decks;");
    ParsedApkg parsed = model();
    add_note(parsed, 10, kBasic,
             "q\x1f"
             "a",
             1);
    parsed.schedules["10-0"] = c.schedule;
    // Suspension is the one thing that must outlive the reset, as it does not depend on the broken
    // value.
    parsed.schedules["10-0"].suspended = true;
    auto result = persist(std::move(parsed));
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->errors.size(), 1u);
    EXPECT_NE(result->errors[0].find(c.problem), std::string::npos) << result->errors[0];
    EXPECT_TRUE(result->errors[0].starts_with("Note 10 (mid=1700): ")) << result->errors[0];
    EXPECT_TRUE(result->errors[0].ends_with("; imported as a new card")) << result->errors[0];
    // Reads as state new, interval 0, ease 2.5, suspended 1 and no due date. Even the case with
    // ease 57 ends at 2.5.
    EXPECT_EQ(text("SELECT card_state || ' ' || interval || ' ' || ease_factor || ' ' || suspended || ' ' || "
                   "COALESCE(due_date, '-') FROM cards"),
              "new 0 2.5 1 -");
  }
}

TEST_F(AnkiPersistenceTest, NoteProgressEveryFiftyNotes) {
  struct Recorder : ImportProgressSink {
    std::vector<std::uint32_t> notes;
    void report(const ImportProgress& progress) override {
      // Other phases report through the same sink; phase 4 is the one that counts notes.
      if (progress.phase == 4) {
        notes.push_back(progress.current);
        EXPECT_EQ(progress.message, fmt::format("Processing note {}/120", progress.current));
      }
    }
  } recorder;
  ParsedApkg parsed = model();
  for (int i = 0; i < 120; ++i)
    add_note(parsed, 100 + i, kBasic,
             "q\x1f"
             "a",
             1);
  ASSERT_TRUE(persist(std::move(parsed), &recorder).has_value());
  // Counting from 1, a report comes at the first note and every 50 after it: 1, 51, 101. The last
  // note is reported too, so the display ends at 120/120 and does not stop at 101.
  EXPECT_EQ(recorder.notes, (std::vector<std::uint32_t>{1, 51, 101, 120}));
}

}  // namespace
}  // namespace travik::packages
