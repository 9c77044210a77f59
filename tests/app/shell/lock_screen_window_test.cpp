// The whole window with a PIN set: the lock screen covers it, and the tab
// shell is not built, until the right PIN is typed into its field; five
// wrong PINs lock the entry with a countdown; with fingerprint unlock
// switched on, the reader is asked at once. TRAVIK_SHOT_DIR=<dir> keeps
// the window images (1440x900 and 800x600) for a look by eye.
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
#include "app/shell/links/url_route.h"
#include "app/ui/controls/dark_controls.h"
#include "app/ui/design_system.h"
#include "tests/app/shell/fake_biometrics.h"
#include "tests/app/shell/fake_pin_keychain.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/scoped_data_home.h"

namespace travik::app {
namespace {

// Runs the real TravikApp with its QML window on the offscreen platform, replacing the keychain,
// the lock's clock and the fingerprint reader with fakes. SetUp writes the settings and the
// keychain item, starts the application, registers the QML modules and only then loads the window.
// The tests send key presses, clicks and clock steps, find items by their object names and compare
// what these show with the state of app_->lock(). Everything advances in the event loop, so a step
// has to be awaited before the next one.
class LockScreenWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The platform is read when the application object is created, and the graphics API has to be
    // chosen before the first window, so both lines come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Static, because QGuiApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "lock_screen_window_test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) application_ = new QGuiApplication(argc, argv);
    ui::use_dark_controls();
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The paths point into the test's temporary folder, which keeps the run away from the user's
    // own data and settings.
    AppPaths paths;
    paths.data_dir = dir_.filePath("data");
    paths.settings_file = dir_.filePath("settings.ini");
    paths.config_file = dir_.filePath("travik.json");
    paths.temp_dir = dir_.path();
    paths.program_path = "travik";
    // Each temporary QSettings writes its value to the file when it is destroyed, so the
    // application finds all of them when it opens the file.
    QSettings(paths.settings_file, QSettings::IniFormat).setValue("travik.onboarding.completed", true);

    // The new database has no lock state yet, so this marker and the keychain item below are what
    // tell the application of a PIN.
    QSettings(paths.settings_file, QSettings::IniFormat).setValue("travik.pin.configured", true);
    QSettings(paths.settings_file, QSettings::IniFormat).setValue(kBiometricEnabledKey, fingerprint_switched_on_);

    auto keychain = std::make_unique<test::FakePinKeychain>();
    keychain->items.insert(pin_item::hash, QByteArray::fromStdString(auth_hash("4821")));
    auto clock = std::make_unique<test::ManualLockClock>();
    // The application takes ownership of the clock; this plain pointer stays usable only while
    // app_ lives.
    clock_ = clock.get();
    app_ = std::make_unique<TravikApp>(paths, UiScreenRequest{}, AppClock::system(), std::move(keychain), nullptr,
                                       std::move(clock));
    // Attached before the startup, so that the check the lock screen asks for by itself already
    // goes to the fake.
    app_->lock()->use_biometrics(biometrics_);
    app_->run_startup();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app_->app_state()->is_loading(); }, 30000));

    register_shell_module(engine_);
    ui::register_design_system(engine_, paths.settings_file, app_->qml_clock());
    features::register_features(app_->catalog());
    // Initial properties apply to objects created by a later load, so this has to stand before it.
    engine_.setInitialProperties({{"app", QVariant::fromValue(app_.get())}});
    engine_.load(QUrl("qrc:/travik/shell/Main.qml"));
    // load() returns nothing, and a QML file that fails to load shows only as an empty list of
    // root objects.
    ASSERT_FALSE(engine_.rootObjects().isEmpty());
    window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().first());
    ASSERT_TRUE(window_);
    window_->show();
  }

  // Uses a throwaway database just to make the hash, as the application's own does not exist yet.
  // The database is declared after its folder and is therefore closed before the folder is
  // removed.
  static std::string auth_hash(const char* pin) {
    QTemporaryDir scratch;
    auto db = facade::TravikDatabase::open(scratch.filePath("h.db").toStdString(), scratch.filePath("m").toStdString());
    return (*db)->auth_hash_pin(pin).value();
  }

  QQuickItem* pin_field() const { return window_->findChild<QQuickItem*>("pinField"); }
  // Tests whether the tab strip exists at all, not whether it is visible: a shell that was built
  // but covered would count as built.
  bool tab_shell_built() const { return window_->findChild<QQuickItem*>("tabStrip") != nullptr; }
  // A missing or hidden line reads as empty, so waiting for a text also waits until it can be
  // seen.
  QString error_line() const {
    auto* line = window_->findChild<QQuickItem*>("lockErrorLine");
    return line && line->isVisible() ? line->property("text").toString() : QString();
  }

  // Needs both the visible field and the model's word, so neither a screen still being built nor a
  // stale one passes.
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

  // Key events go to the item with focus, so the field takes it first. No Return is sent: the four
  // digits are enough to start the check.
  void type_pin(const QString& pin) {
    QQuickItem* field = pin_field();
    field->forceActiveFocus();
    for (const QChar digit : pin) QTest::keyClick(window_, digit.toLatin1());
  }

  void shots(const QString& step) {
    for (const QSize size : {QSize(1440, 900), QSize(800, 600)}) {
      window_->resize(size);
      ASSERT_TRUE(test::wait_until([&] { return window_->width() == size.width(); }));
      QTest::qWait(200);  // let the size settle into a frame
      keep_shot(QString("lock-%1-%2x%3.png").arg(step).arg(size.width()).arg(size.height()));
    }
  }

  QQuickItem* item(const char* name) const { return window_->findChild<QQuickItem*>(name); }
  // The centre is mapped to scene coordinates, which are those the window takes for the click.
  void click(QQuickItem* target) {
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  }

  static inline QGuiApplication* application_ = nullptr;
  bool fingerprint_switched_on_ = false;
  test::FakeBiometrics biometrics_;
  QTemporaryDir dir_;
  travik::testing::ScopedDataHome data_home_;  // the widget folder: private to the test
  test::ManualLockClock* clock_ = nullptr;
  // Its pools wait for the deck import the unlock starts, before the folder goes.
  std::unique_ptr<TravikApp> app_;
  // Declared after app_ and so destroyed before it: the QML objects that use the application go
  // while it still exists.
  QQmlApplicationEngine engine_;
  QQuickWindow* window_ = nullptr;
};

