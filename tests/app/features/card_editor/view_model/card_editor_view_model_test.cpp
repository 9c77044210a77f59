/*
 * Drives the card editor's view model through loading, typing, saving, dictionary look-ups and
 * pasted pictures, with in-memory fakes for the store, the settings and the dictionary. A test
 * fills the fake store first, then has the fixture build and load a model, acts on it, and waits
 * until the background work is done. Only then does it read what the store recorded and what the
 * model signalled. The fakes outlive a single model, so a later model or a second save in the same
 * test sees what the earlier one left behind.
 */
#include "app/features/card_editor/card_editor_view_model.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "fake_card_editor_store.h"
#include "app/shell/frame/work_pools.h"
#include "app/shell/travik_logger.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::card_editor {
namespace {

using test::FakeCardEditorStore;

// Both values are public, so a test can read the stored pins or change the service address
// halfway. Pins written by one model are there for the next model built on the same object.
class MemorySettings : public EditorSettings {
 public:
  QString pin_map_json() const override { return pins; }
  void set_pin_map_json(const QString& json) override { pins = json; }
  QString dictionary_base_url() const override { return base; }
  QString pins;
  QString base = "https://dict.test";
};

// Answers nothing by itself: the test calls pending when it wants the reply to arrive, so it can
// look at the model while the look-up is still open. Only the callback of the latest fetch is
// kept.
class FakeDictionary : public DictionaryClient {
 public:
  void fetch(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) override {
    urls.push_back(url);
    pending = std::move(done);
  }
  std::vector<QUrl> urls;
  std::function<void(std::optional<QByteArray>)> pending;
};

const std::string kCss = "h1{color:red}";
// The form a card front has in the store: the style block between its markers, then the content.
// The content "<h1>Q</h1>" is 10 characters long, which the editing test relies on when it cuts it
// off.
const std::string kStoredFront =
    "<!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\nh1{color:red}\n</style>\n<!--TRAVIK-CSS-END-->\n<h1>Q</h1>";

struct EditorFixture : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    store->setup.note_types = {{"nt-basic", "Basic", {"Front", "Back"}, false},
                               {"nt-cloze", "Cloze", {"Text", "Extra"}, true}};
    store->setup.tag_names = {"Biology", "Microbiology", "Chemistry"};
  }
  // Jobs on the pool may still use the store and the other members, which are destroyed right
  // after this, so the pool has to be idle first.
  void TearDown() override { pool.waitForDone(); }

  // The ids must be set before load, which reads them. A card id left empty means a new card. A
  // time-out is recorded as a failure but the model is still returned, so a test that needs a
  // loaded card checks that itself.
  std::unique_ptr<CardEditorViewModel> make(const QString& card_id = {}) {
    auto model = std::make_unique<CardEditorViewModel>(store, &settings, &dictionary, &events, "user-7", &pool);
    model->set_deck_id("deck-1");
    model->set_card_id(card_id);
    model->load();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->busy(); }, 5000));
    return model;
  }
  // False when the model is still working after five seconds. Tests assert on it, because reading
  // the store's records while a save is running would race with the worker.
  bool settled(CardEditorViewModel& model) {
    return QTest::qWaitFor([&] { return !model.busy() && !model.is_saving(); }, 5000);
  }

  travik::app::WaitingPool pool;
  std::shared_ptr<FakeCardEditorStore> store = std::make_shared<FakeCardEditorStore>();
  MemorySettings settings;
  FakeDictionary dictionary;
  app::NotificationCenter events;
};

