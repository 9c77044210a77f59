// Reads card text aloud. Behind a small interface so that the screens'
// tests need no voice; the application speaks through Qt TextToSpeech.
#pragma once

#include <QString>
#include <memory>

class QTextToSpeech;

namespace travik::system {

class CardSpeaker {
 public:
  virtual ~CardSpeaker() = default;
  // Stops what is being said and says `text`; blank text says nothing.
  virtual void speak(const QString& text) = 0;
  virtual void stop() = 0;
  virtual bool is_speaking() const = 0;
  // Why nothing can be read aloud here, in words for the learner; empty
  // when the speaker can speak.
  virtual QString unavailable_reason() { return {}; }
};

class SilentCardSpeaker final : public CardSpeaker {
 public:
  void speak(const QString&) override {}
  void stop() override {}
  bool is_speaking() const override { return false; }
};

namespace speech_text {
inline constexpr const char* no_engine =
    "Travik can't read cards aloud: no speech engine is installed (on Debian, install qt6-speech-flite-plugin).";
inline constexpr const char* no_voice = "Travik can't read cards aloud: the speech engine has no voice installed.";
inline constexpr const char* engine_failed = "Travik can't read cards aloud: the speech engine did not start (%1).";
}  // namespace speech_text

// Speaks with the system's default voice. The engine is opened on the
// first use, so a screen that never speaks never touches it.
class QtCardSpeaker final : public CardSpeaker {
 public:
  QtCardSpeaker();
  ~QtCardSpeaker() override;

  void speak(const QString& text) override;
  void stop() override;
  bool is_speaking() const override;
  // No engine plugin found, an engine that failed to start, or one with no
  // voice: asked of the engine, opened for it when it is not yet.
  QString unavailable_reason() override;

 private:
  bool open();
  std::unique_ptr<QTextToSpeech> speech_;
};

}  // namespace travik::system
