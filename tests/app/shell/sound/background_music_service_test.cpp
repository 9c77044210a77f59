// Background music follows the window and the review sessions: it starts
// only when enabled and allowed by its scope, pauses while the application
// is in the background and resumes only what the background paused; a
// session's mute pauses it for that session only. It keeps its four
// settings in the settings file and fades every start, stop and volume
// change on the player.
#include "app/shell/sound/background_music_service.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/system/recording_music_player.h"

namespace travik::app {
namespace {

using system::RecordingMusicPlayer;

// Delayed tasks wait here until the test runs them.
struct ManualDelay {
  std::vector<std::pair<int, std::function<void()>>> pending;
  BackgroundMusicService::Delay delay() {
    // Records the delay in milliseconds with the task and returns at once, so no test waits for
    // real time. The closure keeps a pointer to this object, which must therefore stay in place as
    // long as a service uses it.
    return [this](int ms, std::function<void()> task) { pending.emplace_back(ms, std::move(task)); };
  }
  void run_all() {
    // The list is moved out before the tasks run. A task that schedules another one would
    // otherwise grow the vector during the loop and invalidate its iterators; this way the new
    // task waits for the next call.
    auto tasks = std::move(pending);
    pending.clear();
    for (auto& [ms, task] : tasks) task();
  }
};

// A service wired to a recording player, a manual delay and a log. The player and the closures
// point into this object, so it must not be moved. The service is declared last and destroyed
// first, while what it refers to is still alive.
struct Music {
  std::vector<std::string> calls;
  std::vector<std::string> log;
  ManualDelay delay;
  RecordingMusicPlayer* player = nullptr;
  std::unique_ptr<BackgroundMusicService> service;

