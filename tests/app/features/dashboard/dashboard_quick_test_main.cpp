// Runs the dashboard's Qt Quick tests over a real database in a temporary
// directory. Before the tests it holds the decks of three Anki fixture
// packages (see tst_dashboard_screen.qml), and six new cards of
// 1-TEMPLATES::Anatomy were answered "easy" today, so the day has activity
// and the forecast has days ahead; the
// tests get the application's parts as "testServices", the same parts with
// no database as "noDatabaseServices", a way to study more cards today as
// "fixtureStudy", and the fixtures folder as
// "fixturesDir" (a URL). With TRAVIK_SCREENSHOT_DIR set, "screenshotDir"
// names the folder where the screens are saved as PNG files for review by
// eye. Fails when a view prints a warning.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

#include "app/shell/frame/app_services.h"
#include "app/ui/settings_file.h"
#include "core/facade/travik_database.h"
#include "tests/app/features/quick_test_support.h"

namespace {

// Answers "easy" to the first `cards` due cards of the deck named
// `deckName`, today; empty, or what went wrong.
QString study_today(travik::facade::TravikDatabase& db, const std::string& deck_name, int cards) {
  const auto data = db.get_dashboard_data("local");
  if (!data) return QString::fromStdString(data.error().display());
  const auto deck =
      std::find_if(data->decks.begin(), data->decks.end(), [&](const auto& d) { return d.name == deck_name; });
  if (deck == data->decks.end()) return "no deck " + QString::fromStdString(deck_name);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const std::string stamp = now.toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toStdString();
  const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
  const auto due = db.get_due_cards(deck->id, "local", today, stamp);
  if (!due || int(due->size()) < cards) return "too few cards to study in " + QString::fromStdString(deck_name);
  for (int i = 0; i < cards; ++i) {
    const auto reviewed = db.submit_review((*due)[i].id, travik::facade::FfiRating::Easy, "local", stamp, 4000);
    if (!reviewed) return QString::fromStdString(reviewed.error().display());
  }
  return {};
}

// The tests' way to study in the shared database, as "fixtureStudy".
class FixtureStudy : public QObject {
  Q_OBJECT

 public:
  explicit FixtureStudy(std::shared_ptr<travik::facade::TravikDatabase> db) : db_(std::move(db)) {}
  Q_INVOKABLE QString studyToday(const QString& deckName, int cards) {
    return study_today(*db_, deckName.toStdString(), cards);
  }

 private:
  std::shared_ptr<travik::facade::TravikDatabase> db_;
};

const QString kFixtures = QStringLiteral(TRAVIK_FIXTURES_DIR);
const char* const kPackages[] = {"anki/Amino_Acid_Flashcards.apkg", "anki/templates.apkg",
                                 "anki/RandomReviews-21.colpkg"};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  // Each test file gets its own engine; the database is made once.
  void qmlEngineAvailable(QQmlEngine* engine) {
    if (!db_) open_database();
    if (!services_) make_services();
    parts_.prepare(*engine);
    travik::ui::set_settings_file(*engine, dir_.filePath("settings.ini"));
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("noDatabaseServices", no_database_.get());
    engine->rootContext()->setContextProperty("fixtureStudy", study_.get());
    engine->rootContext()->setContextProperty("fixturesDir", QUrl::fromLocalFile(kFixtures).toString());
    engine->rootContext()->setContextProperty("screenshotDir", qEnvironmentVariable("TRAVIK_SCREENSHOT_DIR"));
  }

 private:
  void open_database() {
    QDir(dir_.path()).mkpath("media");
    auto opened = travik::facade::TravikDatabase::open(dir_.filePath("travik.db").toStdString(),
                                                       dir_.filePath("media").toStdString());
    if (!opened) qFatal("could not open the test database: %s", opened.error().display().c_str());
    db_ = *opened;
    for (const char* package : kPackages) {
      const auto imported = db_->import_apkg((kFixtures + "/" + package).toStdString(), "local");
      if (!imported) qFatal("could not import %s: %s", package, imported.error().display().c_str());
    }
    const QString studied = study_today(*db_, "1-TEMPLATES::Anatomy", 6);
    if (!studied.isEmpty()) qFatal("could not study: %s", qPrintable(studied));
    study_ = std::make_unique<FixtureStudy>(db_);
  }

  void make_services() {
    parts_.use_settings_file(dir_.filePath("settings.ini"));
    no_database_ = parts_.services_without_database();
    services_ = parts_.services([db = db_] { return db; });
  }

  QTemporaryDir dir_;
  std::shared_ptr<travik::facade::TravikDatabase> db_;
  std::unique_ptr<FixtureStudy> study_;
  travik::app::test::ServiceParts parts_;
  std::unique_ptr<travik::app::AppServices> services_;
  std::unique_ptr<travik::app::AppServices> no_database_;
};

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "dashboard", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "dashboard_quick_test_main.moc"
