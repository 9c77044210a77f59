/*
 * Exercises the card editor's store against a real database made by the base fixture, and against
 * a local model server for region proposals. Saves go through the store and are then checked by
 * reading back, either through the store or directly in the database and the media folder. The
 * store is given functions for its database and its AI route, so a test can hand it an absent
 * database or another route. Failures come back as values, which is why results are checked before
 * they are used.
 */
#include "app/features/card_editor/facade_card_editor_store.h"

#include <gtest/gtest.h>

#include <QFile>

#include <nlohmann/json.hpp>

#include "tests/app/shell/qt_application.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::features::card_editor {
namespace {

// The base SetUp runs first because creating the deck needs its database. The deck's id is kept
// because every card saved here names it.
struct StoreFixture : testing::FacadeTest {
  void SetUp() override {
    FacadeTest::SetUp();
    app::test::ensure_qt_application();
    auto deck = db_->create_deck("local", "Anatomy", "");
    ASSERT_TRUE(deck.has_value());
    deck_id = deck->id;
  }
  std::vector<std::string> tag_names(const std::string& card_id) {
    std::vector<std::string> names;
    const auto tags = db_->get_card_tags(card_id).value();  // a range-for would outlive the result
    for (const auto& tag : tags) names.push_back(tag.name);
    // Sorted so that the comparisons don't depend on the order in which the database returns tags.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string deck_id;
  // No model is asked outside the region proposals, which name their own.
  static facade::FfiAiProviderConfig no_route() { return {}; }
  // Members are built before SetUp runs, so the store gets a function that reads db_ at the time
  // of a call, not the pointer as it was at construction.
  FacadeCardEditorStore store{[this] { return db_; }, no_route};
};

// Gives the user "local" a note type of their own; the fields column holds a JSON list of names.
constexpr const char* kBasicNoteType =
    "INSERT INTO note_types (id, user_id, name, fields, card_templates) "
    "VALUES ('nt-basic', 'local', 'Basic', '[\"Front\",\"Back\"]', '[]')";

TEST_F(StoreFixture, SavesAndReadsBackTextsTypeAndTags) {
  exec(kBasicNoteType);
  // The empty second value is the card id and asks for a new card. The last list holds the tags
  // the card had before the edit, none here.
  const CardSave add{"local", "", deck_id, {"<p>Q</p>", "<p>A</p>", "cloze"}, {"Heart", "Blood"}, {}};
  const CardSaveOutcome added = store.save_card(add);
  ASSERT_FALSE(added.error) << *added.error;
  ASSERT_FALSE(added.card_id.empty());

  const auto card = store.load_card(added.card_id);
  ASSERT_TRUE(card.has_value()) << card.error();
  EXPECT_EQ(card->front, "<p>Q</p>");
  EXPECT_EQ(card->back, "<p>A</p>");
  EXPECT_EQ(card->card_type, "cloze");
  EXPECT_EQ(tag_names(added.card_id), (std::vector<std::string>{"Blood", "Heart"}));

  // An update replaces the texts and makes the tags exactly the new list,
  // reusing the user's existing tag.
  const CardSave edit{
      "local", added.card_id, deck_id, {"<p>Q2</p>", "<p>A2</p>", "cloze"}, {"Heart", "Valve"}, {"Heart", "Blood"}};
  // The card goes from Blood and Heart to Heart and Valve: Blood is unlinked, Valve is added and
  // Heart stays.
  const CardSaveOutcome edited = store.save_card(edit);
  ASSERT_FALSE(edited.error) << *edited.error;
  EXPECT_EQ(edited.card_id, added.card_id);
  EXPECT_EQ(store.load_card(added.card_id)->front, "<p>Q2</p>");
  EXPECT_EQ(tag_names(added.card_id), (std::vector<std::string>{"Heart", "Valve"}));
  const auto setup = store.load_setup("local");
  ASSERT_TRUE(setup.has_value());
  // Heart was sent in both saves, so a count of one shows that the second save did not make
  // another tag of that name.
  EXPECT_EQ(std::count(setup->tag_names.begin(), setup->tag_names.end(), "Heart"), 1);
  ASSERT_EQ(setup->note_types.size(), 3u);  // the user's own and the two built-ins
  EXPECT_EQ(setup->note_types[0].fields, (std::vector<std::string>{"Front", "Back"}));
  EXPECT_TRUE(setup->failures.empty());

  // The store folds the case of tag names: typing "heart" for "Heart" keeps
  // the tag rather than unlinking it.
  const CardSave recased{
      "local", added.card_id, deck_id, {"<p>Q2</p>", "<p>A2</p>", "cloze"}, {"heart", "Valve"}, {"Heart", "Valve"}};
  // Comparing "heart" with the old "Heart" letter by letter would see one tag added and one
  // removed, and the removal would unlink the tag the user still wants.
  ASSERT_FALSE(store.save_card(recased).error);
  EXPECT_EQ(tag_names(added.card_id), (std::vector<std::string>{"Heart", "Valve"}));
}

// A fresh database has no note type until something is imported; the
// editor's first card is tagged all the same, and the sheet's setup offers
// the built-in types with their kinds, made once.
TEST_F(StoreFixture, TheFirstCardOfAFreshDatabaseKeepsItsTags) {
  const CardSaveOutcome added = store.save_card({"local", "", deck_id, {"F", "B", "basic"}, {"Heart"}, {}});
  ASSERT_FALSE(added.card_id.empty());
  EXPECT_FALSE(added.error) << *added.error;
  EXPECT_EQ(tag_names(added.card_id), (std::vector<std::string>{"Heart"}));

  // The second round finds the types made by the first and must not add another pair.
  for (int i = 0; i < 2; ++i) {
    const auto setup = store.load_setup("local");
    ASSERT_TRUE(setup.has_value());
    ASSERT_EQ(setup->note_types.size(), 2u);
    EXPECT_EQ(setup->note_types[0].name, "Travik Basic");
    EXPECT_FALSE(setup->note_types[0].is_cloze);
    EXPECT_EQ(setup->note_types[1].name, "Travik Cloze");
    EXPECT_TRUE(setup->note_types[1].is_cloze);
    EXPECT_EQ(setup->note_types[1].fields, (std::vector<std::string>{"Text", "Back Extra"}));
  }
}

// Lists that cannot be read leave the sheet without them; the setup says
// which operation failed, so the sheet can log it.
TEST_F(StoreFixture, SetupReadsThatFailAreListedByOperation) {
  // With the tables renamed, each query on them fails with SQLite's "no such table", while the
  // rest of the database still works.
  exec("ALTER TABLE note_types RENAME TO note_types_gone");
  exec("ALTER TABLE tags RENAME TO tags_gone");
  const auto setup = store.load_setup("local");
  // The setup as a whole still succeeds; what could not be read is left empty and reported in the
  // failures.
  ASSERT_TRUE(setup.has_value()) << setup.error();
  EXPECT_TRUE(setup->note_types.empty());
  EXPECT_TRUE(setup->tag_names.empty());
  const std::vector<std::string> operations{
      "ensure_builtin_note_types failed: ", "get_note_types failed: ", "get_tags failed: "};
  // Checked with ASSERT because the loop below indexes failures by the same positions.
  ASSERT_EQ(setup->failures.size(), operations.size());
  for (std::size_t i = 0; i < operations.size(); ++i) {
    // rfind from position 0 finds the text only at the very start, so this is a test for a prefix.
    EXPECT_EQ(setup->failures[i].rfind(operations[i], 0), 0u) << setup->failures[i];
    EXPECT_NE(setup->failures[i].find("no such table"), std::string::npos) << setup->failures[i];
  }
}

TEST_F(StoreFixture, FailuresStoreNothing) {
  // A card id that is not empty asks for an update. When no such card exists the save fails and
  // does not insert one under that id.
  const CardSaveOutcome missing = store.save_card({"local", "no-such-card", deck_id, {"F", "B", "basic"}, {}, {}});
  EXPECT_TRUE(missing.card_id.empty());
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 0);

