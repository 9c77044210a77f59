/*
 * Covers what a session plays and shows around the answers: sound effects, background music and
 * momentum tags. Most tests use the fixture's recorders, while two build the session themselves to
 * put the real effects or music service over a recording player. Sounds and music calls are
 * compared as whole ordered lists, so an extra one fails as surely as a lost one.
 */
#include "review_session_fixture.h"

namespace travik::features {
namespace {

using namespace review_session_test;

// The flip comes from revealAnswer and the rating sounds from playRatingSound. The fixture's
// answer() goes through showAnswer and rate, which add neither, so the two answers contribute just
// the closing sound.
TEST_F(ReviewSessionTest, EachMomentOfASessionMakesItsSound) {
  auto& model = loaded(cards(2));
  model.card()->revealAnswer();
  model.card()->revealAnswer();  // already shown: no second flip
  // "again" gives the Incorrect sound and the other three give Correct, hence one and three in the
  // list below.
  for (const char* rating : {"again", "hard", "good", "easy"}) model.feedback()->playRatingSound(rating);
  answer("good");
  answer("good");
  ASSERT_TRUE(model.is_session_complete());
  EXPECT_EQ(sounds.played,
            (std::vector<ReviewSound>{ReviewSound::CardFlip, ReviewSound::Incorrect, ReviewSound::Correct,
                                      ReviewSound::Correct, ReviewSound::Correct, ReviewSound::SessionComplete}));
  // A deck with nothing due goes straight to the summary, with its sound.
  sounds.played.clear();
  loaded({});
  EXPECT_EQ(sounds.played, std::vector<ReviewSound>{ReviewSound::SessionComplete});
}

// The user's sound-effects switch, read as each session plays: off, the
// session is silent; on, revealing the answer flips once.
TEST_F(ReviewSessionTest, TheEffectsSwitchSilencesTheSessionsSounds) {
  struct RecordingEffects final : system::EffectPlayer {
    void play_from_start(system::SoundEffect effect) override { played->push_back(effect); }
    // The recorder is moved into the sounds object, out of the test's reach, so it writes into a
    // list that the test keeps.
    std::vector<system::SoundEffect>* played;
  };
  for (const bool on : {false, true}) {
    std::vector<system::SoundEffect> played;
    auto effects = std::make_unique<RecordingEffects>();
    effects->played = &played;
    // Stored as the text "true" or "false", before the sounds object and the session are built.
    settings.values.insert("travik.audio.sfx.enabled", on ? "true" : "false");
    review::QtReviewSounds own_sounds(std::move(effects), QUrl(), settings);
    core->due = cards(1);
    vm = std::make_unique<ReviewSessionViewModel>(ReviewSessionViewModel::Parts{.core = core,
                                                                                .settings = &settings,
                                                                                .sounds = &own_sounds,
                                                                                .speaker = &speaker,
                                                                                .clock = app::AppClock::system(),
                                                                                .pool = &pool});
    vm->loadSession();
    ASSERT_TRUE(wait_until([&] { return !vm->is_loading(); }));
    vm->card()->revealAnswer();
    vm->card()->revealAnswer();  // already shown
    EXPECT_EQ(played,
              on ? std::vector<system::SoundEffect>{system::SoundEffect::CardFlip} : std::vector<system::SoundEffect>{})
        << (on ? "on" : "off");
    // The session holds a plain pointer to own_sounds, which dies at the end of this pass. Both
    // the session and its pool work must therefore be finished here, since TearDown would come too
    // late.
    vm.reset();
    pool.waitForDone();
  }
}

TEST_F(ReviewSessionTest, TheSessionStartsMutesAndEndsItsMusic) {
  // Declared before the service so that it outlives the player that writes to it.
  std::vector<std::string> all_calls;
  app::BackgroundMusicService music(std::make_unique<system::RecordingMusicPlayer>(&all_calls));
  // Keeps just the four calls that start, hold or end the music, so other recorded calls can't
  // disturb the comparison.
  auto transport = [&] {
    std::vector<std::string> kept;
    for (const auto& call : all_calls) {
      if (call == "play" || call == "pause" || call == "resume" || call == "stop") kept.push_back(call);
    }
    return kept;
  };
  music.set_enabled(true);  // for reviews only
  core->due = cards(2);
  vm = std::make_unique<ReviewSessionViewModel>(ReviewSessionViewModel::Parts{.core = core,
                                                                              .settings = &settings,
                                                                              .sounds = &sounds,
                                                                              .music = &music,
                                                                              .clock = app::AppClock::system(),
                                                                              .pool = &pool});
  QSignalSpy music_changes(vm->feedback(), &ReviewSessionFeedback::musicChanged);
  EXPECT_TRUE(vm->feedback()->music_enabled());
  vm->loadSession();
  ASSERT_TRUE(wait_until([&] { return !vm->is_loading(); }));
  EXPECT_EQ(transport(), std::vector<std::string>{"play"});  // once the cards are in
  // Drops the signals sent while loading, so that the count of one below belongs to the mute
  // alone.
  music_changes.clear();
  vm->feedback()->toggleMusicMute();
  EXPECT_TRUE(vm->feedback()->music_muted());
  EXPECT_EQ(music_changes.count(), 1);
  answer("good");
  vm->feedback()->toggleMusicMute();
  EXPECT_FALSE(vm->feedback()->music_muted());
  answer("good");
  ASSERT_TRUE(vm->is_session_complete());
  // Completing the session does not stop the music at once. The fourth call arrives after the
  // fade, so the list is compared only when it is there.
  ASSERT_TRUE(wait_until([&] { return transport().size() == 4; }));  // stopped once faded out
  EXPECT_EQ(transport(), (std::vector<std::string>{"play", "pause", "resume", "stop"}));
  vm.reset();  // before the music it follows
}

TEST_F(ReviewSessionTest, MomentumTagsOfATwentyCardSession) {
  auto& model = loaded(cards(20));
  std::map<int, QString> tags;
  for (int i = 1; i <= 20; ++i) {
    // The pulse is read before the answer because a tag is taken only when the pulse changes. Text
    // left over from an earlier card is then not recorded again.
    const int pulse = model.feedback()->combo_pulse();
    answer(i == 3 ? "again" : "good");
    if (model.feedback()->combo_pulse() != pulse) tags[i] = model.feedback()->momentum_tag_text();
  }
  // The marks count answered cards and not the run: "5 CARDS" still comes at card 5 although the
  // miss at card 3 leaves a run of two. At card 11, 20 - 11 = 9 cards remain.
  const std::map<int, QString> expected{
      {5, "5 CARDS"}, {10, "10 CARDS"}, {11, QString::fromUtf8("HALFWAY \u00b7 9 TO GO")}};
  EXPECT_EQ(tags, expected);
  EXPECT_EQ(model.summary()->best_run(), 17);  // ratings 4 to 20
}

TEST_F(ReviewSessionTest, AQuietSessionCountsButCelebratesNothing) {
  // Stored before loading, so the session is quiet from its first card.
  settings.values.insert("deepFocusDefault", "true");
  auto& model = loaded(cards(12));
  EXPECT_TRUE(model.feedback()->quiet_session());
  EXPECT_EQ(model.feedback()->reaction_pulse(), 0);  // no wave either
  // Six answers go past the fifth, where the twenty-card session shows its first tag, so the
  // missing pulse is due to the quiet setting. The combo itself still counts.
  for (int i = 0; i < 6; ++i) answer("good");
  EXPECT_EQ(model.feedback()->combo(), 6);
  EXPECT_EQ(model.feedback()->combo_pulse(), 0);
  EXPECT_TRUE(model.feedback()->momentum_tag_text().isEmpty());
}

}  // namespace
}  // namespace travik::features
