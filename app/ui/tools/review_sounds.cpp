#include "review_sounds.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace travik::ui::tools {
namespace {

constexpr double kPi = std::numbers::pi;

// A clip under construction: a buffer of floating-point samples that
// notes are mixed into, turned into 16-bit samples at the end.
class Mix {
 public:
  Mix(int rate, double seconds) : rate_(rate), buffer_(static_cast<std::size_t>(rate * seconds), 0.0) {}

  // A note with a short attack and an exponential decay; `harmonic` adds
  // an octave above at that fraction of the loudness (a bell-like colour).
  void note(double at, double length, double frequency, double loudness, double decay, double harmonic = 0) {
    for_each(at, length, [&](double u) {
      const double attack = std::min(1.0, u / 0.006);
      const double release = std::min(1.0, (length - u) / 0.02);  // ends at zero
      const double wave = std::sin(2 * kPi * frequency * u) + harmonic * std::sin(4 * kPi * frequency * u);
      return loudness * attack * release * std::exp(-u * decay) * wave;
    });
  }

  // A tone whose pitch glides from `from` to `to` (a triangle wave: buzzier).
  void glide(double at, double length, double from, double to, double loudness) {
    double phase = 0;
    for_each(at, length, [&](double u) {
      const double frequency = from + (to - from) * (u / length);
      phase += frequency / rate_;
      const double triangle = 2 * std::abs(2 * (phase - std::floor(phase + 0.5))) - 1;
      const double envelope = std::min(1.0, u / 0.01) * std::min(1.0, (length - u) / 0.05);
      return loudness * envelope * triangle;
    });
  }

  // Noise swept through a rising low-pass filter: a swish.
  void swish(double at, double length, double loudness) {
    std::uint32_t seed = 12345;
    double smoothed = 0;
    for_each(at, length, [&](double u) {
      seed = seed * 1664525u + 1013904223u;
      const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
      const double openness = 0.05 + 0.35 * (u / length);
      smoothed += openness * (white - smoothed);
      const double envelope = std::sin(kPi * u / length);
      return loudness * envelope * smoothed * 2.5;
    });
  }

  std::vector<qint16> samples() const {
    std::vector<qint16> out(buffer_.size());
    std::transform(buffer_.begin(), buffer_.end(), out.begin(),
                   [](double v) { return static_cast<qint16>(std::clamp(v, -1.0, 1.0) * 30000); });
    return out;
  }

 private:
  template <typename Wave>
  void for_each(double at, double length, Wave wave) {
    const auto first = static_cast<std::size_t>(at * rate_);
    const auto count = static_cast<std::size_t>(length * rate_);
    for (std::size_t i = 0; i < count && first + i < buffer_.size(); ++i) {
      buffer_[first + i] += wave(static_cast<double>(i) / rate_);
    }
  }

  int rate_;
  std::vector<double> buffer_;
};

constexpr double kC5 = 523.25, kE5 = 659.25, kG5 = 783.99, kA5 = 880.0, kC6 = 1046.5, kE6 = 1318.5, kG6 = 1567.98;
constexpr double kG4 = 392.0, kE4 = 329.63, kC4 = 261.63;

std::vector<qint16> card_flip(int rate) {
  Mix mix(rate, 0.16);
  mix.swish(0.005, 0.15, 0.5);
  return mix.samples();
}

std::vector<qint16> correct(int rate) {
  Mix mix(rate, 0.36);
  mix.note(0.0, 0.16, kE5, 0.35, 14, 0.2);
  mix.note(0.09, 0.26, kA5, 0.4, 10, 0.2);
  return mix.samples();
}

std::vector<qint16> incorrect(int rate) {
  Mix mix(rate, 0.34);
  mix.glide(0.0, 0.32, 220, 150, 0.28);
  return mix.samples();
}

std::vector<qint16> streak_milestone(int rate) {
  Mix mix(rate, 0.62);
  const double notes[] = {kC5, kE5, kG5, kC6};
  for (int i = 0; i < 4; ++i) mix.note(0.07 * i, 0.62 - 0.07 * i, notes[i], 0.28, 6, 0.3);
  return mix.samples();
}

std::vector<qint16> session_complete(int rate) {
  Mix mix(rate, 1.0);
  for (const double f : {kC4, kE4, kG4, kC5}) mix.note(0.0, 1.0, f, 0.18, 3.2, 0.25);
  mix.note(0.12, 0.88, kE5, 0.14, 4, 0.2);
  return mix.samples();
}

std::vector<qint16> achievement_unlock(int rate) {
  Mix mix(rate, 1.1);
  const double notes[] = {kG5, kC6, kE6, kG6};
  for (int i = 0; i < 4; ++i) mix.note(0.08 * i, 1.1 - 0.08 * i, notes[i], 0.22, 4.5, 0.35);
  for (int i = 0; i < 6; ++i) mix.note(0.4 + 0.06 * i, 0.3, kG6 * (1.0 + 0.125 * (i % 3)), 0.05, 12);
  return mix.samples();
}

std::vector<qint16> purchase_confirm(int rate) {
  Mix mix(rate, 0.5);
  mix.note(0.0, 0.12, kC6, 0.3, 16, 0.4);
  mix.note(0.06, 0.44, kG6, 0.3, 7, 0.4);
  return mix.samples();
}

std::vector<qint16> welcome_chime(int rate) {
  Mix mix(rate, 0.9);
  mix.note(0.0, 0.9, kE5, 0.3, 5, 0.5);
  mix.note(0.18, 0.72, kA5, 0.3, 5, 0.5);
  return mix.samples();
}

// The reminders' own sound: three soft rising bell notes, short enough to
// sit under the desktop's notification.
std::vector<qint16> reminder_chime(int rate) {
  Mix mix(rate, 0.8);
  mix.note(0.0, 0.5, kG5, 0.25, 7, 0.5);
  mix.note(0.12, 0.5, kC6, 0.25, 7, 0.5);
  mix.note(0.24, 0.56, kE6, 0.25, 6, 0.5);
  return mix.samples();
}

}  // namespace

bool write_wav(const QString& path, const std::vector<qint16>& samples, int rate) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const quint32 data_bytes = static_cast<quint32>(samples.size() * sizeof(qint16));
  auto u32 = [&](quint32 v) {
    v = qToLittleEndian(v);
    file.write(reinterpret_cast<const char*>(&v), 4);
  };
  auto u16 = [&](quint16 v) {
    v = qToLittleEndian(v);
    file.write(reinterpret_cast<const char*>(&v), 2);
  };
  file.write("RIFF");
  u32(36 + data_bytes);
  file.write("WAVEfmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<quint32>(rate));
  u32(static_cast<quint32>(rate * 2));
  u16(2);
  u16(16);
  file.write("data");
  u32(data_bytes);
  for (qint16 sample : samples) u16(static_cast<quint16>(sample));
  return file.error() == QFile::NoError;
}

std::vector<SoundClip> sound_effect_clips(int rate) {
  return {{"sfx_cardFlip.wav", card_flip(rate)},
          {"sfx_correct.wav", correct(rate)},
          {"sfx_incorrect.wav", incorrect(rate)},
          {"sfx_streakMilestone.wav", streak_milestone(rate)},
          {"sfx_sessionComplete.wav", session_complete(rate)},
          {"sfx_achievementUnlock.wav", achievement_unlock(rate)},
          {"sfx_purchaseConfirm.wav", purchase_confirm(rate)},
          {"travik_notif_welcome.wav", welcome_chime(rate)},
          {"travik_notif.wav", reminder_chime(rate)}};
}

}  // namespace travik::ui::tools
