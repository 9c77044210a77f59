/*
 * Reads a WAV file into memory and plays it in an endless loop through a QAudioSink. open() parses
 * the file, checks that the output takes its format, then builds the sink and the LoopingSamples
 * device; play() rewinds that device and lets the sink pull from it. Without a sink the playback
 * calls do nothing, but volume changes are still kept in volume_ for the next one.
 */
#include "app/system/sound/pcm_loop_player.h"

#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>
#include <algorithm>

#include "app/system/sound/qt_effect_player.h"

namespace travik::system {
namespace {

constexpr qint64 kMaxWavBytes = 32LL * 1024 * 1024;

// Works at any alignment and on any host byte order; the caller must have checked that four bytes
// exist at `at`.
quint32 u32_at(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}
quint16 u16_at(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

}  // namespace

std::optional<PcmClip> read_pcm_wav(const QString& path, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  QFile file(local_path_of(path));
  if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
  if (file.size() > kMaxWavBytes) return fail(QStringLiteral("the file is larger than 32 MiB"));
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
    return fail(QStringLiteral("not a WAV file"));
  }
  PcmClip clip;
  bool has_format = false;
  // Each chunk is a 4-byte id, a 4-byte size and a body; unknown ones are skipped. A 16-byte "fmt
  // " chunk at 12 has its body at 20, and the next chunk starts at 36.
  for (qsizetype at = 12; at + 8 <= bytes.size();) {
    const QByteArray id = bytes.mid(at, 4);
    const qint64 size = u32_at(bytes, at + 4);
    const qsizetype body = at + 8;
    // Checked before any field is read, so the reads below stay inside the file.
    if (size > bytes.size() - body) return fail(QStringLiteral("a chunk runs past the end of the file"));
    if (id == "fmt " && size >= 16) {
      const quint16 kind = u16_at(bytes, body);
      const quint16 channels = u16_at(bytes, body + 2);
      const quint32 rate = u32_at(bytes, body + 4);
      const quint16 bits = u16_at(bytes, body + 14);
      if (kind != 1 || bits != 16 || channels < 1 || channels > 2 || rate < 8000 || rate > 192000) {
        return fail(QStringLiteral("only 16-bit PCM in one or two channels is played"));
      }
      clip.format.setSampleRate(static_cast<int>(rate));
      clip.format.setChannelCount(channels);
      clip.format.setSampleFormat(QAudioFormat::Int16);
      has_format = true;
    } else if (id == "data") {
      // The walk ends at the first "data" chunk, so the format has to be known by then.
      if (!has_format) return fail(QStringLiteral("the samples come before their format"));
      clip.samples = bytes.mid(body, size);
      if (clip.samples.isEmpty()) return fail(QStringLiteral("the file holds no samples"));
      return clip;
    }
    at = body + size + (size % 2);  // chunks are padded to an even size
  }
  return fail(QStringLiteral("the file holds no samples"));
}

LoopingSamples::LoopingSamples(QByteArray samples, QObject* parent) : QIODevice(parent), samples_(std::move(samples)) {
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);  // a rewind takes effect at once
}

// Reports four passes of the samples however much was read, since the loop never runs dry.
qint64 LoopingSamples::bytesAvailable() const { return samples_.size() * 4 + QIODevice::bytesAvailable(); }

qint64 LoopingSamples::readData(char* data, qint64 max) {
  qint64 written = 0;
  while (written < max && !samples_.isEmpty()) {
    // A read across the seam is split: with 10 bytes, at_ at 8 and max 5, it copies 2, wraps to 0,
    // copies 3 and leaves at_ at 3.
    const qint64 chunk = std::min<qint64>(max - written, samples_.size() - at_);
    std::copy_n(samples_.constData() + at_, chunk, data + written);
    written += chunk;
    at_ = (at_ + chunk) % samples_.size();
  }
  return written;
}

PcmLoopPlayer::PcmLoopPlayer() {
  QObject::connect(&ramp_, &QVariantAnimation::valueChanged, &ramp_,
                   [this](const QVariant& value) { apply_volume(value.toDouble()); });
}

PcmLoopPlayer::~PcmLoopPlayer() {
  ramp_.stop();
  // Members are destroyed in reverse order, samples_ before sink_, so the sink must stop pulling
  // first.
  if (sink_) sink_->stop();
}

bool PcmLoopPlayer::open(const QString& file, QString* error) {
  // The old sink goes before the samples it pulls from. This happens before the new file is read,
  // so a failed open() leaves no track.
  if (sink_) sink_->stop();
  sink_.reset();
  samples_.reset();
  const auto clip = read_pcm_wav(file, error);
  if (!clip) return false;
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) {
    if (error) *error = QStringLiteral("no sound output is available");
    return false;
  }
  if (!output.isFormatSupported(clip->format)) {
    if (error) *error = QStringLiteral("the sound output cannot play this format");
    return false;
  }
  sink_ = std::make_unique<QAudioSink>(output, clip->format);
  samples_ = std::make_unique<LoopingSamples>(clip->samples);
  apply_volume(volume_);
  return true;
}

void PcmLoopPlayer::play() {
  if (!sink_) return;
  sink_->stop();
  samples_->rewind();
  sink_->start(samples_.get());
}

void PcmLoopPlayer::pause() {
  if (sink_) sink_->suspend();
}

void PcmLoopPlayer::resume() {
  // Only a suspended sink resumes; a stopped track needs play().
  if (sink_ && sink_->state() == QAudio::SuspendedState) sink_->resume();
}

void PcmLoopPlayer::stop() {
  ramp_.stop();
  if (sink_) sink_->stop();
}

bool PcmLoopPlayer::is_playing() const {
  // An idle sink is started but waiting for data, so it still counts as playing.
  return sink_ && (sink_->state() == QAudio::ActiveState || sink_->state() == QAudio::IdleState);
}

void PcmLoopPlayer::set_volume(double volume) {
  ramp_.stop();
  apply_volume(volume);
}

void PcmLoopPlayer::fade_to(double volume, int ms) {
  ramp_.stop();
  // Starts from the volume reached so far: a fade interrupted at 0.4 continues from 0.4 without a
  // jump.
  ramp_.setStartValue(volume_);
  ramp_.setEndValue(std::clamp(volume, 0.0, 1.0));
  // A zero or negative time becomes 1 ms.
  ramp_.setDuration(std::max(1, ms));
  ramp_.start();
}

void PcmLoopPlayer::apply_volume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
  if (sink_) sink_->setVolume(volume_);
}

}  // namespace travik::system