TEST_F(EditorFixture, NewCardStoresEveryFieldTagsAndCssForTheCurrentUser) {
  auto model = make();
  EXPECT_EQ(store->setup_users, std::vector<std::string>{"user-7"});
  EXPECT_EQ(model->selected_note_type_id(), "nt-basic");
  EXPECT_EQ(model->current_fields(), (QStringList{"Front", "Back"}));
  // Nothing has been typed yet, and an empty card cannot be saved.
  EXPECT_FALSE(model->can_save());

  model->setFieldValue("Front", "<p>Q</p>");
  model->setFieldValue("Back", "<p>A</p>");
  model->set_card_css(QString::fromStdString(kCss));
  EXPECT_TRUE(model->addTag("  Biology "));
  // The first call stored the trimmed name, so this one is a duplicate and is refused.
  EXPECT_FALSE(model->addTag("Biology"));
  QSignalSpy saved(model.get(), &CardEditorViewModel::saved);
  QSignalSpy posted(&events, &app::NotificationCenter::posted);
  model->save();
  ASSERT_TRUE(settled(*model));

  ASSERT_EQ(store->saves.size(), 1u);
  const CardSave& save = store->saves[0];
  EXPECT_EQ(save.user_id, "user-7");
  EXPECT_EQ(save.deck_id, "deck-1");
  // An empty id asks the store for a new card; the id it hands back is the one signalled below.
  EXPECT_EQ(save.card_id, "");
  // The style block goes in front of the front text only; the back is stored as typed.
  EXPECT_EQ(save.texts, (::travik::card_editor::CardTexts{
                            "<!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\nh1{color:red}\n</style>\n"
                            "<!--TRAVIK-CSS-END-->\n<p>Q</p>",
                            "<p>A</p>", "basic"}));
  EXPECT_EQ(save.tags, std::vector<std::string>{"Biology"});
  ASSERT_EQ(saved.count(), 1);
  EXPECT_EQ(saved[0][0].toString(), "new-card");
  // The second argument tells whether the sheet stays open for another card. Without pins it does
  // not.
  EXPECT_FALSE(saved[0][1].toBool());
  // The notification may come after the save has settled, so it is waited for and not just
  // counted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count() == 1; }, 2000));
  EXPECT_EQ(posted[0][0].toString(), "travik.cardMutated");
}

// The sheet opens without the lists it could not read; the log says which
// read failed and why, as an error of the load.
TEST_F(EditorFixture, FailedSetupReadsAreLoggedAndTheSheetStillOpens) {
  struct Case {
    const char* name;
    std::vector<std::string> failures;  // as the store lists them
    std::string setup_error;            // the whole setup failed
    QStringList logged;
  };
  const Case cases[] = {
      {"no tags", {"get_tags failed: Database error: locked"}, "", {"get_tags failed: Database error: locked"}},
      {"neither list",
       {"get_note_types failed: Database error: locked", "get_tags failed: Database error: locked"},
       "",
       {"get_note_types failed: Database error: locked", "get_tags failed: Database error: locked"}},
      {"no database", {}, "Database not initialized", {"load_setup failed: Database not initialized"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is shared by all cases, so both failure settings are overwritten each time;
    // otherwise one case would leak into the next.
    store->setup.failures = c.failures;
    store->setup_error = c.setup_error;
    // Built by hand because the logger has to be in place before load, and the fixture's helper
    // loads at once.
    auto model = std::make_unique<CardEditorViewModel>(store, &settings, &dictionary, &events, "user-7", &pool);
    app::TravikLogger logger{app::AppClock::system()};
    model->set_logger(&logger);
    model->set_deck_id("deck-1");
    model->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->loaded(); }, 5000));
    // A list that could not be read goes to the log only; the user sees no error.
    EXPECT_EQ(model->error(), "");
    QStringList logged;
    for (const app::LogEntry& entry : logger.entries()) {
      EXPECT_EQ(entry.level, app::LogLevel::error);
      EXPECT_EQ(entry.context, "CardEditorViewModel::load");
      logged << entry.message;
    }
    EXPECT_EQ(logged, c.logged);
  }
}

TEST_F(EditorFixture, FailedSaveKeepsEverythingAndReportsNothingSaved) {
  // An outcome is the card id followed by the error. No id with an error means that nothing was
  // stored. The list holds one outcome, so the second save below succeeds.
  store->outcomes = {{"", "Database is locked"}};
  auto model = make();
  model->setFieldValue("Front", "Q");
  model->addTag("Chemistry");
  QSignalSpy saved(model.get(), &CardEditorViewModel::saved);
  QSignalSpy posted(&events, &app::NotificationCenter::posted);
  model->save();
  ASSERT_TRUE(settled(*model));

  EXPECT_EQ(saved.count(), 0);
  EXPECT_EQ(model->error(), "Database is locked");
  EXPECT_FALSE(model->is_saving());
  EXPECT_EQ(model->field_values().value("Front").toString(), "Q");
  EXPECT_EQ(model->tags(), QStringList{"Chemistry"});
  EXPECT_TRUE(model->can_save());
  // A notification may arrive late, so a count taken at once would prove nothing. The pause gives
  // a wrong one time to show up.
  QTest::qWait(50);
  EXPECT_EQ(posted.count(), 0);

  // Trying again stores it.
  model->save();
  ASSERT_TRUE(settled(*model));
  EXPECT_EQ(saved.count(), 1);
  EXPECT_EQ(model->error(), "");
}

