// Whether the editor holds anything that closing it would lose: typed
// fields, CSS or tags that differ from what was loaded or last saved.
#include <gtest/gtest.h>

#include <QTest>
#include <QThreadPool>

#include "app/shell/frame/work_pools.h"
#include "app/features/card_editor/card_editor_view_model.h"
#include "fake_card_editor_store.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::card_editor {
namespace {

using test::FakeCardEditorStore;

// Keeps the pin map in a public string, so a test can preset the pins directly and whatever the
// model writes back lands in the same place.
class PinSettings : public EditorSettings {
 public:
  QString pin_map_json() const override { return pins; }
  void set_pin_map_json(const QString& json) override { pins = json; }
  QString dictionary_base_url() const override { return "https://dict.test"; }
  QString pins;
};

struct UnsavedChanges : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    store->setup.note_types = {{"nt-basic", "Basic", {"Front", "Back"}}};
    store->card = StoredCard{"card-1", "Valve", "<p>Mitral</p>", "basic", {"Biology"}};
  }
  // Runs before the fixture's members are destroyed, so work still on the pool finishes while the
  // store, settings and events exist.
  void TearDown() override { pool.waitForDone(); }

  // An empty card_id gives a new card, "card-1" the stored one. Both ids are set before load(),
  // and the wait runs the event loop for up to 5 seconds until the model reports itself loaded.
  // Settings a test needs must be in place before this call.
  std::unique_ptr<CardEditorViewModel> make(const QString& card_id = {}) {
    auto model = std::make_unique<CardEditorViewModel>(store, &settings, nullptr, &events, "local", &pool);
    model->set_deck_id("deck-1");
    model->set_card_id(card_id);
    model->load();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->loaded(); }, 5000));
    return model;
  }
  // True means that the model went idle within 5 seconds, not that the card was stored: a save
  // refused by the store also returns true. Callers check the error or the unsaved state
  // afterwards.
  bool save(CardEditorViewModel& model) {
    model.save();
    return QTest::qWaitFor([&] { return !model.busy() && !model.is_saving(); }, 5000);
  }

  travik::app::WaitingPool pool;
  std::shared_ptr<FakeCardEditorStore> store = std::make_shared<FakeCardEditorStore>();
  PinSettings settings;
  app::NotificationCenter events;
};

TEST_F(UnsavedChanges, NewCardCountsWhatWasTypedAndNotWhatWasUndone) {
  auto model = make();
  EXPECT_FALSE(model->hasUnsavedChanges());

  struct Edit {
    const char* what;
    std::function<void(CardEditorViewModel&)> make, undo;
  };
  // Each undo returns the model to its clean state before the next edit, so the one model serves
  // all three cases and a failure points to the edit named in its message.
  const std::vector<Edit> edits = {
      {"a field", [](auto& m) { m.setFieldValue("Back", "<p>A</p>"); }, [](auto& m) { m.setFieldValue("Back", ""); }},
      {"the CSS", [](auto& m) { m.set_card_css("p{}"); }, [](auto& m) { m.set_card_css(""); }},
      {"a tag", [](auto& m) { m.addTag("Biology"); }, [](auto& m) { m.removeTag("Biology"); }},
  };
  for (const auto& edit : edits) {
    edit.make(*model);
    EXPECT_TRUE(model->hasUnsavedChanges()) << edit.what;
    edit.undo(*model);
    EXPECT_FALSE(model->hasUnsavedChanges()) << edit.what;
  }
}

TEST_F(UnsavedChanges, EditedCardComparesTextsInCanonicalFormAndIsCleanAfterASave) {
  auto model = make("card-1");
  EXPECT_FALSE(model->hasUnsavedChanges());
  // The rich-text editor's own form of the stored text is no change.
  model->set_front("<p>Valve</p>");
  EXPECT_FALSE(model->hasUnsavedChanges());
  model->set_front("<p>Valve?</p>");
  EXPECT_TRUE(model->hasUnsavedChanges());

  // One outcome is scripted, an error for the first save. The second save sends the same text and
  // is expected to succeed, which shows that a failed save leaves the edit in place to be retried.
  store->outcomes = {{"", "Database is locked"}};
  ASSERT_TRUE(save(*model));
  EXPECT_TRUE(model->hasUnsavedChanges()) << "nothing was stored";
  ASSERT_TRUE(save(*model));
  EXPECT_EQ(model->error(), "");
  EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(UnsavedChanges, RapidAddStartsTheNextCardCleanWithThePinnedFieldKept) {
  // Pins are keyed by note type id and then field name, matching the "nt-basic" type from SetUp.
  settings.pins = R"({"nt-basic":{"Front":true}})";
  auto model = make();
  model->setFieldValue("Front", "<p>Heart</p>");
  model->setFieldValue("Back", "<p>Pump</p>");
  ASSERT_TRUE(save(*model));
  // The pinned text survives the save yet counts as clean, so the next card is compared with its
  // pinned starting content and not with empty fields.
  ASSERT_EQ(model->field_values().value("Front").toString(), "<p>Heart</p>");
  EXPECT_FALSE(model->hasUnsavedChanges());
  model->setFieldValue("Back", "<p>Muscle</p>");
  EXPECT_TRUE(model->hasUnsavedChanges());
}

}  // namespace
}  // namespace travik::features::card_editor
