// The mascot voice's history in the application's settings file, under
// "mascotVoiceHistory.<context>". A stored value that is not a list of
// texts reads as empty.
#pragma once

#include <QString>

#include "app/mascot/logic/mascot_voice.h"

namespace travik::mascot {

class SettingsVoiceHistory final : public VoiceHistoryStore {
 public:
  explicit SettingsVoiceHistory(QString settings_file) : settings_file_(std::move(settings_file)) {}

  std::vector<std::string> read(const std::string& key) override;
  void write(const std::string& key, const std::vector<std::string>& lines) override;

 private:
  QString settings_file_;
};

}  // namespace travik::mascot
