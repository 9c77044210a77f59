// The whole window with a PIN set: the lock screen covers it until the right
// PIN is typed into its field. TRAVIK_SHOT_DIR=<dir> keeps the window images
// (1440x900 and 800x600) for a look by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/features/feature_registry.h"
#include "app/shell/shell_module.h"
#include "app/shell/travik_app.h"
#include "app/ui/controls/dark_controls.h"
#include "app/ui/design_system.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/support/scoped_data_home.h"

namespace travik::app {
namespace {

class FixedPinStore : public PinHashStore {
 public:
  std::optional<QString> hash;
  std::optional<QString> read_pin_hash() const override { return hash; }
};

class LockScreenWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    static int argc = 1;
    static char name[] = "lock_screen_window_test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) application_ = new QGuiApplication(argc, argv);
    ui::use_dark_controls();
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    AppPaths paths;
    paths.data_dir = dir_.filePath("data");
    paths.settings_file = dir_.filePath("settings.ini");
    paths.config_file = dir_.filePath("travik.json");
    paths.temp_dir = dir_.path();
    paths.program_path = "travik";
    QSettings(paths.settings_file, QSettings::IniFormat).setValue("travik.onboarding.completed", true);

    auto store = std::make_unique<FixedPinStore>();
    store_ = store.get();
    app_ = std::make_unique<TravikApp>(paths, UiScreenRequest{}, std::move(store));
    app_->run_startup();
    auto db = app_->services()->core_source()();
    ASSERT_TRUE(db);
    store_->hash = QString::fromStdString(db->auth_hash_pin("4821").value());
    app_->lock()->refreshPinConfigured();

    register_shell_module(engine_);
    ui::register_design_system(engine_, paths.settings_file);
    features::register_features(app_->catalog());
    engine_.setInitialProperties({{"app", QVariant::fromValue(app_.get())}});
    engine_.load(QUrl("qrc:/travik/shell/Main.qml"));
    ASSERT_FALSE(engine_.rootObjects().isEmpty());
    window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().first());
    ASSERT_TRUE(window_);
    window_->show();
  }

  QQuickItem* pin_field() const { return window_->findChild<QQuickItem*>("pinField"); }

  bool lock_screen_showing() const {
    QQuickItem* field = pin_field();
    return field && field->isVisible() && app_->lock()->shows_lock_screen();
  }

  void keep_shot(const QString& name) {
    const QString dir = QString::fromLocal8Bit(qgetenv("TRAVIK_SHOT_DIR"));
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    window_->grabWindow().save(QDir(dir).filePath(name));
  }

  void type_pin(const QString& pin) {
    QQuickItem* field = pin_field();
    field->forceActiveFocus();
    field->setProperty("text", QString());
    for (const QChar digit : pin) QTest::keyClick(window_, digit.toLatin1());
    QTest::keyClick(window_, Qt::Key_Return);
  }

  static inline QGuiApplication* application_ = nullptr;
  QTemporaryDir dir_;
  travik::testing::ScopedDataHome data_home_;  // the widget folder: private to the test
  FixedPinStore* store_ = nullptr;
  std::unique_ptr<TravikApp> app_;
  QQmlApplicationEngine engine_;
  QQuickWindow* window_ = nullptr;
};

TEST_F(LockScreenWindow, CoversTheWindowUntilTheRightPinIsTyped) {
  ASSERT_TRUE(test::wait_until([&] { return lock_screen_showing(); }));
  for (const QSize size : {QSize(1440, 900), QSize(800, 600)}) {
    window_->resize(size);
    ASSERT_TRUE(test::wait_until([&] { return window_->width() == size.width(); }));
    QTest::qWait(200);  // let the size settle into a frame
    keep_shot(QString("lock-%1x%2.png").arg(size.width()).arg(size.height()));
  }

  type_pin("1234");
  ASSERT_TRUE(test::wait_until([&] { return app_->lock()->message() == "Incorrect PIN"; }));
  EXPECT_TRUE(lock_screen_showing());
  keep_shot("lock-wrong-pin.png");

  type_pin("4821");
  ASSERT_TRUE(test::wait_until([&] { return app_->lock()->is_unlocked(); }));
  EXPECT_FALSE(app_->lock()->shows_lock_screen());
}

}  // namespace
}  // namespace travik::app
