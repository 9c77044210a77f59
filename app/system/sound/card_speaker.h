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
};

class SilentCardSpeaker final : public CardSpeaker {
 public:
  void speak(const QString&) override {}
  void stop() override {}
  bool is_speaking() const override { return false; }
};

// Speaks with the system's default voice. The engine is opened on the
// first use, so a screen that never speaks never touches it.
class QtCardSpeaker final : public CardSpeaker {
 public:
  QtCardSpeaker();
  ~QtCardSpeaker() override;

  void speak(const QString& text) override;
  void stop() override;
  bool is_speaking() const override;

 private:
  std::unique_ptr<QTextToSpeech> speech_;
};

}  // namespace travik::system
