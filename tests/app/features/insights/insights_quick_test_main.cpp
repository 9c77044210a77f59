// Runs the statistics screen's Qt Quick tests over a real database in a
// temporary directory, which holds RandomReviews-21.colpkg (110 reviews,
// all of 2019) and soltura-Example-Deck.apkg (none). The tests get the
// application's parts as "testServices" and "testControl":
//   - studyToday(): answers two Default cards today through the facade, and
//     a card whose front loads a picture from "hostilePort" on 127.0.0.1
//     and runs a script; "hostileRequests" counts what reached that port;
//   - setCoreGone(gone): the database door yields nothing while gone;
//   - deckId(name): a deck's id;
//   - flakyModel(): a model over the same database whose card-state read
//     fails while setFlaky(true).
//   - insightsServices(): a door to a second database holding
//     SpanishAnkiExportReal.apkg (a real history, nested decks) and
//     soltura-Example-Deck.apkg (no reviews);
//   - indexingModel(services): an insights model over it whose build goes
//     through the gateway route at the local model server "llm", with a
//     20 ms pause between steps; scriptLabels(n) queues n replies that label
//     every card (hostile and 300-character topics among them),
//     scriptFailure(status) one failing answer per try of a step,
//     scriptBudgetRefusal() the gateway's refusal once the budget is spent;
//     llmRequests counts what reached that server.
// "screenshotDir" (TRAVIK_SCREENSHOT_DIR) keeps the screens as PNG files.
// Fails when a view prints a warning.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>

#include <nlohmann/json.hpp>

#include "app/card_view/card_web_engine.h"
#include "app/features/insights/facade_insights_core.h"
#include "app/features/insights/facade_stats_core.h"
#include "app/features/insights/insights_view_model.h"
#include "app/features/insights/stats_view_model.h"
#include "app/shell/frame/app_services.h"
#include "core/facade/travik_database.h"
#include "tests/app/features/quick_test_support.h"
#include "tests/support/llm_test_server.h"

namespace {

const QString kFixtures = QStringLiteral(TRAVIK_FIXTURES_DIR);

using travik::features::insights::CoreResult;
using travik::features::insights::FacadeStatsCore;

// The facade's reads, but the card-state read fails while `failing` is set.
class FlakyStatsCore final : public travik::features::insights::StatsCore {
 public:
  FlakyStatsCore(travik::app::CoreSource source, std::shared_ptr<std::atomic_bool> failing)
      : real_(std::move(source)), failing_(std::move(failing)) {}
  bool available() const override { return real_.available(); }
  CoreResult<std::vector<travik::facade::FfiReviewStats>> review_stats(
      const std::string& u, const std::optional<std::string>& s,
      const travik::features::insights::DayWindow& w) override {
    return real_.review_stats(u, s, w);
  }
  CoreResult<travik::facade::FfiUserStats> user_stats(const std::string& u) override { return real_.user_stats(u); }
  CoreResult<std::vector<travik::facade::FfiCardTime>> card_time_ranking(const std::string& u,
                                                                         const std::optional<std::string>& s,
                                                                         int32_t l) override {
    return real_.card_time_ranking(u, s, l);
  }
  CoreResult<travik::facade::FfiRangeStatistics> range_statistics(
      const std::string& u, const std::optional<std::string>& s,
      const travik::features::insights::DayWindow& w) override {
    return real_.range_statistics(u, s, w);
  }
  CoreResult<std::vector<travik::facade::FfiCardStateCount>> card_state_distribution(
      const std::string& u, const std::optional<std::string>& s) override {
    if (*failing_) return std::unexpected(std::string("disk I/O error"));
    return real_.card_state_distribution(u, s);
  }
  CoreResult<travik::facade::FfiWeakSpotsReport> weak_spots(const std::string& u) override {
    return real_.weak_spots(u);
  }
  CoreResult<std::string> strip_card_html(const std::string& html) override { return real_.strip_card_html(html); }

 private:
  FacadeStatsCore real_;
  std::shared_ptr<std::atomic_bool> failing_;
};

// A pause that ignores the asked length: the build's steps follow quickly.
class QuickPause final : public travik::features::StatsDebounce {
 public:
  void restart(std::chrono::milliseconds, std::function<void()> callback) override {
    inner_.restart(std::chrono::milliseconds(20), std::move(callback));
  }
  void cancel() override { inner_.cancel(); }

 private:
  travik::features::TimerDebounce inner_;
};

class TestControl : public QObject {
  Q_OBJECT
  Q_PROPERTY(int hostilePort READ hostile_port CONSTANT)
  Q_PROPERTY(int hostileRequests READ hostile_requests NOTIFY hostileRequestsChanged)
  Q_PROPERTY(int llmRequests READ llm_requests)