  Music() {
    auto device = std::make_unique<RecordingMusicPlayer>(&calls);
    // Ownership passes to the service a few lines below, so the plain pointer is taken first. It
    // lets the tests look at the player's own state and is valid only as long as the service keeps
    // the player.
    player = device.get();
    service = std::make_unique<BackgroundMusicService>(BackgroundMusicService::Parts{
        .player = std::move(device),
        .delay = delay.delay(),
        .log = [this](const QString& line) { log.push_back(line.toStdString()); },
    });
  }
  // The calls that start, pause, resume or stop the sound.
  std::vector<std::string> transport() const {
    std::vector<std::string> kept;
    // The calls must match as whole words, so "open", "volume" and "fade" entries with their
    // arguments drop out. A first start records four calls, of which only "play" is kept here.
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(kept), [](const std::string& call) {
      return call == "play" || call == "pause" || call == "resume" || call == "stop";
    });
    return kept;
  }
};

struct Case {
  const char* name;
  bool enabled;
  std::vector<std::string> steps;
  std::vector<std::string> calls;
};

// Turns a step name from the tables into one call on the service. An unknown name calls nothing
// and gives no error, so a misspelt step would pass unnoticed unless the expected calls reveal it.
void apply_step(Music& music, const std::string& step) {
  BackgroundMusicService& m = *music.service;
  if (step == "start") m.start_if_enabled();
  if (step == "background") m.pause_for_background();
  if (step == "active") m.resume_after_background();
  if (step == "disable") m.set_enabled(false);
  if (step == "begin") m.begin_review_session();
  if (step == "end") m.end_review_session();
  if (step == "mute") m.toggle_session_mute();
  // Delayed tasks run after every step, as if enough time had passed for a fade-out to finish. The
  // "stop" of a switched-off service is therefore recorded before the next step begins.
  music.delay.run_all();
}

TEST(BackgroundMusicServiceTest, FollowsTheWindowAndTheSetting) {
  // Only a pause made by the background is undone on return. In the case that switches off in the
  // background, the pause is followed by a stop, and becoming active again adds nothing. In the
  // last case the second "background" finds the music already paused and the second "active" finds
  // it already resumed.
  const std::vector<Case> cases = {
      {"disabled: silent throughout", false, {"start", "background", "active"}, {}},
      {"enabled: plays once however often started", true, {"start", "start"}, {"play"}},
      {"background and back", true, {"start", "background", "active"}, {"play", "pause", "resume"}},
      {"becoming active without having played", true, {"active", "background", "active"}, {}},
      {"switched off while in the background",
       true,
       {"start", "background", "disable", "active"},
       {"play", "pause", "stop"}},
      {"two pauses, one resume",
       true,
       {"start", "background", "background", "active", "active"},
       {"play", "pause", "resume"}},
  };
  for (const Case& c : cases) {
    Music music;
    music.service->set_enabled(c.enabled);
    // With this scope start_if_enabled may play outside a review session, which these steps never
    // begin.
    music.service->set_scope(MusicScope::Everywhere);
    for (const std::string& step : c.steps) apply_step(music, step);
    EXPECT_EQ(music.transport(), c.calls) << c.name;
  }
}

TEST(BackgroundMusicServiceTest, ReviewSessionsStartEndAndMuteTheMusic) {
  struct SessionCase {
    const char* name;
    bool enabled;
    MusicScope scope;
    std::vector<std::string> steps;
    std::vector<std::string> calls;
    bool muted_after;
    bool playing_after;
  };
  const auto reviews = MusicScope::ReviewsOnly;
  const auto everywhere = MusicScope::Everywhere;
  // The mute belongs to one session: ending it or beginning another clears the mute, so app-wide
  // music resumes, while reviews-only music stops at the end. In the last case the mute pauses
  // once and the background pauses again, giving two "pause" calls. The return to the window then
  // leaves the music silent, with the mute still set and the service no longer marked as playing.
  const std::vector<SessionCase> cases = {
      {"disabled: a session plays nothing", false, reviews, {"begin", "mute", "end"}, {}, false, false},
      {"reviews only: not at the window, only in a session",
       true,
       reviews,
       {"start", "begin", "end"},
       {"play", "stop"},
       false,
       false},
      {"mute pauses, unmute resumes",
       true,
       reviews,
       {"begin", "mute", "mute"},
       {"play", "pause", "resume"},
       false,
       true},
      {"muted: still marked as playing", true, reviews, {"begin", "mute"}, {"play", "pause"}, true, true},
      {"muting silence resumes nothing", true, everywhere, {"mute", "mute"}, {}, false, false},
      {"a muted session's end stops reviews-only music",
       true,
       reviews,
       {"begin", "mute", "end"},
       {"play", "pause", "stop"},
       false,
       false},
      {"a muted session's end lets app-wide music play on",
       true,
       everywhere,
       {"start", "mute", "end"},
       {"play", "pause", "resume"},
       false,
       true},
      {"the next session after a muted one plays",
       true,
       everywhere,
       {"start", "mute", "begin"},
       {"play", "pause", "resume"},
       false,
       true},
      {"app-wide music keeps playing through a session",
       true,
       everywhere,
       {"start", "begin", "end"},
       {"play"},
       false,
       true},
      {"coming back while muted resumes nothing",
       true,
       everywhere,
       {"start", "mute", "background", "active"},
       {"play", "pause", "pause"},
       true,
       false},
  };
  for (const SessionCase& c : cases) {
    Music music;
    music.service->set_enabled(c.enabled);
    music.service->set_scope(c.scope);
    for (const std::string& step : c.steps) apply_step(music, step);
    EXPECT_EQ(music.transport(), c.calls) << c.name;
    EXPECT_EQ(music.service->session_muted(), c.muted_after) << c.name;
    // This is the service's own mark, not the state of the player. Under a session mute the two
    // differ: the music counts as playing although the player is paused.
    EXPECT_EQ(music.service->is_playing(), c.playing_after) << c.name;
    // Never paused while marked as playing, but by the session mute.
    if (music.service->is_playing() && !music.service->session_muted()) EXPECT_TRUE(music.player->playing) << c.name;
  }
}

TEST(BackgroundMusicServiceTest, FadesInOutAndToEachNewVolume) {
  Music music;
  music.service->set_enabled(true);
  music.service->set_scope(MusicScope::Everywhere);
  music.service->start_if_enabled();
  // The volume is set to 0 before "play", so the sound begins silent and then rises to the default
  // of 0.35 within 800 ms. The order matters: playing first would let the track be heard at the
  // player's previous volume.
  EXPECT_EQ(music.calls, (std::vector<std::string>{"open ambient_air.wav", "volume 0", "play", "fade 0.35 800"}));

  music.calls.clear();
  music.service->set_volume(0.6);
  // A new volume only fades the running track, in 200 ms; it is neither reopened nor restarted.
  EXPECT_EQ(music.calls, (std::vector<std::string>{"fade 0.6 200"}));

  music.calls.clear();
  music.service->set_track(MusicTrack::EasyLemon);  // the old track ends at once, the new one fades in
  // The old track stops without a fade and without a delayed task. The new one goes through the
  // same silent start, but rises to 0.6, the volume chosen before the change of track.
  EXPECT_EQ(music.calls,
            (std::vector<std::string>{"stop", "open ambient_easylemon.wav", "volume 0", "play", "fade 0.6 800"}));

  music.calls.clear();
  music.service->set_enabled(false);
  // The service counts as stopped at once, although the player is still fading and has not yet
  // been told to stop.
  EXPECT_FALSE(music.service->is_playing());
  EXPECT_EQ(music.calls, (std::vector<std::string>{"fade 0 600"}));
  // The stop is scheduled 700 ms ahead, 100 ms after the 600 ms fade ends, so it does not cut the
  // fade short. The assertion on the size also protects the access to the first element below.
  ASSERT_EQ(music.delay.pending.size(), 1u);
  EXPECT_EQ(music.delay.pending[0].first, 700);
  music.delay.run_all();
  EXPECT_EQ(music.calls, (std::vector<std::string>{"fade 0 600", "stop"}));
}

TEST(BackgroundMusicServiceTest, AStartWithinTheFadeOutKeepsPlaying) {
  Music music;
  music.service->set_enabled(true);
  // The scope is left at its default, reviews only, so the end of the session begins a fade-out.
  music.service->begin_review_session();
  music.service->end_review_session();  // fading out, stop in 0.7 s
  music.service->begin_review_session();
  // Clearing here leaves only what the outdated stop does when it runs. It was scheduled by the
  // first session's end and must do nothing now that a second session is playing.
  music.calls.clear();
  music.delay.run_all();
  EXPECT_TRUE(music.calls.empty());
  EXPECT_TRUE(music.service->is_playing());
  EXPECT_TRUE(music.player->playing);
}

TEST(BackgroundMusicServiceTest, WithoutAPlayerOrTrackNothingPlays) {
  // Enabled and allowed everywhere, so the missing player is the only thing that keeps it silent.
  // The calls must also be harmless without one.
  BackgroundMusicService without_player;
  without_player.set_enabled(true);
  without_player.set_scope(MusicScope::Everywhere);
  without_player.start_if_enabled();
  without_player.pause_for_background();
  without_player.resume_after_background();
  EXPECT_FALSE(without_player.is_playing());

  // Both lists are declared before the services that write to them through pointers and
  // references, so they outlive those services.
  std::vector<std::string> calls, log;
  auto device = std::make_unique<RecordingMusicPlayer>(&calls);
  // Makes opening a track fail with this message. It has to be set before the player is moved into
  // the service.
  device->open_error = "no sound output is available";
  BackgroundMusicService broken(BackgroundMusicService::Parts{
      .player = std::move(device), .log = [&](const QString& line) { log.push_back(line.toStdString()); }});
  broken.set_enabled(true);
  // A failed opening leaves the service not playing and logs one line with the track's name and
  // the player's message.
  broken.begin_review_session();
  EXPECT_FALSE(broken.is_playing());
  EXPECT_EQ(
      log,
      (std::vector<std::string>{"[BGMusic] Failed to create player for ambient_air: no sound output is available"}));

  QTemporaryDir empty;
  log.clear();
  calls.clear();
  BackgroundMusicService missing(
      BackgroundMusicService::Parts{.player = std::make_unique<RecordingMusicPlayer>(&calls),
                                    .tracks_folder = empty.path() + "/",
                                    .log = [&](const QString& line) { log.push_back(line.toStdString()); }});
  missing.set_enabled(true);
  missing.set_track(MusicTrack::EasyLemon);
  // The folder holds no tracks, and the file is looked for before the player is used: not even an
  // "open" call is recorded. Choosing the track and beginning the session log the missing file
  // once, not twice.
  missing.begin_review_session();
  EXPECT_FALSE(missing.is_playing());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(log, (std::vector<std::string>{"[BGMusic] Track file not found: ambient_easylemon.wav"}));
}

TEST(BackgroundMusicServiceTest, ReadsAndStoresItsFourSettings) {
  struct Stored {
    const char* name;
    QVariantMap values;
    bool enabled;
    MusicScope scope;
    MusicTrack track;
    double volume;
  };
  const auto reviews = MusicScope::ReviewsOnly;
  // Each value that cannot be understood falls back to its own default. The spelling has to match
  // exactly: "easyLemon" is accepted, "easylemon" is not, and "yes" does not switch the music on.
  // A volume of 7 is not clamped to the top of the range but replaced by 0.35.
  const std::vector<Stored> cases = {
      {"fresh", {}, false, reviews, MusicTrack::Air, 0.35},
      {"all set",
       {{"travik.audio.music.enabled", "true"},
        {"travik.audio.music.scope", "everywhere"},
        {"travik.audio.music.track", "easyLemon"},
        {"travik.audio.music.volume", "0.8"}},
       true,
       MusicScope::Everywhere,
       MusicTrack::EasyLemon,
       0.8},
      {"not of their kind",
       {{"travik.audio.music.enabled", "yes"},
        {"travik.audio.music.scope", "App-wide"},
        {"travik.audio.music.track", "easylemon"},
        {"travik.audio.music.volume", "loud"}},
       false,
       reviews,
       MusicTrack::Air,
       0.35},
      {"volume out of range", {{"travik.audio.music.volume", "7"}}, false, reviews, MusicTrack::Air, 0.35},
  };
  for (const Stored& c : cases) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    {
      // The inner block destroys this object, which writes the values to the file before the
      // service reads it.
      QSettings ini(file, QSettings::IniFormat);
      for (auto it = c.values.begin(); it != c.values.end(); ++it) ini.setValue(it.key(), it.value());
    }
    Music music;
    music.service->use_settings_file(file);
    EXPECT_EQ(music.service->is_enabled(), c.enabled) << c.name;
    EXPECT_EQ(music.service->scope(), c.scope) << c.name;
    EXPECT_EQ(music.service->track(), c.track) << c.name;
    EXPECT_DOUBLE_EQ(music.service->volume(), c.volume) << c.name;
    EXPECT_TRUE(music.calls.empty()) << c.name << ": nothing plays at start";
  }

  QTemporaryDir dir;
  const QString file = dir.filePath("settings.ini");
  Music music;
  // The opposite direction: the service is given its file first, so that each setter below stores
  // its value there.
  music.service->use_settings_file(file);
  music.service->set_enabled(true);
  music.service->set_scope(MusicScope::Everywhere);
  music.service->set_track(MusicTrack::Tranquility);
  music.service->set_volume(0.5);
  QSettings ini(file, QSettings::IniFormat);
  // The stored words are the ones the table above reads back, such as "true" and "everywhere", so
  // a saved setting survives the next launch.
  EXPECT_EQ(ini.value("travik.audio.music.enabled").toString(), "true");
  EXPECT_EQ(ini.value("travik.audio.music.scope").toString(), "everywhere");
  EXPECT_EQ(ini.value("travik.audio.music.track").toString(), "tranquility");
  // An exact comparison is fine because 0.5 has an exact binary form.
  EXPECT_EQ(ini.value("travik.audio.music.volume").toDouble(), 0.5);
}

}  // namespace
}  // namespace travik::app
