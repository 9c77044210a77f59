// The marks the sign-in screens draw (the application's own above the
// welcome, Google's on its button) ship with the design system and decode.
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace travik::ui {
namespace {

TEST(SignInMarks, EachMarkDecodesAtTheSizeItIsDrawn) {
  static int argc = 1;
  static char name[] = "sign_in_marks_test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  for (const char* file : {"travik-mark.svg", "google-logo.svg"}) {
    QImageReader reader(QStringLiteral(":/qt/qml/Travik/UI/art/") + QLatin1String(file));
    reader.setScaledSize(QSize(104, 104));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << file << ": " << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(104, 104)) << file;
    // Drawn, not blank: a fifth of it at least is opaque.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
    EXPECT_GE(opaque * 5, image.width() * image.height()) << file;
  }
}

}  // namespace
}  // namespace travik::ui
