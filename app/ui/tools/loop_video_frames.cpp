// Writes the frames of one live background's loop as raw RGB24 to standard
// output, for make-loop-videos.sh to encode:
//
//   travik_loop_video_frames <preset raw value> <width> <height> <frames>
//
// Each loop is the preset's drawn fallback with a light that moves over it.
// Every moving part is periodic in the loop's phase (0 at the first frame,
// just below 1 at the last), so the video repeats without a visible seam,
// and the first frame is close to the still fallback shown while it loads.
#include <QColor>
#include <algorithm>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "app/ui/backgrounds/background_preset.h"
#include "app/ui/backgrounds/pattern_geometry.h"
#include "app/ui/backgrounds/pattern_painter.h"

namespace {

using travik::ui::BackgroundPreset;
constexpr double kTau = 2 * std::numbers::pi;

QColor rgba(double r, double g, double b, double a) {
  return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                          static_cast<float>(std::clamp(a, 0.0, 1.0)));
}

// A soft light travelling once round an ellipse per loop.
void wandering_light(QPainter& p, QSizeF size, double phase, const QColor& color) {
  const double w = size.width();
  const double h = size.height();
  const QPointF centre(w * (0.5 + 0.3 * std::cos(kTau * phase)), h * (0.45 + 0.25 * std::sin(kTau * phase)));
  travik::ui::paint_radial_glow(p, size, centre, 0.55 * std::max(w, h), color);
}

void twinkling_stars(QPainter& p, QSizeF size, double phase) {
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 80; ++i) {
    const double x = travik::ui::pattern_hash(12.9898, 1.7, 43758.5453, i) * size.width();
    const double y = travik::ui::pattern_hash(78.233, 3.1, 12345.6789, i) * size.height();
    const double offset = travik::ui::pattern_hash(43.7, 5, 11111, i);
    const double beat = 0.5 + 0.5 * std::sin(kTau * (phase * (1 + i % 3) + offset));
    p.setBrush(rgba(1, 0.97, 0.85, 0.5 * beat * beat));
    const double r = 1.2 + 0.5 * (i % 3);
    p.drawEllipse(QPointF(x, y), r, r);
  }
}

// A contour ring that grows out of the hill and fades before the next one.
void rising_contours(QPainter& p, QSizeF size, double phase) {
  const double w = size.width();
  const double h = size.height();
  const double a = 0.045 * std::min(w, h);
  p.setBrush(Qt::NoBrush);
  for (int k = 0; k < 3; ++k) {
    const double t = std::fmod(phase + k / 3.0, 1.0);
    const double step = 1 + 17 * t;
    p.setPen(QPen(rgba(0.5, 0.86, 0.7, 0.5 * std::sin(std::numbers::pi * t)), 1.4));
    p.drawEllipse(QPointF(0.3 * w, 0.42 * h), 1.85 * step * a / 2, 2.05 * step * a / 2);
  }
}

// A scan line moving down the sheet, entering and leaving off-screen.
void scan_line(QPainter& p, QSizeF size, double phase) {
  const double w = size.width();
  const double h = size.height();
  const double y = -40 + (h + 80) * phase;
  QLinearGradient band(0, y - 40, 0, y + 2);
  band.setColorAt(0, rgba(1, 1, 1, 0));
  band.setColorAt(1, rgba(1, 1, 1, 0.1));
  p.fillRect(QRectF(0, y - 40, w, 42), band);
  p.fillRect(QRectF(0, y, w, 1.2), rgba(1, 1, 1, 0.35));
}

// Halftone dots swelling in a wave that travels across the sheet.
void halftone_wave(QPainter& p, QSizeF size, double phase) {
  const double w = size.width();
  const double h = size.height();
  const double s = travik::ui::halftone_step(size);
  p.setPen(Qt::NoPen);
  for (double y = s / 2; y <= h; y += s) {
    for (double x = s / 2; x <= w; x += s) {
      const double wave = std::sin(kTau * ((x / w + y / h) / 2 - phase));
      if (wave < 0.6) continue;
      p.setBrush(rgba(0.96, 0.94, 0.9, 0.5 * (wave - 0.6)));
      p.drawEllipse(QPointF(x, y), 0.3 * s, 0.3 * s);
    }
  }
}

