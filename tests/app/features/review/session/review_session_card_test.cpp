/*
 * Drives the shown card as the screen does: revealing, flagging, suspending, editing, tapping and
 * reading aloud. Each test loads a session over the fixture's fake core, acts through the model,
 * then checks both the card's state and what the fakes recorded. Flags and edits show on the card
 * at once, while the core's reply arrives later, so those checks wait for the refusal or the write
 * before they look at the final state.
 */
#include "review_session_fixture.h"

namespace travik::features {
namespace {

using namespace review_session_test;

// A card's intervals are asked for when the card appears, once, so that the
// reveal shows them without waiting for the core; they stay hidden until then.
TEST_F(ReviewSessionTest, IntervalsAreReadyWhenTheAnswerIsRevealed) {
  auto& model = loaded(cards(2));
  // Copies the list while holding the core's mutex, so the test does not read it while another
  // thread adds to it.
  const auto previewed = [&] {
    std::lock_guard lock(core->mutex);
    return core->previewed;
  };
  for (const std::string id : {"c1", "c2"}) {
    // The request alone is not enough. The pool must finish and the events must run so that the
    // intervals have arrived before the check below. Only then does an empty preview show that
    // they are held back until the reveal, and not merely late.
    ASSERT_TRUE(wait_until([&] { return !previewed().empty() && previewed().back() == id; })) << id;
    pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.card()->interval_preview().isEmpty()) << id;
    QSignalSpy published(model.card(), &ReviewSessionCard::previewChanged);
    model.card()->showAnswer();
    EXPECT_EQ(published.count(), 1) << id;  // at once, not after another round to the core
    EXPECT_EQ(model.card()->interval_preview().value("good").toString(), "1d") << id;
    // Revealing again must not ask the core again: the list at the end still has one entry for
    // each card.
    model.card()->showAnswer();
    model.rate("good");
    ASSERT_TRUE(wait_until([&] { return !model.is_submitting(); }));
  }
  // Loading asks for c1 and rating it asks for c2. Rating c2 ends the session, so no third request
  // follows.
  EXPECT_EQ(previewed(), (std::vector<std::string>{"c1", "c2"}));
}

// With action_error set, the fake core refuses each action. A flag or an edit shows at once and
// must be taken back when the refusal comes, and the error names the action that failed.
TEST_F(ReviewSessionTest, RefusedCardActionsLeaveTheCardAsItWasAndSayWhy) {
  auto& model = loaded(cards(2));
  core->action_error = "database is locked";

  model.card()->flagCurrentCard(3);
  EXPECT_EQ(model.card()->current_card().value("flag").toInt(), 3);  // shown at once
  ASSERT_TRUE(wait_until([&] { return !model.error().isEmpty(); }));
  EXPECT_EQ(model.error().toStdString(), "Couldn't flag card: database is locked");
  EXPECT_EQ(model.card()->current_card().value("flag").toInt(), 0);

  model.card()->suspendCurrentCard();
  // The flag's error text is still there, so waiting for a text that isn't empty would succeed at
  // once. The wait looks for the new message.
  ASSERT_TRUE(wait_until([&] { return model.error().startsWith("Couldn't suspend"); }));
  EXPECT_EQ(model.error().toStdString(), "Couldn't suspend card: database is locked");
  EXPECT_EQ(model.card()->card_count(), 2);

  model.card()->applyCardEdit("c1", "new front", "new back");
  EXPECT_EQ(model.card()->current_card().value("front").toString(), "new front");
  // The error is already filled by the earlier refusals, so the wait watches the unsaved edit
  // instead. The card returns to its stored front, while the rejected text is kept so that the
  // user's typing is not lost.
  ASSERT_TRUE(wait_until([&] { return !model.card()->unsaved_edit().isEmpty(); }));
  EXPECT_EQ(model.error().toStdString(), "Couldn't save card edit: database is locked");
  EXPECT_EQ(model.card()->current_card().value("front").toString(), "<b>front of c1</b>");
  EXPECT_EQ(model.card()->unsaved_edit().value("front").toString(), "new front");

  core->action_error.clear();
  model.card()->applyCardEdit("c1", "new front", "new back");
  // The kept edit is dropped as soon as the retry starts, before the write is known to have
  // reached the core.
  EXPECT_TRUE(model.card()->unsaved_edit().isEmpty());
  ASSERT_TRUE(wait_until([&] { return core->edits.contains("c1"); }));
}

TEST_F(ReviewSessionTest, ACardSavedByTheEditorShowsWhatIsStored) {
  auto& model = loaded(cards(2));
  // Changing the core's copy leaves the session's own card as it was, so the new front can appear
  // only by reading the card again.
  core->due[0].front_content = "edited front";  // what the editor stored
  model.card()->reloadCard("c1");
  ASSERT_TRUE(wait_until([&] { return model.card()->current_card().value("front").toString() == "edited front"; }));
  EXPECT_EQ(model.card()->current_card().value("back").toString(), "back of c1");
}

TEST_F(ReviewSessionTest, AFlagRefusedAfterMovingOnIsRestoredOnTheSameCard) {
  auto& model = loaded(cards(3));
  core->action_error = "locked";
  std::promise<void> release;
  // The future is shared because both flag writes wait on it. Both stay open while the session
  // moves from c1 to c2, so each refusal must find its card by identity and not by what is on
  // screen.
  core->flag_gate = release.get_future().share();
  model.card()->flagCurrentCard(2);
  answer("good");  // the flag write is still waiting: the next card is shown
  model.card()->flagCurrentCard(4);
  release.set_value();
  // Both refusals come back, in either order: each card gets its flag back.
  ASSERT_TRUE(wait_until([&] {
    return !model.error().isEmpty() && model.card()->cards()[0].flag == 0 && model.card()->cards()[1].flag == 0;
  }));
  // Undoing the flag on c1 must not bring the session back to it.
  EXPECT_EQ(model.card()->current_card().value("id").toString(), "c2");
}

TEST_F(ReviewSessionTest, ADoubleClickRevealsAndASingleOneOnlyWhenChosen) {
  struct Case {
    std::optional<QByteArray> setting;
    int taps;
    bool reveals;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 1, false}, {std::nullopt, 2, true}, {"false", 1, false}, {"true", 1, true}, {"true", 2, true},
  };
  for (const Case& c : cases) {
    // The store is shared by all the rows, so the key is removed first. Otherwise a row without a
    // setting would see the value of the row before it. An absent setting must act like "false".
    settings.values.remove("travik_tap_to_reveal_enabled");
    if (c.setting) settings.values.insert("travik_tap_to_reveal_enabled", *c.setting);
    auto& model = loaded(cards(1));
    sounds.played.clear();
    model.card()->cardTapped(c.taps);
    EXPECT_EQ(model.card()->is_answer_shown(), c.reveals)
        << (c.setting ? c.setting->toStdString() : "absent") << c.taps;
    model.card()->cardTapped(2);  // once shown, clicks change nothing
    // There is one flip whichever tap reveals. With "false" and one tap, the first call does
    // nothing and the double click flips. With "true" and one tap, the first call flips and the
    // double click is ignored.
    EXPECT_EQ(sounds.played, std::vector<ReviewSound>{ReviewSound::CardFlip});
  }
}

