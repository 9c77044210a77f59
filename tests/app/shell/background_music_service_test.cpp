// Background music follows the window: it starts only when enabled, pauses
// while the application is in the background and resumes only what the
// background paused.
#include "app/shell/background_music_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace travik::app {
namespace {

struct RecordingPlayer : MusicPlayer {
  std::vector<std::string>* calls;
  explicit RecordingPlayer(std::vector<std::string>* calls) : calls(calls) {}
  void play() override { calls->push_back("play"); }
  void pause() override { calls->push_back("pause"); }
  void resume() override { calls->push_back("resume"); }
};

struct Case {
  const char* name;
  bool enabled;
  std::vector<std::string> steps;
  std::vector<std::string> calls;
};

void run(BackgroundMusicService& music, const std::string& step) {
  if (step == "start") music.startIfEnabled();
  if (step == "background") music.pauseForBackground();
  if (step == "active") music.resumeAfterBackground();
  if (step == "disable") music.set_enabled(false);
}

TEST(BackgroundMusicServiceTest, FollowsTheWindowAndTheSetting) {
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
    for (const std::string& step : c.steps) run(music, step);
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

TEST(BackgroundMusicServiceTest, WithoutAPlayerNothingPlaysEvenWhenEnabled) {
  BackgroundMusicService music;
  music.set_enabled(true);
  music.startIfEnabled();
  music.pauseForBackground();
  music.resumeAfterBackground();
  EXPECT_FALSE(music.is_playing());
}

}  // namespace
}  // namespace travik::app
