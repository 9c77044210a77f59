// A music device that plays nothing and records what it was asked, one
// line per call: "open ambient_air.wav", "volume 0", "play",
// "fade 0.35 800", "pause", "resume", "stop".
#pragma once

#include <QFileInfo>
#include <string>
#include <vector>

#include "app/system/sound/music_player.h"

namespace travik::system {

struct RecordingMusicPlayer final : MusicPlayer {
  explicit RecordingMusicPlayer(std::vector<std::string>* calls) : calls(calls) {}

  bool open(const QString& file, QString* error) override {
    calls->push_back("open " + QFileInfo(file).fileName().toStdString());
    if (!open_error.isEmpty()) {
      *error = open_error;
      return false;
    }
    playing = false;
    return true;
  }
  void play() override { record("play", true); }
  void pause() override { record("pause", false); }
  void resume() override { record("resume", true); }
  void stop() override { record("stop", false); }
  bool is_playing() const override { return playing; }
  void set_volume(double volume) override { calls->push_back("volume " + number(volume)); }
  void fade_to(double volume, int ms) override {
    calls->push_back("fade " + number(volume) + " " + std::to_string(ms));
  }

  std::vector<std::string>* calls;
  QString open_error;  // set: open fails with it
  bool playing = false;

 private:
  void record(const char* call, bool now_playing) {
    calls->push_back(call);
    playing = now_playing;
  }
  static std::string number(double v) { return QString::number(v).toStdString(); }
};

}  // namespace travik::system