// A highlighted diagonal of the isometric grid sweeping across.
void isometric_sweep(QPainter& p, QSizeF size, double phase) {
  const double w = size.width();
  const double h = size.height();
  const double d = 0.5773502692 * w;
  const double c = -d - 60 + (h + d + 120) * phase;
  QPainterPath band;
  band.moveTo(0, c - 30);
  band.lineTo(w, c - 30 + d);
  band.lineTo(w, c + 30 + d);
  band.lineTo(0, c + 30);
  band.closeSubpath();
  QLinearGradient fill(0, c - 30, 0, c + 30);
  fill.setColorAt(0, rgba(0.85, 0.8, 0.98, 0));
  fill.setColorAt(0.5, rgba(0.85, 0.8, 0.98, 0.12));
  fill.setColorAt(1, rgba(0.85, 0.8, 0.98, 0));
  p.fillPath(band, fill);
}

// Slow curtains of light over the ink indigo wash.
void aurora(QPainter& p, QSizeF size, double phase) {
  const double w = size.width();
  const double h = size.height();
  struct Curtain {
    QColor color;
    double height;
    double shift;
  };
  const Curtain curtains[] = {{rgba(0.55, 0.49, 0.96, 0.16), 0.32, 0},
                              {rgba(0.27, 0.89, 0.66, 0.10), 0.42, 0.33},
                              {rgba(0.38, 0.65, 0.98, 0.12), 0.52, 0.66}};
  p.setPen(Qt::NoPen);
  for (const Curtain& curtain : curtains) {
    QPainterPath path;
    path.moveTo(0, h);
    for (int i = 0; i <= 64; ++i) {
      const double x = w * i / 64.0;
      const double wave =
          std::sin(kTau * (x / w + phase + curtain.shift)) + 0.5 * std::sin(kTau * (2 * x / w - phase + curtain.shift));
      path.lineTo(x, h * (curtain.height + 0.06 * wave));
    }
    path.lineTo(w, h);
    path.closeSubpath();
    QLinearGradient fade(0, h * (curtain.height - 0.1), 0, h);
    fade.setColorAt(0, curtain.color);
    QColor clear = curtain.color;
    clear.setAlphaF(0);
    fade.setColorAt(0.7, clear);
    p.fillPath(path, fade);
  }
}

void paint_overlay(QPainter& p, QSizeF size, BackgroundPreset preset, double phase) {
  using enum BackgroundPreset;
  switch (preset) {
    case constellationLive:
      twinkling_stars(p, size, phase);
      wandering_light(p, size, phase, rgba(0.65, 0.78, 0.95, 0.05));
      break;
    case topographicLive: rising_contours(p, size, phase); break;
    case blueprintLive: scan_line(p, size, phase); break;
    case halftoneLive: halftone_wave(p, size, phase); break;
    case auroraLive: aurora(p, size, phase); break;
    case isometricLive: isometric_sweep(p, size, phase); break;
    default: break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <preset> <width> <height> <frames>\n", argv[0]);
    return 2;
  }
  const auto preset = travik::ui::background_preset_from_raw(argv[1]);
  if (!preset || travik::ui::background_kind(*preset) != travik::ui::BackgroundKind::live) {
    std::fprintf(stderr, "not a live preset: %s\n", argv[1]);
    return 2;
  }
  const int width = std::stoi(argv[2]);
  const int height = std::stoi(argv[3]);
  const int frames = std::stoi(argv[4]);
  const QSizeF size(width, height);
  for (int frame = 0; frame < frames; ++frame) {
    QImage image(width, height, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    travik::ui::paint_background_preset(painter, size, *preset);
    paint_overlay(painter, size, *preset, static_cast<double>(frame) / frames);
    painter.end();
    for (int y = 0; y < height; ++y)
      std::fwrite(image.constScanLine(y), 1, static_cast<std::size_t>(width) * 3, stdout);
  }
  return 0;
}
