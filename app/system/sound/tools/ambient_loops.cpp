// Writes the five ambient music loops (ambient_air.wav, ambient_healing.wav,
// ambient_twilight.wav, ambient_tranquility.wav, ambient_easylemon.wav) into
// the folder it is given; the build runs it. Each loop is 12 s of 16-bit
// mono at 16 kHz whose end joins its start without a seam: every held tone
// and every swell completes whole cycles within the loop, and the tails of
// the plucked notes wrap around to its start.
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "app/ui/tools/review_sounds.h"

namespace {

constexpr int kRate = 16000;
constexpr double kSeconds = 12;
constexpr double kPi = std::numbers::pi;

class Loop {
 public:
  Loop() : buffer_(static_cast<std::size_t>(kRate * kSeconds), 0.0) {}

  // A held tone whose loudness swells `swells` times per loop; its pitch is
  // moved to the nearest whole number of cycles per loop.
  void pad(double frequency, double loudness, int swells, double phase) {
    const double cycles = std::round(frequency * kSeconds);
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double swell = 0.6 + 0.4 * std::sin(2 * kPi * swells * t / kSeconds + phase);
      const double tone = std::sin(2 * kPi * cycles * t / kSeconds) + 0.25 * std::sin(4 * kPi * cycles * t / kSeconds);
      buffer_[i] += loudness * swell * tone;
    }
  }

  // A soft plucked note at `at` seconds; its tail wraps to the loop's start.
  void pluck(double at, double frequency, double loudness, double decay) {
    const auto first = static_cast<std::size_t>(at * kRate);
    const auto length = static_cast<std::size_t>(3.0 * kRate);
    for (std::size_t i = 0; i < length; ++i) {
      const double u = static_cast<double>(i) / kRate;
      const double attack = std::min(1.0, u / 0.015);
      buffer_[(first + i) % buffer_.size()] +=
          loudness * attack * std::exp(-u * decay) * std::sin(2 * kPi * frequency * u);
    }
  }

  // Quiet: the loudest sample at half of full scale.
  std::vector<qint16> samples() const {
    double peak = 1e-9;
    for (const double v : buffer_) peak = std::max(peak, std::abs(v));
    std::vector<qint16> out(buffer_.size());
    std::transform(buffer_.begin(), buffer_.end(), out.begin(),
                   [peak](double v) { return static_cast<qint16>(v / peak * 0.5 * 32767); });
    return out;
  }

 private:
  std::vector<double> buffer_;
};

double note(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

// Open fifths and major sevenths up high, slowly breathing.
Loop air() {
  Loop loop;
  const int chord[] = {3, 10, 14, 19};  // C5 G5 B5 E6
  for (int i = 0; i < 4; ++i) loop.pad(note(chord[i]), 0.2, 1 + i % 2, i * 1.3);
  return loop;
}

// A warm low F major with a slow swell.
Loop healing() {
  Loop loop;
  const int chord[] = {-16, -9, -4, 0};  // F3 C4 F4 A4
  for (int i = 0; i < 4; ++i) loop.pad(note(chord[i]), 0.25, 1, i * 0.8);
  return loop;
}

// A darker A minor with a falling bell every three seconds.
Loop twilight() {
  Loop loop;
  const int chord[] = {-12, -5, 0, 3};  // A3 E4 A4 C5
  for (int i = 0; i < 4; ++i) loop.pad(note(chord[i]), 0.2, 2, i * 1.1);
  const int bells[] = {15, 12, 10, 7};
  for (int i = 0; i < 4; ++i) loop.pluck(3.0 * i + 0.5, note(bells[i]), 0.25, 1.6);
  return loop;
}

// D major, very still, with two soft bells.
Loop tranquility() {
  Loop loop;
  const int chord[] = {-19, -7, -3, 0};  // D3 D4 F#4 A4
  for (int i = 0; i < 4; ++i) loop.pad(note(chord[i]), 0.2, 1, i * 1.7);
  loop.pluck(2.0, note(12), 0.2, 1.2);
  loop.pluck(8.0, note(9), 0.2, 1.2);
  return loop;
}

// A light G pentatonic pattern over a soft G major.
Loop easy_lemon() {
  Loop loop;
  const int chord[] = {-14, -2, 2};  // G3 G4 B4
  for (int i = 0; i < 3; ++i) loop.pad(note(chord[i]), 0.15, 3, i * 0.9);
  const int tune[] = {10, 14, 17, 14, 12, 10, 7, 10};
  for (int i = 0; i < 16; ++i) loop.pluck(0.75 * i, note(tune[i % 8]), 0.18, 4.5);
  return loop;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  const std::pair<const char*, Loop> loops[] = {
      {"ambient_air", air()},
      {"ambient_healing", healing()},
      {"ambient_twilight", twilight()},
      {"ambient_tranquility", tranquility()},
      {"ambient_easylemon", easy_lemon()},
  };
  bool ok = true;
  for (const auto& [name, loop] : loops) {
    ok &= travik::ui::tools::write_wav(folder + QLatin1String(name) + QStringLiteral(".wav"), loop.samples(), kRate);
  }
  return ok ? 0 : 1;
}
