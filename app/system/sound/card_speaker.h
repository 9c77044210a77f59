// Reads card text aloud. Behind a small interface so that the screens'
// tests need no voice; the application speaks through Qt TextToSpeech.
#pragma once

#include <QString>
#include <functional>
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
  // Called with the reason, in the same words, when a reading that was
  // started fails (no sound output, an engine that broke down).
  void on_failure(std::function<void(const QString& reason)> listener) { failure_listener_ = std::move(listener); }

 protected:
  void report_failure(const QString& reason) const {
    if (failure_listener_ && !reason.isEmpty()) failure_listener_(reason);
  }

 private:
  std::function<void(const QString&)> failure_listener_;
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
inline constexpr const char* engine_failed = "Travik can't read cards aloud: the speech engine did not start.";
inline constexpr const char* no_sound_output = "Travik can't read cards aloud: no sound output is working.";
inline constexpr const char* unreadable_text = "Travik can't read this card aloud: the speech engine refused its text.";
}  // namespace speech_text

// The learner's words for an engine failure, never the engine's own text
// (which names audio formats and such); `reason` is QTextToSpeech::ErrorReason.
QString speech_failure_text(int reason);

namespace speech_text {}  // namespace speech_text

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
  QString failure_;  // the words of the engine's last failure
};

}  // namespace travik::system
