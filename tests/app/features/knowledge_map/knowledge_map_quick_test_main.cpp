// Runs the knowledge map's Qt Quick tests over a real database in a
// temporary directory whose decks carry hostile names: markup that would
// load a picture from this machine, separators with nothing between them,
// the names of the map's own synthetic nodes. The tests get the
// application's parts as "testServices", the same parts with no database
// as "noDatabaseServices", and the hostile names as "hostileNames". With
// TRAVIK_SCREENSHOT_DIR set, "screenshotDir" names the folder where the
// screens are saved as PNG files for review by eye. Fails when a view
// prints a warning.
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QTemporaryDir>

#include "app/shell/frame/app_services.h"
#include "app/ui/settings_file.h"
#include "core/facade/travik_database.h"
#include "tests/app/features/quick_test_support.h"

namespace {

const QStringList kHostileNames{
    "<img src=http://127.0.0.1:9/map.png>", "A >  > B", " > ", "__uncategorized__", "\u2022other", "General",
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    if (!db_) open_database();
    if (!services_) {
      parts_.use_settings_file(dir_.filePath("settings.ini"));
      no_database_ = parts_.services_without_database();
      services_ = parts_.services([db = db_] { return db; });
    }
    parts_.prepare(*engine);
    travik::ui::set_settings_file(*engine, dir_.filePath("settings.ini"));
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("noDatabaseServices", no_database_.get());
    engine->rootContext()->setContextProperty("hostileNames", kHostileNames);
    engine->rootContext()->setContextProperty("screenshotDir", qEnvironmentVariable("TRAVIK_SCREENSHOT_DIR"));
  }

 private:
  // One deck per hostile name, each with as many cards as its place.
  void open_database() {
    auto opened = travik::facade::TravikDatabase::open(dir_.filePath("travik.db").toStdString(),
                                                       dir_.filePath("media").toStdString());
    if (!opened) qFatal("could not open the test database: %s", opened.error().display().c_str());
    db_ = *opened;
    for (qsizetype i = 0; i < kHostileNames.size(); ++i) {
      const auto deck = db_->create_deck("local", kHostileNames[i].toStdString(), "");
      if (!deck) qFatal("could not create a deck: %s", deck.error().display().c_str());
      for (qsizetype c = 0; c <= i; ++c) {
        if (!db_->create_card(deck->id, "front", "back", "basic")) qFatal("could not create a card");
      }
    }
  }

  QTemporaryDir dir_;
  std::shared_ptr<travik::facade::TravikDatabase> db_;
  travik::app::test::ServiceParts parts_;
  std::unique_ptr<travik::app::AppServices> services_;
  std::unique_ptr<travik::app::AppServices> no_database_;
};

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "knowledge_map", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "knowledge_map_quick_test_main.moc"
