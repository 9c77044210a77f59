// Background music follows the window and the review sessions: it starts
// only when enabled and allowed by its scope, pauses while the application
// is in the background and resumes only what the background paused; a
// session's mute pauses it for that session only.
#include "app/shell/background_music_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace travik::app {
namespace {

// Runs the music service against a player that only writes down what it is told, so each case
// becomes a list of steps and the exact list of player calls they should cause. The run function
// turns step words into service calls, and the tests compare the recorded calls in full, so an
// extra or missing call fails as well as a wrong one. One table covers window and setting, the
// other adds review sessions, scope and mute. A last test uses the service without a player.
struct RecordingPlayer : MusicPlayer {
  std::vector<std::string>* calls;
  // The service takes ownership of the player, so the record lives outside it. The tests declare
  // the vector before the service, which means it is destroyed after it.
  explicit RecordingPlayer(std::vector<std::string>* calls) : calls(calls) {}
  void play() override { calls->push_back("play"); }
  void pause() override { calls->push_back("pause"); }
  void resume() override { calls->push_back("resume"); }
  void fade_out_and_stop() override { calls->push_back("stop"); }
};

struct Case {
  const char* name;
  bool enabled;
  std::vector<std::string> steps;
  std::vector<std::string> calls;
};

// A word not listed here does nothing, so a new step needs its own line.
void run(BackgroundMusicService& music, const std::string& step) {
  if (step == "start") music.startIfEnabled();
  if (step == "background") music.pauseForBackground();
  if (step == "active") music.resumeAfterBackground();
  if (step == "disable") music.set_enabled(false);
  if (step == "begin") music.begin_review_session();
  if (step == "end") music.end_review_session();
  if (step == "mute") music.toggle_session_mute();
}

TEST(BackgroundMusicServiceTest, FollowsTheWindowAndTheSetting) {
  // Switching off in the background adds no call: the music is already paused, and the later
  // "active" must not resume it. Repeated steps are listed to show that a second start, pause or
  // return is not passed on to the player.
  const std::vector<Case> cases = {
      {"disabled: silent throughout", false, {"start", "background", "active"}, {}},
      {"enabled: plays once however often started", true, {"start", "start"}, {"play"}},
      {"background and back", true, {"start", "background", "active"}, {"play", "pause", "resume"}},
      {"becoming active without having played", true, {"active", "background", "active"}, {}},
      {"switched off while in the background", true, {"start", "background", "disable", "active"}, {"play", "pause"}},
      {"two pauses, one resume", true, {"start", "background", "background", "active", "active"},
       {"play", "pause", "resume"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    BackgroundMusicService music(std::make_unique<RecordingPlayer>(&calls));
    music.set_enabled(c.enabled);
    // With this scope a start at the window may play without any review session, which leaves the
    // enabled flag as the only condition.
    music.set_scope(MusicScope::Everywhere);
    for (const std::string& step : c.steps) run(music, step);
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

TEST(BackgroundMusicServiceTest, ReviewSessionsStartEndAndMuteTheMusic) {
  struct SessionCase {
    const char* name;
    bool enabled;
    MusicScope scope;
    std::vector<std::string> steps;
    std::vector<std::string> calls;
    // Compared only when music is enabled, so the value given in the disabled case has no effect.
    bool muted_after;
  };
  const auto reviews = MusicScope::ReviewsOnly;
  const auto everywhere = MusicScope::Everywhere;
  // In the last case start gives "play", mute gives "pause", going to the background gives a
  // second "pause", and coming back gives nothing because the mute still holds. Ending a session
  // stops the music under ReviewsOnly, but under Everywhere it merely lifts the mute.
  const std::vector<SessionCase> cases = {
      {"disabled: a session plays nothing", false, reviews, {"begin", "mute", "end"}, {}, true},
      {"reviews only: not at the window, only in a session", true, reviews, {"start", "begin", "end"},
       {"play", "stop"}, false},
      {"mute pauses, unmute resumes", true, reviews, {"begin", "mute", "mute"}, {"play", "pause", "resume"}, false},
      {"muting silence resumes nothing", true, everywhere, {"mute", "mute"}, {}, false},
      {"a muted session's end stops reviews-only music", true, reviews, {"begin", "mute", "end"},
       {"play", "pause", "stop"}, false},
      {"a muted session's end lets app-wide music play on", true, everywhere, {"start", "mute", "end"},
       {"play", "pause", "resume"}, false},
      {"app-wide music keeps playing through a session", true, everywhere, {"start", "begin", "end"}, {"play"}, false},
      {"coming back while muted resumes nothing", true, everywhere, {"start", "mute", "background", "active"},
       {"play", "pause", "pause"}, true},
  };
  for (const SessionCase& c : cases) {
    std::vector<std::string> calls;
    BackgroundMusicService music(std::make_unique<RecordingPlayer>(&calls));
    music.set_enabled(c.enabled);
    music.set_scope(c.scope);
    for (const std::string& step : c.steps) run(music, step);
    EXPECT_EQ(calls, c.calls) << c.name;
    if (c.enabled) EXPECT_EQ(music.session_muted(), c.muted_after) << c.name;
  }
}

TEST(BackgroundMusicServiceTest, WithoutAPlayerNothingPlaysEvenWhenEnabled) {
  // Built without a player, the service must still accept every call and report that nothing is
  // playing.
  BackgroundMusicService music;
  music.set_enabled(true);
  music.startIfEnabled();
  music.pauseForBackground();
  music.resumeAfterBackground();
  EXPECT_FALSE(music.is_playing());
}

}  // namespace
}  // namespace travik::app