TEST_F(ReviewSessionTest, SpeechReadsTheRightSideWithoutMarkupAndNeverAnOcclusion) {
  auto cloze = card("z", facade::FfiCardType::Cloze);
  // The markup inside the deletion and the hint after it must both be missing from what is said.
  cloze.front_content = "The capital is {{c1::<i>Paris</i>::city}}.";
  auto occlusion = card("o", facade::FfiCardType::ImageOcclusion);
  auto& model = loaded({cloze, card("b"), occlusion});
  EXPECT_TRUE(model.handleKey(false, "s", false, false));
  EXPECT_TRUE(model.handleKey(false, "s", false, false));  // the second press stops
  EXPECT_FALSE(speaker.speaking);
  model.card()->showAnswer();
  model.card()->speakCurrentCard();
  answer("good");
  model.card()->showAnswer();
  model.card()->speakCurrentCard();
  answer("good");
  EXPECT_TRUE(model.handleKey(false, "s", false, false));  // swallowed, says nothing
  // Six requests leave three readings: the second press stops the first reading, and the occlusion
  // card says nothing, though its key press still counts as handled.
  EXPECT_EQ(speaker.said, (std::vector<QString>{"The capital is blank.", "The capital is Paris.", "back of b"}));
}

// The card menus' speech item reads, then stops what it reads.
TEST_F(ReviewSessionTest, TheSpeechItemStopsAReadingUnderWay) {
  auto& model = loaded({card("b")});
  EXPECT_FALSE(model.card()->isSpeaking());
  model.card()->toggleSpeech();
  EXPECT_TRUE(model.card()->isSpeaking());
  EXPECT_EQ(speaker.said, std::vector<QString>{"front of b"});
  model.card()->toggleSpeech();
  EXPECT_FALSE(model.card()->isSpeaking());
  EXPECT_EQ(speaker.said.size(), 1u);
}

// Where nothing can speak, "s" and the speech item say why instead.
TEST_F(ReviewSessionTest, SpeechWhereNothingCanSpeakSaysWhy) {
  // Set before the session loads, so the speaker refuses from the start.
  speaker.reason = QString::fromUtf8(system::speech_text::no_engine);
  auto& model = loaded({card("b")});
  QSignalSpy unavailable(model.card(), &ReviewSessionCard::speechUnavailable);
  EXPECT_EQ(model.card()->speechUnavailableReason(), speaker.reason);
  EXPECT_TRUE(model.handleKey(false, "s", false, false));
  model.card()->toggleSpeech();
  // One signal for the key and one for the menu item. The key still counts as handled although
  // nothing was read.
  ASSERT_EQ(unavailable.count(), 2);
  EXPECT_EQ(unavailable.at(0).at(0).toString(), speaker.reason);
  EXPECT_TRUE(speaker.said.empty());
  EXPECT_FALSE(model.card()->isSpeaking());
}

// No sound output shows only once a reading starts: the first "s" says why.
TEST_F(ReviewSessionTest, AReadingThatFailsSaysWhyAtTheFirstAttempt) {
  auto& model = loaded({card("b")});
  QSignalSpy unavailable(model.card(), &ReviewSessionCard::speechUnavailable);
  EXPECT_TRUE(model.handleKey(false, "s", false, false));
  ASSERT_EQ(speaker.said.size(), 1u);
  // The reading had begun, so the text is already in said. The failure must travel from the
  // speaker to the card's signal without a second key press.
  speaker.fail(QString::fromUtf8(system::speech_text::no_sound_output));
  ASSERT_EQ(unavailable.count(), 1);
  EXPECT_EQ(unavailable.at(0).at(0).toString(), "Travik can't read cards aloud: no sound output is working.");
  EXPECT_FALSE(model.card()->isSpeaking());
}

}  // namespace
}  // namespace travik::features
