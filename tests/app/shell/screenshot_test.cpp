// Starts the application on each of the six tabs with "-uiScreen=<tab>"
// on the offscreen platform and checks that the saved window image is not
// blank; and, on an X display, that a window drawn in software starts
// without loading an OpenGL driver.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

int distinct_colours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

// Qt Quick's software renderer as the user asks for it, and the renderer
// the application picks for the machine on its own.
struct Renderer {
  const char* name;
  const char* backend;  // QT_QUICK_BACKEND; nullptr: unset
};

TEST(ScreenshotTest, EveryTabDrawsAWindow) {
  for (const Renderer renderer : {Renderer{"software", "software"}, Renderer{"own choice", nullptr}}) {
    for (const char* tab : {"dashboard", "insights", "trbrain", "shop", "friends", "settings"}) {
      SCOPED_TRACE(renderer.name);
      QTemporaryDir home;
      ASSERT_TRUE(home.isValid());
      QDir().mkpath(home.filePath("config/Travik"));
      QFile settings(home.filePath("config/Travik/settings.ini"));
      ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
      settings.write("[General]\ntravik.onboarding.completed=true\n");
      settings.close();

      const QString image_path = home.filePath(QString("%1.png").arg(tab));
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert("QT_QPA_PLATFORM", "offscreen");
      environment.remove("QT_QUICK_BACKEND");
      environment.remove("QSG_RHI_BACKEND");
      if (renderer.backend) environment.insert("QT_QUICK_BACKEND", renderer.backend);
      environment.insert("HOME", home.path());
      environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
      environment.insert("XDG_DATA_HOME", home.filePath("data"));
      environment.insert("XDG_RUNTIME_DIR", home.path());
      environment.insert("TRAVIK_SCREENSHOT", image_path);

      QProcess app;
      app.setProcessEnvironment(environment);
      app.setProcessChannelMode(QProcess::ForwardedChannels);
      app.start(TRAVIK_APP_BINARY, {QString("-uiScreen=%1").arg(tab)});
      ASSERT_TRUE(app.waitForFinished(60000)) << tab;
      EXPECT_EQ(app.exitCode(), 0) << tab;

      QImage image(image_path);
      ASSERT_FALSE(image.isNull()) << tab;
      EXPECT_GE(image.width(), 800) << tab;
      EXPECT_GT(distinct_colours(image), 8) << tab;
    }
  }
}

// Nothing draws with OpenGL there; an OpenGL context made anyway (the web
// engine makes one at start-up) would load Mesa's rasteriser, about 55 MB.
TEST(ScreenshotTest, AWindowDrawnInSoftwareLoadsNoOpenGlDriver) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.insert("QT_QUICK_BACKEND", "software");
  environment.remove("QT_XCB_GL_INTEGRATION");
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
  environment.insert("XDG_DATA_HOME", home.filePath("data"));
  environment.insert("XDG_RUNTIME_DIR", home.path());
  environment.insert("TRAVIK_STARTUP_PROBE", "quit");

  QProcess app;
  app.setProcessEnvironment(environment);
  app.start(TRAVIK_APP_BINARY, {});
  ASSERT_TRUE(app.waitForStarted(60000));
  // Read while it settles after its first frames, before it quits.
  QByteArray printed;
  while (!printed.contains("start-up finished") && app.waitForReadyRead(60000)) printed += app.readAllStandardOutput();
  ASSERT_TRUE(printed.contains("start-up finished")) << printed.toStdString();
  QFile maps(QString("/proc/%1/maps").arg(app.processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  EXPECT_FALSE(mapped.contains("_dri.so")) << "an OpenGL driver is loaded";
  EXPECT_FALSE(mapped.contains("libLLVM")) << "Mesa's compiler is loaded";
  ASSERT_TRUE(app.waitForFinished(60000));
  EXPECT_EQ(app.exitCode(), 0);
}

}  // namespace
