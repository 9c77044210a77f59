// The whole application as a new user meets it: the real main window over
// the real services on a fresh, empty data folder, walked by the Qt Quick
// tests in first_hour/ through clicks and keys. The tests reach the
// application through the context property "firstHour" (a fresh folder, the
// fixtures, screenshots). Fails when any QML view prints a warning.
// TRAVIK_SHOT_DIR=<dir> keeps a window image of each step.
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>

#include "app/card_view/card_web_engine.h"
#include "app/features/feature_registry.h"
#include "app/shell/shell_module.h"
#include "app/shell/travik_app.h"
#include "app/ui/controls/dark_controls.h"
#include "app/ui/design_system.h"
#include "tests/app/quick_test_run.h"

namespace {

// One fresh data folder with its application object, as `make run` starts
// it on a machine that never ran Travik.
class FirstHour : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* app READ app NOTIFY appChanged)
  // Window images are kept (TRAVIK_SHOT_DIR is set).
  Q_PROPERTY(bool keepsShots READ keeps_shots CONSTANT)

 public:
  explicit FirstHour(QString fixtures) : fixtures_(std::move(fixtures)) {}

  QObject* app() const { return app_.get(); }
  bool keeps_shots() const { return !qEnvironmentVariable("TRAVIK_SHOT_DIR").isEmpty(); }

  // A new application over a new, empty folder; the previous one is gone.
  Q_INVOKABLE QObject* startFreshFolder() {
    app_.reset();
    folder_ = std::make_unique<QTemporaryDir>();
    travik::app::AppPaths paths;
    paths.data_dir = folder_->filePath("data/Travik");
    paths.settings_file = folder_->filePath("config/Travik/settings.ini");
    paths.config_file = folder_->filePath("config/Travik/travik.json");
    paths.temp_dir = folder_->filePath("tmp");
    paths.program_path = "travik";
    QDir().mkpath(paths.temp_dir);
    app_ = std::make_unique<travik::app::TravikApp>(paths, travik::app::UiScreenRequest{});
    travik::features::register_features(app_->catalog());
    QQmlEngine::setObjectOwnership(app_.get(), QQmlEngine::CppOwnership);
    emit appChanged();
    return app_.get();
  }
  // The start-up task, which the program runs once the window shows.
  Q_INVOKABLE void runStartup() { app_->run_startup(); }
  Q_INVOKABLE void closeApp() {
    app_.reset();
    emit appChanged();
  }

  // What the folder's database holds, for the checks after each step: one
  // entry per card with its deck's name, faces, kind, state and tags.
  Q_INVOKABLE QVariantList storedCards() const {
    QVariantList cards;
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    if (!db) return cards;
    auto dashboard = db->get_dashboard_data("local");
    if (!dashboard) return cards;
    for (const auto& deck : dashboard->decks) {
      auto deck_cards = db->get_deck_cards(deck.id);
      if (!deck_cards) continue;
      for (const auto& card : *deck_cards) {
        QStringList tags;
        if (auto stored = db->get_card_tags(card.id)) {
          for (const auto& tag : *stored) tags << QString::fromStdString(tag.name);
        }
        cards << QVariantMap{{"deck", QString::fromStdString(deck.name)},
                             {"front", QString::fromStdString(card.front_content)},
                             {"back", QString::fromStdString(card.back_content)},
                             {"cloze", card.card_type == travik::facade::FfiCardType::Cloze},
                             {"isNew", card.card_state == travik::facade::FfiCardState::New},
                             {"tags", tags}};
      }
    }
    return cards;
  }

  Q_INVOKABLE QString fixture(const QString& name) const { return QDir(fixtures_).filePath(name); }

  // History a walk needs before it starts, written through the facade as
  // the application would have: a streak counted on each of `days` days in
  // a row, the last of them `ending_days_ago` days before today (local days).
  Q_INVOKABLE bool seedStreak(int days, int ending_days_ago) const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    if (!db) return false;
    const QDate today = QDate::currentDate();
    for (int back = ending_days_ago + days - 1; back >= ending_days_ago; --back) {
      if (!db->update_streak("local", today.addDays(-back).toString(Qt::ISODate).toStdString())) return false;
    }
    return true;
  }
  // Buys `item` with gems earned for it.
  Q_INVOKABLE bool buyItem(const QString& item, int cost) const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    return db && db->award_review_gems("local", cost, false) && db->purchase_item("local", item.toStdString(), cost);
  }
  // Buys `item` and wears it.
  Q_INVOKABLE bool wearCosmetic(const QString& item, int cost) const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    return buyItem(item, cost) && db->equip_cosmetic("local", item.toStdString());
  }

  // Saves the window's image as <step>-<width>x<height>.png in
  // TRAVIK_SHOT_DIR, when set.
  Q_INVOKABLE void shot(QObject* window, const QString& step) const {
    const QString dir = qEnvironmentVariable("TRAVIK_SHOT_DIR");
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (dir.isEmpty() || !quick) return;
    QDir().mkpath(dir);
    const QImage image = quick->grabWindow();
    image.save(QDir(dir).filePath(QString("%1-%2x%3.png").arg(step).arg(quick->width()).arg(quick->height())));
  }

 signals:
  void appChanged();

 private:
  QString fixtures_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<travik::app::TravikApp> app_;
};

class Setup : public QObject {
  Q_OBJECT

 public:
  explicit Setup(FirstHour& hour) : hour_(hour) {}

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    travik::ui::use_dark_controls();
    travik::app::register_shell_module(*engine);
    travik::ui::register_design_system(*engine);
    engine->rootContext()->setContextProperty("firstHour", &hour_);
  }
  void cleanupTestCase() { hour_.closeApp(); }

 private:
  FirstHour& hour_;
};

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the user's own: settings and data live in the test's folders.
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  QGuiApplication::setApplicationName("Travik");
  QGuiApplication::setOrganizationName(QString());
  travik::card_view::prepare_card_web_engine();
  FirstHour hour(TRAVIK_TEST_FIXTURES_DIR);
  Setup setup(hour);
  return travik::app::test::run_quick_tests(argc, argv, "first_hour", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "first_hour_quick.moc"
