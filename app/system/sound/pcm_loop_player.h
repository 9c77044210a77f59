// The ambient music on a QAudioSink: the track's PCM samples are read once
// and looped by the sink's pull device, so the loop has no gap at its seam.
// Volume ramps run on a QVariantAnimation.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QVariantAnimation>
#include <memory>
#include <optional>

#include "app/system/sound/music_player.h"

class QAudioSink;

namespace travik::system {

struct PcmClip {
  QAudioFormat format;
  QByteArray samples;
};

// A WAV file of 16-bit PCM (mono or stereo); none, with the reason, for
// anything else. Files over 32 MiB are refused unread.
std::optional<PcmClip> read_pcm_wav(const QString& file, QString* error);

// Hands out the samples over and over, for a sink pulling them.
class LoopingSamples final : public QIODevice {
 public:
  explicit LoopingSamples(QByteArray samples, QObject* parent = nullptr);
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;
  void rewind() { at_ = 0; }

 protected:
  qint64 readData(char* data, qint64 max) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray samples_;
  qint64 at_ = 0;
};

class PcmLoopPlayer final : public MusicPlayer {
 public:
  PcmLoopPlayer();
  ~PcmLoopPlayer() override;

  bool open(const QString& file, QString* error) override;
  void play() override;
  void pause() override;
  void resume() override;
  void stop() override;
  bool is_playing() const override;
  void set_volume(double volume) override;
  void fade_to(double volume, int ms) override;

 private:
  void apply_volume(double volume);

  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<LoopingSamples> samples_;
  QVariantAnimation ramp_;
  double volume_ = 0;
};

}  // namespace travik::system
