// The four widget faces drawn as the program draws them, with and without
// art, over the user's snapshot and over the sample figures. Art here is the
// test's own (tests/fixtures/widgets/art), compiled in beside the program's
// mascots as an artist's day and mood art would be. With TRAVIK_SHOT_DIR
// set, each face is kept to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "tests/support/scoped_data_home.h"
#include "widgets/provider/widget_entry.h"
#include "widgets/shared/widget_snapshot.h"
#include "widgets/views/widget_render.h"

namespace travik::widgets {
namespace {

const QDateTime kMorning(QDate(2025, 3, 10), QTime(10, 20));
// The fixtures' flat colours: the day art's and the mood art's.
const QColor kDayArt(0x2a, 0x7f, 0x62);
const QColor kMoodArt(0x8a, 0x4f, 0x2a);

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

bool without_art(const QString& name) { return !name.startsWith("widget-") && widget_image_exists(name); }

struct Face {
  const char* family;
  QSize size;
};
constexpr Face kFaces[] = {{"small", {170, 170}}, {"medium", {364, 170}}, {"large", {364, 382}}, {"minimal", {170, 170}}};

struct Case {
  const char* name;
  bool snapshot;  // else the sample figures
  bool art;
  QColor corner;  // the art's colour in the corner, when there is art
};

TEST(WidgetFacesTest, EachFaceDrawsItsArtWhenThereIsSomeAndItsGradientsWhenNot) {
  const Case cases[] = {
      // Streak 31, reviewed today: the day art of day 1.
      {"snapshot-art", true, true, kDayArt},
      {"snapshot-no-art", true, false, {}},
      // No snapshot: the sample figures' "hopeful" mood has mood art.
      {"sample-art", false, true, kMoodArt},
      {"sample-no-art", false, false, {}},
  };
  QTemporaryDir out;
  const QString shots = qEnvironmentVariable("TRAVIK_SHOT_DIR");
  for (const auto& c : cases) {
    testing::ScopedDataHome home;
    if (c.snapshot) {
      ASSERT_FALSE(write_snapshot({.due_count = 5, .streak = 31, .gems = 120, .last_review_date = "2025-03-10",
                                   .motivational_message = "Thirty-one days! Keep the streak alive with today's cards.",
                                   .updated_at = "2025-03-10T08:00:00.000Z"}));
    }
    const TravikEntry entry = make_entry(kMorning, std::nullopt);
    EXPECT_EQ(entry.streak, c.snapshot ? 31 : 14) << c.name;
    for (const auto& [family, size] : kFaces) {
      const QString name = QString("widget-%1-%2").arg(family, c.name);
      const QString png = (shots.isEmpty() ? out.path() : shots) + "/" + name + ".png";
      const ImageExists exists = c.art ? ImageExists(widget_image_exists) : ImageExists(without_art);
      const auto error = render_widget(family, entry, kMorning, png, exists);
      ASSERT_FALSE(error) << qPrintable(name) << ": " << qPrintable(*error);
      const QImage image(png);
      ASSERT_EQ(image.size() / image.devicePixelRatio(), size) << qPrintable(name);
      const QColor corner = image.pixelColor(3, 3);
      if (c.art) {
        EXPECT_TRUE(near(corner, c.corner)) << qPrintable(name) << ": " << qPrintable(corner.name());
      } else {
        EXPECT_FALSE(near(corner, kDayArt) || near(corner, kMoodArt)) << qPrintable(name);
      }
    }
  }
}

}  // namespace
}  // namespace travik::widgets

int main(int argc, char** argv) {
  // Drawn in software, as the program draws its widgets.
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
