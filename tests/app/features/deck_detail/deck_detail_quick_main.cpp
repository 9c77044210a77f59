// Runs the deck screen's Qt Quick tests over a real collection: a fresh
// database in a temporary directory with two Anki fixture packages
// imported (a folder of four decks holding 340 cards without history; a
// deck of 25 cards with 110 reviews), an empty
// deck and a deck whose only card was answered. The screens reach it
// through "testServices" like the application's; "testCollection" lets a
// test check the outcome through the facade. The routes the screen calls
// into ("review", "cardEditor") are stand-ins that keep what they were
// given. Fails when a view prints a warning.
#include <QDateTime>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include "app/shell/frame/app_services.h"
#include "tests/app/features/quick_test_support.h"

namespace {

using Database = std::shared_ptr<travik::facade::TravikDatabase>;

// What the tests ask of the collection, answered by the facade.
class TestCollection : public QObject {
  Q_OBJECT

 public:
  explicit TestCollection(Database db) : db_(std::move(db)) {}

  // { id, name, parentId, cardCount } of every deck.
  Q_INVOKABLE QVariantList decks() const {
    QVariantList list;
    const auto data = db_->get_dashboard_data("local");
    if (!data) return list;
    for (const auto& d : data->decks) {
      list.append(QVariantMap{{"id", QString::fromStdString(d.id)},
                              {"name", QString::fromStdString(d.name)},
                              {"parentId", QString::fromStdString(d.parent_id)},
                              {"cardCount", d.card_count}});
    }
    return list;
  }
  Q_INVOKABLE bool cardExists(const QString& id) const { return db_->get_card(id.toStdString()).has_value(); }
  Q_INVOKABLE int reviewCount(const QString& id) const {
    const auto reviews = db_->get_card_reviews(id.toStdString());
    return reviews ? static_cast<int>(reviews->size()) : -1;
  }
  Q_INVOKABLE int deckCardCount(const QString& id) const {
    const auto count = db_->get_deck_card_count(id.toStdString());
    return count ? static_cast<int>(*count) : -1;
  }

 private:
  Database db_;
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    parts_.prepare(*engine);
    parts_.catalog().add_route("review", QUrl::fromLocalFile(TRAVIK_FAKES_DIR "/FakeReviewScreen.qml"));
    parts_.catalog().add_route("cardEditor", QUrl::fromLocalFile(TRAVIK_FAKES_DIR "/FakeCardEditor.qml"));
    parts_.catalog().add_route("generate", QUrl::fromLocalFile(TRAVIK_FAKES_DIR "/FakeGenerateScreen.qml"));
    parts_.catalog().add_route("occlusionEditor", QUrl::fromLocalFile(TRAVIK_FAKES_DIR "/FakeOcclusionEditor.qml"));
    db_ = open_collection();
    services_ = parts_.services([db = db_] { return db; });
    collection_ = std::make_unique<TestCollection>(db_);
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("testCollection", collection_.get());
    engine->rootContext()->setContextProperty("testShotsDir", qEnvironmentVariable("TRAVIK_SHOTS_DIR"));
  }
  void cleanupTestCase() {
    services_.reset();
    collection_.reset();
    db_.reset();
  }

 private:
  Database open_collection() {
    const QString path = directory_.path();
    auto db =
        travik::facade::TravikDatabase::open((path + "/travik.db").toStdString(), (path + "/media").toStdString());
    if (!db) qFatal("cannot open the test collection: %s", db.error().display().c_str());
    for (const char* package :
         {"example_music_intervals.apkg", "RandomReviews-21.colpkg", "io-enhanced-Export-deck-60108.apkg"}) {
      const auto imported = (*db)->import_apkg(std::string(TRAVIK_FIXTURE_DIR) + "/" + package, "local");
      if (!imported) qFatal("cannot import %s: %s", package, imported.error().display().c_str());
    }
    (void)(*db)->create_deck("local", "Empty deck", "");
    const auto caught_up = (*db)->create_deck("local", "Caught up", "");
    if (caught_up) {
      const auto card = (*db)->create_card(caught_up->id, "Answered", "Done", "basic");
      const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
      if (card) (void)(*db)->submit_review(card->id, travik::facade::FfiRating::Easy, "local", now, 4000);
    }
    return *db;
  }

  QTemporaryDir directory_;
  travik::app::test::ServiceParts parts_;
  Database db_;
  std::unique_ptr<travik::app::AppServices> services_;
  std::unique_ptr<TestCollection> collection_;
};

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "deck_detail", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "deck_detail_quick_main.moc"