TEST_F(EditorFixture, CardStoredWithoutItsTagsStaysOpenAndRetriesAsAnUpdate) {
  // An id together with an error: the card row was written but its tags failed. The model has to
  // remember this id, or the retry would insert the card a second time.
  store->outcomes = {{"card-9", "Tag error"}};
  auto model = make();
  model->setFieldValue("Front", "Q");
  model->addTag("Chemistry");
  QSignalSpy saved(model.get(), &CardEditorViewModel::saved);
  model->save();
  ASSERT_TRUE(settled(*model));
  EXPECT_EQ(saved.count(), 0);
  EXPECT_EQ(model->error(), "The card was saved, but its tags were not: Tag error");

  model->save();
  ASSERT_TRUE(settled(*model));
  ASSERT_EQ(store->saves.size(), 2u);
  EXPECT_EQ(store->saves[1].card_id, "card-9") << "no second card";
  ASSERT_EQ(saved.count(), 1);
  EXPECT_EQ(saved[0][0].toString(), "card-9");
}

// The stored back survives although the first note type has one field: an
// edited card opens as it is stored, never in a guessed note type.
TEST_F(EditorFixture, EditingKeepsTheStoredBackCssTypeAndTags) {
  store->setup.note_types = {{"nt-one", "Front only", {"Front"}}};
  store->card = StoredCard{"card-1", kStoredFront, "<p>kept back</p>", "cloze", {"Biology", "Chemistry"}};
  auto model = make("card-1");
  EXPECT_TRUE(model->loaded());
  // An edited card has no note type fields; its text is reached through front and back instead.
  EXPECT_TRUE(model->current_fields().isEmpty());
  EXPECT_EQ(model->front(), "<h1>Q</h1>");
  EXPECT_EQ(model->back(), "<p>kept back</p>");
  EXPECT_EQ(model->card_css(), QString::fromStdString(kCss));
  EXPECT_TRUE(model->card_css_expanded());
  EXPECT_EQ(model->tags(), (QStringList{"Biology", "Chemistry"}));
  EXPECT_EQ(model->save_button_title(), "Save Changes");
  // The call is ignored for a stored card: its type stays what the store gave.
  model->set_card_type("basic");
  EXPECT_EQ(model->card_type(), "cloze");

  model->set_front("<h1>Q2</h1>");
  model->removeTag("Biology");
  model->save();
  ASSERT_TRUE(settled(*model));
  ASSERT_EQ(store->saves.size(), 1u);
  const CardSave& save = store->saves[0];
  EXPECT_EQ(save.card_id, "card-1");
  // The style block is put back unchanged around the edited content: the stored text without its
  // last 10 characters, then the new heading.
  EXPECT_EQ(save.texts.front, kStoredFront.substr(0, kStoredFront.size() - 10) + "<h1>Q2</h1>");
  EXPECT_EQ(save.texts.back, "<p>kept back</p>");
  EXPECT_EQ(save.tags, std::vector<std::string>{"Chemistry"});
  // The tags as they were read go along with the new list, so the removal of "Biology" can be told
  // from the difference between the two.
  EXPECT_EQ(save.stored_tags, (std::vector<std::string>{"Biology", "Chemistry"}));
}

