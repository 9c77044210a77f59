// The device the ambient music plays on: one looping track at a time, with
// volume ramps. Behind an interface so that tests record what plays.
#pragma once

#include <QString>

namespace travik::system {

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  // Makes `file` the track (the previous one falls silent at once), ready
  // to loop without end. False, with the reason in `error`, when it cannot.
  virtual bool open(const QString& file, QString* error) = 0;
  // Starts the opened track from its beginning at the volume set.
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  virtual void stop() = 0;
  virtual bool is_playing() const = 0;
  // Sets the volume at once (0 to 1), ending any ramp.
  virtual void set_volume(double volume) = 0;
  // Ramps the volume to `volume` over `ms` milliseconds.
  virtual void fade_to(double volume, int ms) = 0;
};

}  // namespace travik::system