 public:
  TestControl(std::shared_ptr<travik::facade::TravikDatabase> db, std::shared_ptr<std::atomic_bool> gone,
              travik::app::test::ServiceParts* parts, QString folder)
      : db_(std::move(db)), gone_(std::move(gone)), parts_(parts), folder_(std::move(folder)) {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (auto* socket = server_.nextPendingConnection()) {
        ++hostile_requests_;
        socket->close();
        socket->deleteLater();
        emit hostileRequestsChanged();
      }
    });
  }
  int hostile_port() const { return server_.serverPort(); }
  int hostile_requests() const { return hostile_requests_; }
  int llm_requests() const { return int(llm_.request_count()); }

  Q_INVOKABLE QObject* insightsServices() {
    if (!insights_services_) {
      QDir(folder_).mkpath("insights-media");
      auto opened = travik::facade::TravikDatabase::open((folder_ + "/insights.db").toStdString(),
                                                         (folder_ + "/insights-media").toStdString());
      if (!opened) qFatal("could not open the insights database: %s", opened.error().display().c_str());
      insights_db_ = *opened;
      for (const char* package : {"anki/SpanishAnkiExportReal.apkg", "anki/soltura-Example-Deck.apkg"}) {
        const auto imported = insights_db_->import_apkg((kFixtures + "/" + package).toStdString(), "local");
        if (!imported) qFatal("could not import %s: %s", package, imported.error().display().c_str());
      }
      insights_services_ = parts_->services([db = insights_db_] { return db; });
      QQmlEngine::setObjectOwnership(insights_services_.get(), QQmlEngine::CppOwnership);
    }
    return insights_services_.get();
  }
  Q_INVOKABLE QObject* indexingModel(QObject* services) {
    auto* model = new travik::features::InsightsViewModel();
    model->set_services(qobject_cast<travik::app::AppServices*>(services));
    model->set_route([url = llm_.base_url()] {
      return travik::facade::FfiAiProviderConfig{"gateway", url, "test-token", ""};
    });
    model->set_pause(std::make_unique<QuickPause>());
    model->set_settings_file(folder_ + "/indexing-settings.ini");
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
  }
  Q_INVOKABLE int cardCount() const {
    auto ids = all_card_ids();
    return int(ids.size());
  }
  // Each reply labels every card; the batch takes its own. Topics: a bold
  // tag, a picture from the hostile port, and 300 characters.
  // Each answer takes `slow_ms` to arrive, so a build can be left mid-way.
  Q_INVOKABLE void scriptLabels(int replies, int slow_ms) {
    const auto ids = all_card_ids();
    const std::vector<std::string> topics = {
        "<b>Verbs</b>", "<img src=http://127.0.0.1:" + std::to_string(hostile_port()) + "/topic.png>",
        std::string(300, 'x'), "Greetings"};
    nlohmann::json labels = nlohmann::json::object();
    for (size_t i = 0; i < ids.size(); ++i) {
      labels[ids[i]] = {{"topic", topics[i % topics.size()]},
                        {"question_type", i % 2 ? "recall" : "fill in the blank"}};
    }
    const std::string body = nlohmann::json{{"labels", labels}}.dump();
    const std::string reply = travik::testing::gateway_reply(body, "m");
    for (int i = 0; i < replies; ++i) {
      auto scripted = travik::testing::ScriptedReply::json(200, reply);
      scripted.chunks = travik::testing::split_at(reply, {reply.size() / 2});
      scripted.pause = std::chrono::milliseconds(slow_ms);
      llm_.enqueue(std::move(scripted));
    }
  }
  Q_INVOKABLE void scriptFailure(int status) {
    for (int i = 0; i < 3; ++i) llm_.enqueue(travik::testing::ScriptedReply::json(status, R"({"error":"busy"})"));
  }
  // The gateway's refusal once the daily budget is spent: asked once only.
  Q_INVOKABLE void scriptBudgetRefusal() {
    llm_.enqueue(travik::testing::ScriptedReply::json(402, R"({"error":"daily AI budget used"})"));
  }

  Q_INVOKABLE void setCoreGone(bool gone) { *gone_ = gone; }
  Q_INVOKABLE void setFlaky(bool failing) { *flaky_ = failing; }
  Q_INVOKABLE QObject* flakyModel(QObject* services) {
    auto* app_services = qobject_cast<travik::app::AppServices*>(services);
    auto* model = new travik::features::StatsViewModel(
        std::make_shared<FlakyStatsCore>(app_services->core_source(), flaky_), nullptr);
    model->set_services(app_services);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
  }
  Q_INVOKABLE QString deckId(const QString& name) const {
    auto data = db_->get_dashboard_data("local");
    if (!data) return {};
    for (const auto& deck : data->decks) {
      if (deck.name == name.toStdString()) return QString::fromStdString(deck.id);
    }
    return {};
  }
  // Answers today, through the facade: two Default cards "good", and a new
  // card of its own deck whose front is hostile HTML, with the longest time.
  Q_INVOKABLE QString studyToday() {
    const std::string now = QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toStdString();
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const std::string base = "http://127.0.0.1:" + std::to_string(hostile_port());
    auto deck = db_->create_deck("local", "<b>Hostile</b> <img src=\"" + base + "/deck.png\">", "");
    if (!deck) return QString::fromStdString(deck.error().display());
    auto card = db_->create_card(
        deck->id, "<img src=\"" + base + "/front.png\"><script>fetch('" + base + "/script')</script>Mitosis", "back",
        "");
    if (!card) return QString::fromStdString(card.error().display());
    auto hostile = db_->submit_review(card->id, travik::facade::FfiRating::Good, "local", now, 110000);
    if (!hostile) return QString::fromStdString(hostile.error().display());
    const std::string default_id = deckId("Default").toStdString();
    auto due = db_->get_due_cards(default_id, "local", today, now);
    if (!due || due->size() < 2) return "too few due cards in Default";
    for (int i = 0; i < 2; ++i) {
      auto reviewed = db_->submit_review((*due)[i].id, travik::facade::FfiRating::Good, "local", now, 4000);
      if (!reviewed) return QString::fromStdString(reviewed.error().display());
    }
    return {};
  }

 signals:
  void hostileRequestsChanged();

 private:
  std::shared_ptr<travik::facade::TravikDatabase> db_;
  std::shared_ptr<std::atomic_bool> gone_;
  std::vector<std::string> all_card_ids() const {
    std::vector<std::string> ids;
    if (!insights_db_) return ids;
    auto data = insights_db_->get_dashboard_data("local");
    if (!data) return ids;
    for (const auto& deck : data->decks) {
      auto cards = insights_db_->get_deck_cards(deck.id);
      if (!cards) continue;
      for (const auto& card : *cards) ids.push_back(card.id);
    }
    return ids;
  }

  std::shared_ptr<std::atomic_bool> flaky_ = std::make_shared<std::atomic_bool>(false);
  travik::app::test::ServiceParts* parts_;
  QString folder_;
  std::shared_ptr<travik::facade::TravikDatabase> insights_db_;
  std::unique_ptr<travik::app::AppServices> insights_services_;
  travik::testing::LlmTestServer llm_;
  QTcpServer server_;
  int hostile_requests_ = 0;
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    if (!db_) open_database();
    parts_.prepare(*engine);
    if (!services_) {
      services_ = parts_.services([db = db_, gone = gone_]() -> std::shared_ptr<travik::facade::TravikDatabase> {
        return *gone ? nullptr : db;
      });
      control_ = std::make_unique<TestControl>(db_, gone_, &parts_, dir_.path());
    }
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("testControl", control_.get());
    engine->rootContext()->setContextProperty("screenshotDir", qEnvironmentVariable("TRAVIK_SCREENSHOT_DIR"));
  }
  void cleanupTestCase() {}

 private:
  void open_database() {
    QDir(dir_.path()).mkpath("media");
    auto opened = travik::facade::TravikDatabase::open(dir_.filePath("travik.db").toStdString(),
                                                       dir_.filePath("media").toStdString());
    if (!opened) qFatal("could not open the test database: %s", opened.error().display().c_str());
    db_ = *opened;
    for (const char* package : {"anki/RandomReviews-21.colpkg", "anki/soltura-Example-Deck.apkg"}) {
      const auto imported = db_->import_apkg((kFixtures + "/" + package).toStdString(), "local");
      if (!imported) qFatal("could not import %s: %s", package, imported.error().display().c_str());
    }
  }

  QTemporaryDir dir_;
  std::shared_ptr<travik::facade::TravikDatabase> db_;
  std::shared_ptr<std::atomic_bool> gone_ = std::make_shared<std::atomic_bool>(false);
  travik::app::test::ServiceParts parts_;
  std::unique_ptr<travik::app::AppServices> services_;
  std::unique_ptr<TestControl> control_;
};

}  // namespace

int main(int argc, char** argv) {
  // The browse segment shows the card browser, whose editor previews cards.
  travik::card_view::prepare_card_web_engine();
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "insights", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "insights_quick_test_main.moc"