// An imported card is Markdown with a picture line; the editor holds HTML.
// Edited and saved, the card must still show its picture, so the picture is
// stored as an <img> and no Markdown is left for the card page to print.
TEST_F(EditorFixture, EditedImportedCardKeepsItsPicture) {
  store->card = StoredCard{
      "imp-1", "Heart\n![image](/media/heart.png)", "Pumps blood\n\n---\n**Notes**\nFour chambers", "basic", {}};
  auto model = make("imp-1");
  ASSERT_TRUE(model->loaded());
  EXPECT_EQ(model->front(), R"(<p>Heart<br><img src="/media/heart.png" alt="image"></p>)");
  EXPECT_EQ(model->back(), "<p>Pumps blood</p><hr><p><strong>Notes</strong><br>Four chambers</p>");
  // Turning Markdown into HTML while loading does not count as an edit, so closing the untouched
  // sheet has nothing to ask about.
  EXPECT_FALSE(model->hasUnsavedChanges());

  model->set_front(R"(<p>Heart muscle<br><img src="/media/heart.png" alt="image"></p>)");
  model->save();
  ASSERT_TRUE(settled(*model));
  ASSERT_EQ(store->saves.size(), 1u);
  EXPECT_EQ(store->saves[0].texts.front, R"(<p>Heart muscle<br><img src="/media/heart.png" alt="image"></p>)");
  EXPECT_EQ(store->saves[0].texts.front.find("!["), std::string::npos);
}

TEST_F(EditorFixture, UnreadableCardCannotBeSavedOverAndOcclusionCardsAreNotEditedHere) {
  auto missing = make("gone");
  EXPECT_FALSE(missing->loaded());
  EXPECT_EQ(missing->error(), "Card not found: gone");
  // Typing does not make the card saveable: its stored content was never read, and a save would
  // replace it unseen.
  missing->set_front("typed");
  EXPECT_FALSE(missing->can_save());

  store->card = StoredCard{"occ", R"({"activeRegion":0})", R"({"activeRegion":0})", "image_occlusion", {}};
  auto occlusion = make("occ");
  EXPECT_TRUE(occlusion->is_occlusion_card());
  // The JSON of an occlusion card is passed through as it is, without the Markdown conversion or
  // any markup around it.
  EXPECT_EQ(occlusion->front(), R"({"activeRegion":0})");
  EXPECT_FALSE(occlusion->can_save());
  // Called although can_save is false, to show that save makes the check itself and does not rely
  // on a disabled button.
  occlusion->save();
  EXPECT_TRUE(store->saves.empty());
}

TEST_F(EditorFixture, RapidAddKeepsPinnedFieldsAndTagsAndStoresThePins) {
  auto model = make();
  model->togglePin("Front");
  // The tags are pinned under the key "tags", in the same map as the fields. The map is grouped by
  // note type id, so pins set for one type do not apply to another.
  model->togglePin("tags");
  EXPECT_EQ(settings.pins, R"({"nt-basic":{"Front":true,"tags":true}})");
  EXPECT_EQ(model->save_button_title(), "Add & Continue");
  model->setFieldValue("Front", "Chapter 1");
  model->setFieldValue("Back", "answer");
  model->addTag("Biology");
  QSignalSpy saved(model.get(), &CardEditorViewModel::saved);
  model->save();
  ASSERT_TRUE(settled(*model));
  ASSERT_EQ(saved.count(), 1);
  EXPECT_TRUE(saved[0][1].toBool()) << "stays open";
  // The unpinned field is removed from the map, not left there with an empty text.
  EXPECT_EQ(model->field_values(), (QVariantMap{{"Front", "Chapter 1"}}));
  EXPECT_EQ(model->tags(), QStringList{"Biology"});

  // Unpinning the tags: the next add empties them.
  model->togglePin("tags");
  // "Front" still holds "Chapter 1" from its pin, so only the back has to be typed for the second
  // card.
  model->setFieldValue("Back", "second");
  model->save();
  ASSERT_TRUE(settled(*model));
  EXPECT_TRUE(model->tags().isEmpty());
  EXPECT_EQ(store->saves[1].card_id, "") << "each rapid add is a new card";
  // Pins are read back by the next sheet.
  auto next = make();
  EXPECT_TRUE(next->isPinned("Front"));
  EXPECT_FALSE(next->isPinned("tags"));
}