TEST_F(LockScreenWindow, CoversTheWindowUntilTheRightPinIsTyped) {
  ASSERT_TRUE(test::wait_until([&] { return lock_screen_showing(); }));
  EXPECT_FALSE(tab_shell_built()) << "nothing runs under the lock";
  shots("welcome");

  // A deck file opened under the lock waits for it.
  app_->openUrl(QUrl::fromLocalFile(TRAVIK_TEST_FIXTURES_DIR "/anki/media.apkg"));
  ASSERT_TRUE(test::wait_until([&] { return !app_->app_state()->pending_import().isEmpty(); }));
  // Gives a sheet that opens wrongly the time to appear; checking at once would pass too easily.
  QTest::qWait(200);
  EXPECT_EQ(window_->findChild<QQuickItem*>("importShareSheet"), nullptr);

  type_pin("1234");
  ASSERT_TRUE(test::wait_until([&] { return error_line() == "Incorrect PIN. Try again."; }));
  EXPECT_EQ(pin_field()->property("text").toString(), "") << "a wrong PIN clears the entry";
  shots("wrong-pin");

  // Starts at 2 because the first wrong PIN was typed above.
  for (int failure = 2; failure <= 5; ++failure) {
    // A disabled field would lose the digits, so each round waits until the entry is open again.
    ASSERT_TRUE(test::wait_until([&] { return !app_->lock()->busy() && pin_field()->isEnabled(); }));
    type_pin("1234");
    // For failures 2 to 4 the second condition ends this wait at once; only the fifth waits for
    // the lockout to start.
    ASSERT_TRUE(test::wait_until([&] { return app_->lock()->lockout_remaining() > 0 || failure < 5; }));
    ASSERT_TRUE(test::wait_until([&] { return !app_->lock()->busy(); }));
  }
  ASSERT_TRUE(test::wait_until([&] { return error_line() == "Too many attempts. Try again in 30s."; }));
  auto* entry = window_->findChild<QQuickItem*>("lockPinEntry");
  EXPECT_FALSE(entry->isEnabled());
  EXPECT_DOUBLE_EQ(entry->opacity(), 0.5);
  shots("countdown");
  // 30 seconds less 12 leaves 18, and the 18 advanced later bring it to 0. Nothing calls the
  // refresh here: the application's own tick has to notice the clock, which takes up to a second
  // of real time.
  clock_->advance(12);
  ASSERT_TRUE(test::wait_until([&] { return error_line() == "Too many attempts. Try again in 18s."; }, 3000))
      << "the line follows the clock once a second";
  clock_->advance(18);
  ASSERT_TRUE(test::wait_until([&] { return entry->isEnabled(); }, 3000));
  EXPECT_EQ(error_line(), "");

  type_pin("4821");
  ASSERT_TRUE(test::wait_until([&] { return app_->lock()->unlocking(); }));
  shots("unlocked");
  ASSERT_TRUE(test::wait_until([&] { return app_->lock()->is_unlocked(); }));
  EXPECT_FALSE(app_->lock()->shows_lock_screen());
  // The shell is built only after the unlock, and the waiting deck file is then taken up, so its
  // sheet is awaited last.
  ASSERT_TRUE(test::wait_until([&] { return tab_shell_built(); }));
  EXPECT_TRUE(test::wait_until([&] { return window_->findChild<QQuickItem*>("importShareSheet") != nullptr; }))
      << "the file opened under the lock opens now";
}

