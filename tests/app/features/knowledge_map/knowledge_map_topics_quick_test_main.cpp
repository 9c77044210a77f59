// Runs the knowledge map's topic-mode Qt Quick tests over a real database
// holding two imported packages (the nested "Music Intervals" decks and
// soltura), part of whose cards the knowledge index has labelled against a
// scripted gateway on 127.0.0.1 with nested topics. One labelled card is
// flagged. The tests get the application's parts as "testServices" and
// what the setup knows as "indexFacts": the user's card total, how many
// cards the index labelled, the ids under "Music > Intervals > Thirds" and
// the flagged one. With TRAVIK_SCREENSHOT_DIR set, "screenshotDir" names
// the folder for the screens' PNG files.
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <type_traits>

#include "app/shell/frame/app_services.h"
#include "app/ui/settings_file.h"
#include "core/facade/travik_database.h"
#include "tests/app/features/quick_test_support.h"
#include "tests/support/llm_test_server.h"

namespace {

using travik::testing::gateway_reply;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

constexpr const char* kUser = "local";
const char* const kTopics[] = {"Music > Intervals > Thirds", "Music > Intervals > Fifths", "Music"};

template <typename T>
T checked(travik::facade::FfiResult<T> result, const char* what) {
  if (!result) qFatal("%s: %s", what, result.error().display().c_str());
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    if (!db_) prepare_collection();
    parts_.use_settings_file(dir_.filePath("settings.ini"));
    if (!services_) services_ = parts_.services([db = db_] { return db; });
    parts_.prepare(*engine);
    travik::ui::set_settings_file(*engine, dir_.filePath("settings.ini"));
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("indexFacts", facts_);
    engine->rootContext()->setContextProperty("screenshotDir", qEnvironmentVariable("TRAVIK_SCREENSHOT_DIR"));
  }

 private:
  void prepare_collection() {
    db_ = checked(travik::facade::TravikDatabase::open(dir_.filePath("travik.db").toStdString(),
                                                       dir_.filePath("media").toStdString()),
                  "could not open the test database");
    for (const char* package : {"example_music_intervals.apkg", "soltura-Example-Deck.apkg"}) {
      const auto path = QStringLiteral(TRAVIK_FIXTURE_DIR "/anki/%1").arg(package).toStdString();
      checked(db_->import_apkg(path, kUser), "could not import a package");
    }
    travik::facade::FfiSearchFilter every;
    every.limit = -1;
    const auto cards = checked(db_->search_cards(kUser, every), "could not list the cards");
    label_part_of(cards);

    const auto thirds = checked(
        db_->search_card_ids_by_index(kUser, std::nullopt, std::string(kTopics[0]), std::nullopt, std::nullopt, false),
        "could not read the index");
    if (thirds.empty()) qFatal("no card was labelled with the thirds");
    checked(db_->bulk_flag_cards({thirds.front()}, 3), "could not flag a card");
    const auto status = checked(db_->kb_index_status(kUser), "could not read the index status");

    QStringList thirds_ids;
    for (const auto& id : thirds) thirds_ids.append(QString::fromStdString(id));
    facts_ = QVariantMap{{"total", static_cast<qlonglong>(status.total)},
                         {"indexed", static_cast<qlonglong>(status.indexed)},
                         {"thirdsIds", thirds_ids},
                         {"flaggedId", thirds_ids.front()}};
  }

  // One indexing step: the gateway names a topic for every card, the index
  // keeps those of its batch, so the rest stay unlabelled.
  void label_part_of(const std::vector<travik::facade::FfiCard>& cards) {
    std::string labels = "{\"labels\":{";
    for (std::size_t i = 0; i < cards.size(); ++i) {
      if (i > 0) labels += ",";
      labels += "\"" + cards[i].id + "\":{\"topic\":\"" + kTopics[i % std::size(kTopics)] +
                "\",\"question_type\":\"recall\"}";
    }
    labels += "}}";
    server_.enqueue(ScriptedReply::json(200, gateway_reply(labels, "m")));
    const travik::facade::FfiAiProviderConfig gateway{"gateway", server_.base_url(), "jwt", ""};
    const auto step = db_->kb_index_run_step(kUser, std::nullopt, gateway).await();
    if (!step || step->applied == 0) qFatal("the index labelled nothing");
  }

  QTemporaryDir dir_;
  LlmTestServer server_;
  std::shared_ptr<travik::facade::TravikDatabase> db_;
  QVariantMap facts_;
  travik::app::test::ServiceParts parts_;
  std::unique_ptr<travik::app::AppServices> services_;
};

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "knowledge_map_topics", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "knowledge_map_topics_quick_test_main.moc"