TEST_F(EditorFixture, SecondSaveWhileSavingIsIgnored) {
  std::promise<void> release;
  // Holds the store's save on the worker until the promise is set, so the model can be examined in
  // the middle of saving. The promise must be set before waiting for the model to settle, or that
  // wait would run out.
  store->gate = release.get_future().share();
  auto model = make();
  model->setFieldValue("Front", "Q");
  model->save();
  // The flag is already up when save returns, without waiting for the worker. That is what makes
  // the second call below a no-op.
  EXPECT_TRUE(model->is_saving());
  EXPECT_FALSE(model->can_save());
  model->save();
  release.set_value();
  ASSERT_TRUE(settled(*model));
  EXPECT_EQ(store->saves.size(), 1u);
}

TEST_F(EditorFixture, ClozeNoteTypeMakesClozeCardsAndPreviewsThem) {
  auto model = make();
  model->select_note_type("nt-cloze");
  EXPECT_TRUE(model->is_cloze_type());
  model->setFieldValue("Text", "{{c1::Paris}} on the {{c2::Seine}}");
  const QVariantList preview = model->cloze_preview();
  // One entry for each cloze number. An entry hides its own deletion and shows the others as plain
  // text, so the first reads "[...] on the Seine".
  ASSERT_EQ(preview.size(), 2);
  EXPECT_EQ(preview[0].toMap()["front"].toString(), "[...] on the Seine");
  EXPECT_EQ(preview[1].toMap()["number"].toLongLong(), 2);
  model->save();
  ASSERT_TRUE(settled(*model));
  EXPECT_EQ(store->saves[0].texts.card_type, "cloze");
  // Choosing another note type empties every field.
  model->setFieldValue("Text", "x");
  model->select_note_type("nt-basic");
  EXPECT_TRUE(model->field_values().isEmpty());
}

// The kind comes from the store's record: an imported cloze type of any
// name makes cloze cards, one merely named "Cloze" does not; and a new card
// starts on the first basic type even when a cloze type is listed first.
TEST_F(EditorFixture, TheStoredKindNotTheNameMakesClozeCards) {
  store->setup.note_types = {{"nt-ga", "Cloze GA", {"Text", "Back Extra"}, true},
                             {"nt-named", "Cloze", {"Front", "Back"}, false}};
  auto model = make();
  EXPECT_EQ(model->selected_note_type_id(), "nt-named");
  EXPECT_FALSE(model->is_cloze_type());
  EXPECT_TRUE(model->note_types()[0].toMap()["isCloze"].toBool());

  model->select_note_type("nt-ga");
  EXPECT_TRUE(model->is_cloze_type());
  model->setFieldValue("Text", "The capital of France is {{c1::Paris}}");
  model->save();
  ASSERT_TRUE(settled(*model));
  ASSERT_EQ(store->saves.size(), 1u);
  const std::string text = "The capital of France is {{c1::Paris}}";
  // With nothing in the extra field, the cloze text is stored on both sides, so the card's back is
  // not empty.
  EXPECT_EQ(store->saves[0].texts, (::travik::card_editor::CardTexts{text, text, "cloze"}));
  // A cloze type was chosen here, so there is no change of type to tell the user about.
  EXPECT_EQ(model->save_notice(), "");
}

// A cloze text in a basic type with nothing on the back would be a card
// whose answer is empty: it is stored as a cloze card, and the user is told.
TEST_F(EditorFixture, ClozeTextWithoutABackIsStoredAsAClozeCardWithANotice) {
  auto model = make();
  ASSERT_EQ(model->selected_note_type_id(), "nt-basic");
  model->setFieldValue("Front", "The capital of France is {{c1::Paris}}");
  // Markup without any text in it counts as an empty back.
  model->setFieldValue("Back", "<p></p>");
  QSignalSpy saved(model.get(), &CardEditorViewModel::saved);
  model->save();
  ASSERT_TRUE(settled(*model));
  ASSERT_EQ(saved.count(), 1);
  ASSERT_EQ(store->saves.size(), 1u);
  EXPECT_EQ(store->saves[0].texts.card_type, "cloze");
  EXPECT_EQ(store->saves[0].texts.back, "The capital of France is {{c1::Paris}}");
  EXPECT_EQ(model->save_notice(), "Saved as a cloze card: the text has cloze deletions and no back.");

  // The next card, a plain one, carries no notice.
  model->setFieldValue("Front", "Q");
  model->setFieldValue("Back", "A");
  model->save();
  ASSERT_TRUE(settled(*model));
  EXPECT_EQ(store->saves[1].texts.card_type, "basic");
  EXPECT_EQ(model->save_notice(), "");
}

