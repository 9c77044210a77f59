// The four widget faces drawn as the program draws them, with and without
// the program's own day and mood art, over the user's snapshot and over the
// sample figures. With TRAVIK_SHOT_DIR set, each face is kept to look at.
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

bool without_art(const QString& name) { return !name.startsWith("widget-") && widget_image_exists(name); }

struct Face {
  const char* family;
  QSize size;
};
constexpr Face kFaces[] = {
    {"small", {170, 170}}, {"medium", {364, 170}}, {"large", {364, 382}}, {"minimal", {170, 170}}};

struct Case {
  const char* name;
  bool snapshot;  // else the sample figures
};

// Every day of a streak's month has its day art, and every mood two
// pictures of mood art: no widget falls back to its bare gradients.
TEST(WidgetFacesTest, TheProgramShipsDayArtAndMoodArt) {
  for (int day = 1; day <= 30; ++day) {
    const QString name = "widget-day-" + QString::number(day).rightJustified(2, '0');
    EXPECT_TRUE(widget_image_exists(name)) << qPrintable(name);
  }
  for (const char* mood : {"happy", "smug", "celebrating", "euphoric", "buff", "hopeful", "worried", "watching", "sad",
                           "sleeping", "dead", "thinking"}) {
    for (int variant = 1; variant <= 2; ++variant) {
      const QString name = QString("widget-mood-%1-%2").arg(mood).arg(variant);
      EXPECT_TRUE(widget_image_exists(name)) << qPrintable(name);
    }
  }
}

// A face with art differs from the same face drawn with its gradients alone.
TEST(WidgetFacesTest, EachFaceDrawsItsArtWhenThereIsSomeAndItsGradientsWhenNot) {
  const Case cases[] = {
      // Streak 31, reviewed today: the day art of day 1.
      {"snapshot", true},
      // No snapshot: the sample figures' "hopeful" mood has mood art.
      {"sample", false},
  };
  QTemporaryDir out;
  const QString shots = qEnvironmentVariable("TRAVIK_SHOT_DIR");
  for (const auto& c : cases) {
    testing::ScopedDataHome home;
    if (c.snapshot) {
      ASSERT_FALSE(write_snapshot({.due_count = 5,
                                   .streak = 31,
                                   .gems = 120,
                                   .last_review_date = "2025-03-10",
                                   .motivational_message = "Thirty-one days! Keep the streak alive with today's cards.",
                                   .updated_at = "2025-03-10T08:00:00.000Z"}));
    }
    const TravikEntry entry = make_entry(kMorning, std::nullopt);
    EXPECT_EQ(entry.streak, c.snapshot ? 31 : 14) << c.name;
    for (const auto& [family, size] : kFaces) {
      QImage faces[2];
      for (const bool art : {true, false}) {
        const QString name = QString("widget-%1-%2-%3").arg(family, c.name, art ? "art" : "no-art");
        const QString png = (shots.isEmpty() ? out.path() : shots) + "/" + name + ".png";
        const ImageExists exists = art ? ImageExists(widget_image_exists) : ImageExists(without_art);
        const auto error = render_widget(family, entry, kMorning, png, exists);
        ASSERT_FALSE(error) << qPrintable(name) << ": " << qPrintable(*error);
        faces[art ? 0 : 1] = QImage(png);
        ASSERT_EQ(faces[art ? 0 : 1].size() / faces[art ? 0 : 1].devicePixelRatio(), size) << qPrintable(name);
      }
      // The mood widget draws no art behind its mascot; the others do.
      if (QString(family) == "minimal") continue;
      EXPECT_NE(faces[0], faces[1]) << family << " " << c.name;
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