  // The function returns a null pointer, as it would when no database is open; the store has to
  // answer with an error.
  FacadeCardEditorStore closed([] { return std::shared_ptr<facade::TravikDatabase>(); }, no_route);
  const CardSaveOutcome no_database = closed.save_card({"local", "", deck_id, {"F", "B", "basic"}, {}, {}});
  EXPECT_EQ(no_database.error, std::optional<std::string>(kNoDatabaseMessage));
}

TEST_F(StoreFixture, MediaIsWrittenWholeUnderAFreshName) {
  const std::vector<unsigned char> bytes{0x89, 'P', 'N', 'G'};
  const auto src = store.store_media(bytes, "png");
  ASSERT_TRUE(src.has_value()) << src.error();
  ASSERT_EQ(src->rfind("/media/", 0), 0u);
  // The length is 7 for "/media/", 36 for the generated name and 4 for ".png", so 47 in all.
  EXPECT_EQ(src->size(), std::string("/media/").size() + 36 + 4);
  // Dropping the first 7 characters, "/media/", leaves the file's name inside the media folder.
  QFile file(QString::fromStdString(db_->media_dir() + "/" + src->substr(7)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("\x89PNG", 4));
}

// Auto-detect through the facade to a local model server (a stand-in on
// 127.0.0.1): the answer comes back as the core's region JSON.
TEST_F(StoreFixture, RegionProposalsComeFromTheLocalModelServer) {
  travik::testing::LlmTestServer server;
  const QString settings_file = QString::fromStdString(dir_.file("settings.ini"));
  // Both lambdas capture by reference, so the settings path and the server are declared before
  // this store and outlive it.
  FacadeCardEditorStore ai_store(
      [this] { return db_; },
      [&] { return app::ai_config::local_config(settings_file, QString::fromStdString(server.base_url()), "llava"); });
  // The reply is queued before the call, which returns only with the answer. The word "Boxes:"
  // before the list checks that the JSON is found inside surrounding prose.
  server.enqueue(travik::testing::ScriptedReply::json(
      200, travik::testing::ollama_reply(R"(Boxes: [{"x":10,"y":20,"width":30,"height":40,"label":"Aorta"}])", "llava",
                                         "stop")));
  const auto regions = ai_store.propose_occlusion_regions("aW1n", 400, 300);
  ASSERT_TRUE(regions.has_value()) << regions.error().text;
  // The whole numbers sent by the model come back as floating point, 10 as 10.0, so text
  // comparisons must expect that form.
  EXPECT_EQ(*regions, R"([{"x":10.0,"y":20.0,"width":30.0,"height":40.0,"label":"Aorta"}])");
  const auto request = server.last_request();
  EXPECT_EQ(request.target, "/api/chat");
  EXPECT_EQ(nlohmann::json::parse(request.body)["model"], "llava");

  server.enqueue(travik::testing::ScriptedReply::json(500, R"({"error":"model not found"})"));
  const auto failed = ai_store.propose_occlusion_regions("aW1n", 400, 300);
  ASSERT_FALSE(failed.has_value());
  // The flag tells a failed AI call from an absent database, so the editor can show a different
  // message for each.
  EXPECT_FALSE(failed.error().no_database);
  EXPECT_NE(failed.error().text.find("model not found"), std::string::npos) << failed.error().text;

  FacadeCardEditorStore closed([] { return std::shared_ptr<facade::TravikDatabase>(); }, no_route);
  const auto no_database = closed.propose_occlusion_regions("aW1n", 400, 300);
  ASSERT_FALSE(no_database.has_value());
  EXPECT_TRUE(no_database.error().no_database);
}

}  // namespace
}  // namespace travik::features::card_editor