// An edited card keeps its type, so a basic card given a cloze text and no
// back is refused with the reason rather than stored without an answer.
TEST_F(EditorFixture, EditedBasicCardWithAClozeTextAndNoBackIsRefused) {
  store->card = StoredCard{"card-1", "Q", "A", "basic", {}};
  auto model = make("card-1");
  model->set_front("The capital of France is {{c1::Paris}}");
  model->set_back("");
  model->save();
  // The wait also passes when no save was started, so the empty list of saves is what proves the
  // refusal.
  ASSERT_TRUE(settled(*model));
  EXPECT_TRUE(store->saves.empty());
  EXPECT_EQ(model->error(),
            "This basic card has cloze deletions but no back. Fill in the back, or add the text as a new cloze card.");
  model->set_back("Paris");
  model->save();
  ASSERT_TRUE(settled(*model));
  ASSERT_EQ(store->saves.size(), 1u);
  EXPECT_EQ(store->saves[0].texts.back, "Paris");
}

TEST_F(EditorFixture, DictionaryFillsTheSecondFieldFromAnEncodedWord) {
  auto model = make();
  // The word holds a slash, dots and a space on purpose. The tags are dropped, then "/" becomes
  // %2F and the space %20, so the whole word stays one segment of the path and cannot change which
  // address is asked.
  model->setFieldValue("Front", "<p>a/../b c</p>");
  ASSERT_TRUE(model->can_auto_define());
  model->autoDefine();
  EXPECT_TRUE(model->is_defining());
  ASSERT_EQ(dictionary.urls.size(), 1u);
  EXPECT_EQ(dictionary.urls[0].toString(QUrl::FullyEncoded), "https://dict.test/api/v2/entries/en/a%2F..%2Fb%20c");
  // Runs the callback right here, so the flag is down and the field filled without any waiting.
  // The phonetic text is set in italics and followed by two line breaks.
  dictionary.pending(QByteArray(R"([{"phonetic":"/x/"}])"));
  EXPECT_FALSE(model->is_defining());
  EXPECT_EQ(model->field_values().value("Back").toString(), "<i>/x/</i><br/><br/>");

  // A failed fetch changes nothing.
  model->autoDefine();
  dictionary.pending(std::nullopt);
  EXPECT_FALSE(model->is_defining());
  EXPECT_EQ(model->field_values().value("Back").toString(), "<i>/x/</i><br/><br/>");

  // A plain-http service address is never asked.
  settings.base = "http://dict.test";
  model->autoDefine();
  // Still the two earlier fetches: the refused address added none, and the model does not stay in
  // its defining state.
  EXPECT_EQ(dictionary.urls.size(), 2u);
  EXPECT_FALSE(model->is_defining());
}

TEST_F(EditorFixture, PastedImageIsAnsweredOnlyAfterItIsWritten) {
  auto model = make();
  QSignalSpy stored(model.get(), &CardEditorViewModel::pastedImageStored);
  QSignalSpy refused(model.get(), &CardEditorViewModel::pastedImageRefused);

  // The bytes are PNG but the extension is not an allowed one. This is refused before any
  // background work, so the signal can be counted at once.
  model->storePastedImage("t1", "data:image/png;base64,iVBORw0KGgo=", "svg");
  EXPECT_EQ(refused.count(), 1);
  EXPECT_TRUE(store->media.empty());

  model->storePastedImage("t2", "data:image/png;base64,iVBORw0KGgo=", "png");
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored.count() == 1; }, 5000));
  // The token passed in comes back with the answer, which lets the caller match replies to pastes
  // when several are under way.
  EXPECT_EQ(stored[0][0].toString(), "t2");
  EXPECT_EQ(stored[0][1].toString(), "/media/STORED.png");

  // Here the picture itself is fine and the write fails. The paste must be refused then, or the
  // page would show a link to a file that does not exist.
  store->media_error = "disk full";
  model->storePastedImage("t3", "data:image/png;base64,iVBORw0KGgo=", "png");
  ASSERT_TRUE(QTest::qWaitFor([&] { return refused.count() == 2; }, 5000));
  EXPECT_EQ(refused[1][0].toString(), "t3");
  EXPECT_EQ(stored.count(), 1);
}

