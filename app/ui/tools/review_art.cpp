// Draws the review session's own art into a folder:
//
//   travik_review_art <output folder>
//
// - travik-react-correct.png, travik-react-wince.png, travik-react-wave.png:
//   the elephant's reaction stickers, 144 × 144 (72 points at twice the
//   pixel density);
// - travik-gemgeyser-anim-01.png … -08.png: the eight drawings of the gem
//   geyser the session summary plays for a perfect session, 320 × 320
//   (the summary's 160-point mascot); 01 calm, 02 trunk up, 03–06 the
//   geyser rising, 07 at full height (held longest), 08 settling;
// - heartbeat.wav: one second of a low "lub-dub", 16-bit mono at 16 kHz,
//   which loops without a seam (silence at both ends);
// - the short sound effects (tools/review_sounds.h), 16-bit mono at 16 kHz.
//
// Everything is drawn from code, so the output is the same on every run.
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "review_sounds.h"

namespace {

constexpr double kPi = std::numbers::pi;

const QColor kSkin(0x9a, 0x8f, 0xd8);  // the elephant's lavender grey
const QColor kSkinShade(0x7b, 0x6f, 0xc4);
const QColor kEarInner(0xf0, 0xb8, 0xd0);
const QColor kInk(0x1c, 0x1a, 0x33);
const QColor kGemColors[] = {QColor(0x67, 0xe8, 0xf9), QColor(0xa7, 0x8b, 0xfa), QColor(0x6e, 0xe7, 0xb7),
                             QColor(0xfb, 0xbf, 0x24), QColor(0xf4, 0x72, 0xb6)};

enum class Eyes { open, happy, squeezed };

struct Pose {
  Eyes eyes = Eyes::open;
  double trunk_lift = 0;  // 0 hangs down, 1 points straight up
  bool smile = true;
};

// The elephant's head in a unit box of side `s` at the origin.
void draw_elephant(QPainter& p, double s, const Pose& pose) {
  p.save();
  p.setPen(QPen(kInk, s * 0.022, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Ears.
  for (int side : {-1, 1}) {
    const QRectF ear(s * 0.5 + side * s * 0.3 - s * 0.2, s * 0.26, s * 0.4, s * 0.46);
    p.setBrush(kSkinShade);
    p.drawEllipse(ear);
    p.setBrush(kEarInner);
    p.setPen(Qt::NoPen);
    p.drawEllipse(ear.adjusted(s * 0.07, s * 0.08, -s * 0.07, -s * 0.08));
    p.setPen(QPen(kInk, s * 0.022, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
  // Head.
  p.setPen(QPen(kInk, s * 0.022));
  QRadialGradient face(QPointF(s * 0.44, s * 0.38), s * 0.36);
  face.setColorAt(0, kSkin.lighter(118));
  face.setColorAt(1, kSkin);
  p.setBrush(face);
  p.drawEllipse(QRectF(s * 0.26, s * 0.22, s * 0.48, s * 0.46));
  // Trunk, in front of the face: a thick curve from its middle, lifted by
  // the pose.
  const QPointF root(s * 0.5, s * 0.6);
  const double angle = kPi / 2 - pose.trunk_lift * kPi * 0.95;  // down to up, curling to the right
  const QPointF tip = root + QPointF(std::cos(angle) * s * 0.1 + pose.trunk_lift * s * 0.32, std::sin(angle) * s * 0.3);
  QPainterPath trunk;
  trunk.moveTo(root);
  trunk.quadTo(root + QPointF(s * (0.02 + 0.3 * pose.trunk_lift), s * (0.18 - 0.03 * pose.trunk_lift)), tip);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kInk, s * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(trunk);
  p.setPen(QPen(kSkin, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(trunk);
  p.setPen(QPen(kInk, s * 0.022));
  // Eyes.
  p.setBrush(kInk);
  for (int side : {-1, 1}) {
    const QPointF eye(s * 0.5 + side * s * 0.1, s * 0.42);
    switch (pose.eyes) {
      case Eyes::open:
        p.setPen(Qt::NoPen);
        p.drawEllipse(eye, s * 0.032, s * 0.04);
        p.setBrush(Qt::white);
        p.drawEllipse(eye + QPointF(s * 0.01, -s * 0.014), s * 0.01, s * 0.01);
        p.setBrush(kInk);
        break;
      case Eyes::happy: {
        p.setPen(QPen(kInk, s * 0.024, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(eye.x() - s * 0.04, eye.y() - s * 0.02, s * 0.08, s * 0.07), 20 * 16, 140 * 16);
        p.setBrush(kInk);
        break;
      }
      case Eyes::squeezed: {
        p.setPen(QPen(kInk, s * 0.024, Qt::SolidLine, Qt::RoundCap));
        const double in = -side * s * 0.035;  // "> <"
        p.drawLine(eye + QPointF(-in, -s * 0.03), eye + QPointF(in, 0));
        p.drawLine(eye + QPointF(in, 0), eye + QPointF(-in, s * 0.03));
        break;
      }
    }
  }
  // Cheeks.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xf4, 0x72, 0xb6, 90));
  for (int side : {-1, 1}) p.drawEllipse(QPointF(s * 0.5 + side * s * 0.17, s * 0.51), s * 0.04, s * 0.025);
  // Mouth beside the trunk.
  p.setPen(QPen(kInk, s * 0.018, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  if (pose.smile) {
    p.drawArc(QRectF(s * 0.56, s * 0.52, s * 0.09, s * 0.07), 200 * 16, 140 * 16);
  } else {
    p.drawLine(QPointF(s * 0.57, s * 0.58), QPointF(s * 0.64, s * 0.565));
  }
  p.restore();
}

void draw_gem(QPainter& p, QPointF centre, double size, const QColor& color, double turn) {
  p.save();
  p.translate(centre);
  p.rotate(turn);
  QPainterPath gem;
  gem.moveTo(0, -size * 0.55);
  gem.lineTo(size * 0.45, -size * 0.15);
  gem.lineTo(0, size * 0.55);
  gem.lineTo(-size * 0.45, -size * 0.15);
  gem.closeSubpath();
  p.setPen(QPen(color.darker(160), std::max(1.0, size * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(color);
  p.drawPath(gem);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawPolygon(
      QPolygonF({QPointF(0, -size * 0.55), QPointF(size * 0.18, -size * 0.15), QPointF(-size * 0.18, -size * 0.15)}));
  p.restore();
}

void draw_sparkle(QPainter& p, QPointF at, double r, const QColor& color) {
  QPainterPath star;
  star.moveTo(at + QPointF(0, -r));
  star.quadTo(at, at + QPointF(r, 0));
  star.quadTo(at, at + QPointF(0, r));
  star.quadTo(at, at + QPointF(-r, 0));
  star.quadTo(at, at + QPointF(0, -r));
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(star);
}

QImage blank(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

bool save(const QImage& image, const QString& folder, const QString& name) {
  const QString path = folder + u'/' + name;
  if (!image.save(path, "PNG", 9)) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// A round badge behind a sticker's elephant.
void draw_badge(QPainter& p, double s, const QColor& tint) {
  QRadialGradient glow(QPointF(s / 2, s / 2), s / 2);
  glow.setColorAt(0, QColor(tint.red(), tint.green(), tint.blue(), 110));
  glow.setColorAt(0.8, QColor(tint.red(), tint.green(), tint.blue(), 60));
  glow.setColorAt(1, QColor(tint.red(), tint.green(), tint.blue(), 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QRectF(0, 0, s, s));
}

QImage sticker(const QString& kind) {
  constexpr int kSide = 144;
  QImage image = blank(kSide);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = kSide;
  if (kind == "correct") {
    draw_badge(p, s, QColor(0x34, 0xd3, 0x99));
    draw_elephant(p, s, {Eyes::happy, 0.55, true});
    // A check mark badge.
    p.setPen(QPen(kInk, s * 0.02));
    p.setBrush(QColor(0x34, 0xd3, 0x99));
    p.drawEllipse(QPointF(s * 0.8, s * 0.22), s * 0.12, s * 0.12);
    p.setPen(QPen(Qt::white, s * 0.035, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(
        QPolygonF({QPointF(s * 0.745, s * 0.225), QPointF(s * 0.785, s * 0.265), QPointF(s * 0.86, s * 0.18)}));
    draw_sparkle(p, QPointF(s * 0.17, s * 0.2), s * 0.06, QColor(0xfb, 0xbf, 0x24));
  } else if (kind == "wince") {
    draw_badge(p, s, QColor(0xfb, 0xbf, 0x24));
    draw_elephant(p, s, {Eyes::squeezed, 0.0, false});
    // A sweat drop.
    QPainterPath drop;
    drop.moveTo(s * 0.78, s * 0.2);
    drop.cubicTo(s * 0.84, s * 0.3, s * 0.86, s * 0.34, s * 0.78, s * 0.36);
    drop.cubicTo(s * 0.7, s * 0.34, s * 0.72, s * 0.3, s * 0.78, s * 0.2);
    p.setPen(QPen(kInk, s * 0.015));
    p.setBrush(QColor(0x93, 0xc5, 0xfd));
    p.drawPath(drop);
  } else {  // wave
    draw_badge(p, s, QColor(0x8b, 0x7c, 0xf6));
    draw_elephant(p, s, {Eyes::open, 0.95, true});
    // Motion lines beside the raised trunk.
    p.setPen(QPen(QColor(0xec, 0xf0, 0xfa), s * 0.02, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
      const double r = s * (0.08 + i * 0.05);
      p.drawArc(QRectF(s * 0.8 - r, s * 0.2 - r, 2 * r, 2 * r), -30 * 16, 60 * 16);
    }
  }
  return image;
}

// Frame `n` (1…8) of the gem geyser.
QImage geyser_frame(int n) {
  constexpr int kSide = 320;
  QImage image = blank(kSide);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = kSide;
  // How high the spout reaches (0…1) and how many gems are in the air.
  const double heights[] = {0, 0, 0.2, 0.4, 0.6, 0.8, 1.0, 0.5};
  const int gem_counts[] = {0, 0, 3, 5, 8, 11, 14, 9};
  const double height = heights[n - 1];
  const int gems = gem_counts[n - 1];
  // The elephant sits low in the frame so the spout has room above it.
  const double body = s * 0.62;
  p.save();
  p.translate((s - body) / 2, s - body - s * 0.02);
  const double lift = n == 1 ? 0.1 : 0.9;
  draw_elephant(p, body, {n == 7 || n == 8 ? Eyes::happy : Eyes::open, lift, true});
  p.restore();
  const QPointF spout((s - body) / 2 + body * 0.83, s - body - s * 0.02 + body * 0.33);
  if (height > 0) {
    // A column of light from the trunk's tip.
    const QPointF top(spout.x(), spout.y() - height * s * 0.55);
    QLinearGradient beam(spout, top);
    beam.setColorAt(0, QColor(0x67, 0xe8, 0xf9, 170));
    beam.setColorAt(1, QColor(0xa7, 0x8b, 0xfa, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(beam);
    QPainterPath column;
    column.moveTo(spout + QPointF(-s * 0.025, 0));
    column.lineTo(top + QPointF(-s * 0.07 * height, 0));
    column.lineTo(top + QPointF(s * 0.07 * height, 0));
    column.lineTo(spout + QPointF(s * 0.025, 0));
    column.closeSubpath();
    p.drawPath(column);
  }
  // Gems on fixed arcs out of the spout; each frame shows them further out.
  for (int i = 0; i < gems; ++i) {
    const double spread = (i % 2 == 0 ? -1 : 1) * (0.15 + 0.6 * ((i * 37) % 11) / 10.0);
    const double rise = 0.35 + 0.6 * ((i * 53) % 7) / 6.0;
    const double t = std::clamp(height * 1.2 - i * 0.04, 0.15, 1.0);
    const double x = spout.x() + spread * s * 0.32 * t;
    const double y = spout.y() - rise * s * 0.5 * std::sin(kPi * 0.5 * t) + (n == 8 ? s * 0.12 : 0);
    draw_gem(p, QPointF(x, y), s * (0.055 + 0.015 * (i % 3)), kGemColors[i % 5], i * 23.0);
  }
  if (n >= 6) {
    for (int i = 0; i < 4; ++i) {
      draw_sparkle(p, QPointF(s * (0.15 + 0.22 * i), s * (0.12 + 0.08 * (i % 2))), s * 0.03,
                   QColor(0xfb, 0xbf, 0x24, 220));
    }
  }
  return image;
}

// One second of "lub-dub": two low thumps, each a decaying 50–60 Hz tone,
// with silence at both ends so the loop has no click.
std::vector<qint16> heartbeat_samples(int rate) {
  std::vector<qint16> samples(static_cast<std::size_t>(rate), 0);
  struct Beat {
    double at, frequency, loudness, decay;
  };
  const Beat beats[] = {{0.05, 58, 0.9, 18}, {0.33, 50, 0.65, 22}};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double value = 0;
    for (const auto& beat : beats) {
      const double u = t - beat.at;
      if (u < 0 || u > 0.35) continue;
      const double attack = std::min(1.0, u / 0.008);
      const double pitch = beat.frequency * (1.0 + 0.6 * std::exp(-u * 30));  // a thump falls in pitch
      value += beat.loudness * attack * std::exp(-u * beat.decay) * std::sin(2 * kPi * pitch * u);
    }
    samples[i] = static_cast<qint16>(std::clamp(value, -1.0, 1.0) * 30000);
  }
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  bool ok = true;
  for (const char* kind : {"correct", "wince", "wave"}) {
    ok &= save(sticker(kind), folder, QStringLiteral("travik-react-%1.png").arg(kind));
  }
  for (int n = 1; n <= 8; ++n) {
    ok &= save(geyser_frame(n), folder, QStringLiteral("travik-gemgeyser-anim-%1.png").arg(n, 2, 10, QChar(u'0')));
  }
  constexpr int kRate = 16000;
  ok &= travik::ui::tools::write_wav(folder + QStringLiteral("/heartbeat.wav"), heartbeat_samples(kRate), kRate);
  for (const auto& clip : travik::ui::tools::sound_effect_clips(kRate)) {
    ok &= travik::ui::tools::write_wav(folder + QLatin1Char('/') + clip.file_name, clip.samples, kRate);
  }
  return ok ? 0 : 1;
}