// A link to a deck (from the desktop's search or a browser) opened while
// the lock is shut waits behind it, and opens the deck once the PIN is in.
TEST_F(LockScreenWindow, ADeckLinkOpenedUnderTheLockOpensAfterIt) {
  ASSERT_TRUE(test::wait_until([&] { return lock_screen_showing(); }));
  // The deck is created directly in the application's database, so the link has something to open
  // although the window is still locked.
  auto deck = app_->core().db()->create_deck("local", "Opened while locked", "");
  ASSERT_TRUE(deck.has_value());
  app_->openUrl(open_deck_url(QString::fromStdString(deck->id)));
  QCoreApplication::processEvents();
  EXPECT_FALSE(tab_shell_built());

  type_pin("4821");
  ASSERT_TRUE(test::wait_until([&] { return app_->lock()->is_unlocked(); }));
  ASSERT_TRUE(test::wait_until([&] {
    // The title does not exist until the deck's screen is built, so the pointer is checked before
    // its text is compared.
    auto* title = window_->findChild<QQuickItem*>("deckTitle");
    return title && title->isVisible() && title->property("text").toString() == "Opened while locked";
  })) << "the deck's screen opens once the lock is open";
}

struct LockScreenWithFingerprint : LockScreenWindow {
  // Set in the constructor because SetUp() reads it, and the test framework constructs the fixture
  // before calling that.
  LockScreenWithFingerprint() { fingerprint_switched_on_ = true; }
};

TEST_F(LockScreenWithFingerprint, AsksForAFingerAtOnceAndKeepsThePinOpen) {
  ASSERT_TRUE(test::wait_until([&] { return lock_screen_showing(); }));
  // Nothing has been pressed so far, so this first evaluation comes from the lock screen itself.
  ASSERT_TRUE(test::wait_until([&] { return biometrics_.evaluations == 1; })) << "the reader is asked by itself";
  // The pictures show the screen once it has faded in.
  ASSERT_TRUE(test::wait_until([&] { return window_->grabWindow().pixelColor(4, 4) == QColor("#0A0A19"); }));
  QQuickItem* button = item("lockBiometricButton");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isVisible());
  shots("fingerprint");

  biometrics_.answer(BiometricCheck::Outcome::not_matched);
  ASSERT_TRUE(test::wait_until([&] { return app_->lock()->biometric_fail_trigger() == 1; }));
  EXPECT_EQ(app_->lock()->pin_error(), "") << "a finger that does not match shows no text";
  EXPECT_TRUE(pin_field()->isEnabled());
  EXPECT_FALSE(app_->lock()->unlocking());
  shots("fingerprint-no-match");

  // The check before this one has been answered, so the key has to start a new one and raise the
  // count to 2.
  QTest::keyClick(window_, Qt::Key_Return);
  ASSERT_TRUE(test::wait_until([&] { return biometrics_.evaluations == 2; })) << "Return presses the button";
  biometrics_.answer(BiometricCheck::Outcome::failed);
  ASSERT_TRUE(test::wait_until([&] { return app_->lock()->biometric_fail_trigger() == 2; }));

  click(button);
  ASSERT_TRUE(test::wait_until([&] { return biometrics_.evaluations == 3; })) << "the button asks again";
  // The match alone opens the window; no PIN is typed in this test.
  biometrics_.answer(BiometricCheck::Outcome::matched);
  ASSERT_TRUE(test::wait_until([&] { return app_->lock()->is_unlocked(); }));
  ASSERT_TRUE(test::wait_until([&] { return tab_shell_built(); }));
}

TEST_F(LockScreenWindow, WithoutTheSwitchNoFingerIsAskedFor) {
  ASSERT_TRUE(test::wait_until([&] { return lock_screen_showing(); }));
  // Lets a request made late be counted before the check for none.
  test::process_events();
  EXPECT_EQ(biometrics_.evaluations, 0);
  QQuickItem* button = item("lockBiometricButton");
  // Either is accepted: a button that was not created or one that is hidden.
  EXPECT_TRUE(!button || !button->isVisible());
}

}  // namespace
}  // namespace travik::app