// A pasted picture the editor could not draw is refused as too large, with
// the limit, and never written.
TEST_F(EditorFixture, APastedPictureTooLargeToDrawSaysSo) {
  auto model = make();
  QSignalSpy refused(model.get(), &CardEditorViewModel::pastedImageRefused);
  QByteArray png;
  QBuffer out(&png);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // Only the width is over the limit. At one bit per pixel the raw data is 12000 / 8 x 4 = 6000
  // bytes, so it is the measured size and not the amount of data that gets it refused.
  ASSERT_TRUE(QImage(12000, 4, QImage::Format_Mono).save(&out, "PNG"));
  model->storePastedImage("t1", "data:image/png;base64," + QString::fromLatin1(png.toBase64()), "png");
  ASSERT_TRUE(QTest::qWaitFor([&] { return refused.count() == 1; }, 5000));
  EXPECT_EQ(model->error(), "The pasted image is too large (12000 x 4 pixels; at most 8192 x 8192).");
  EXPECT_TRUE(store->media.empty());
}

// One bit per pixel keeps the large picture cheap to make: 16000 x 16000 pixels take 32 MB, where
// four bytes per pixel would take 1 GB.
QByteArray mono_png(int width, int height) {
  QByteArray png;
  QBuffer out(&png);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly));
  EXPECT_TRUE(QImage(width, height, QImage::Format_Mono).save(&out, "PNG"));
  return png;
}

// The web engine reads a pasted picture by decoding it, and Qt decodes
// nothing past its allocation limit: the page gets no bytes for the
// largest pictures. The editor then takes them from the clipboard as they
// are and measures them from their header, so they say "too large" with
// the limit too.
TEST_F(EditorFixture, APictureThePageGotNoBytesForIsMeasuredFromTheClipboard) {
  // Why the page gets nothing: Qt will not decode it.
  ASSERT_TRUE(QImage::fromData(mono_png(16000, 16000)).isNull());
  struct Case {
    // Empty when the clipboard holds no picture, which gives a refusal of its own.
    std::optional<ClipboardPicture> clipboard;
    QString refusal;  // empty: the picture is stored
  };
  const Case cases[] = {
      {ClipboardPicture{mono_png(16000, 16000), "png"},
       "The pasted image is too large (16000 x 16000 pixels; at most 8192 x 8192)."},
      {ClipboardPicture{mono_png(40, 30), "png"}, ""},
      {ClipboardPicture{"GIF89a not a png", "png"}, "The pasted file is not the image it claims to be."},
      {std::nullopt, "The pasted image could not be read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal.toStdString());
    const auto stored_before = store->media.size();
    // The last argument supplies the clipboard picture. The model is not loaded first, so pasting
    // is seen to work without a loaded card. The lambda refers to the case, which outlives the
    // model.
    CardEditorViewModel model(store, &settings, &dictionary, &events, "user-7", &pool, [&] { return c.clipboard; });
    QSignalSpy stored(&model, &CardEditorViewModel::pastedImageStored);
    QSignalSpy refused(&model, &CardEditorViewModel::pastedImageRefused);
    model.storePastedImage("t1", "data:", "png");  // what the page reads from an empty file
    // Exactly one of the two signals is expected, so waiting for their sum serves stored and
    // refused pictures alike. The longer limit leaves room for the largest picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.count() + refused.count() == 1; }, 10000));
    EXPECT_EQ(model.error(), c.refusal);
    // The store keeps its pictures from case to case, so the count is compared with the one taken
    // before the paste: one more when stored, the same when refused.
    EXPECT_EQ(store->media.size(), stored_before + (c.refusal.isEmpty() ? 1 : 0));
  }
}

}  // namespace
}  // namespace travik::features::card_editor
