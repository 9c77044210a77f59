// Runs the card editor's Qt Quick tests over a real database in a temporary
// folder with a fixture deck ("deck-anatomy") and the note types "Basic"
// (Front, Back) and "Cloze" (Text, Extra). The sheet reaches it through
// "testServices"; "testStore" reads back what was stored and scripts the
// local model server stand-in (on 127.0.0.1) that auto-detect asks. The
// settings live in a temporary folder. With TRAVIK_SHOTS_DIR set, the tests
// also save pictures of the sheet there.
#include <QQmlContext>
#include <QQmlEngine>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include "app/card_view/card_web_engine.h"
#include "app/shell/frame/app_services.h"
#include "app/ui/settings_file.h"
#include "tests/app/features/quick_test_support.h"
#include "tests/support/llm_test_server.h"

namespace {

constexpr char kFixture[] = R"(
INSERT INTO decks (id, user_id, name) VALUES ('deck-anatomy', 'local', 'Anatomy');
INSERT INTO note_types (id, user_id, name, fields, card_templates, is_cloze)
  VALUES ('nt-basic', 'local', 'Basic', '["Front","Back"]', '[]', 0),
         ('nt-cloze', 'local', 'Cloze', '["Text","Extra"]', '[]', 1);
INSERT INTO tags (id, user_id, name) VALUES ('tag-bio', 'local', 'Biology'), ('tag-micro', 'local', 'Microbiology');
)";

// What the tests read back through the facade.
class StoredCards : public QObject {
  Q_OBJECT

 public:
  std::shared_ptr<travik::facade::TravikDatabase> db;
  const QTemporaryDir* dir = nullptr;
  travik::testing::LlmTestServer* model_server = nullptr;

  // The local model's next answer: `content` as its message, sent in two
  // halves `pause_ms` apart (so a test can see the editor waiting).
  Q_INVOKABLE void answerRegions(const QString& content, int pause_ms = 0) {
    const std::string body = travik::testing::ollama_reply(content.toStdString(), "llava", "stop");
    auto reply = travik::testing::ScriptedReply::json(200, body.substr(0, body.size() / 2));
    reply.chunks.push_back(body.substr(body.size() / 2));
    reply.pause = std::chrono::milliseconds(pause_ms);
    model_server->enqueue(std::move(reply));
  }
  Q_INVOKABLE int modelRequests() const { return static_cast<int>(model_server->request_count()); }

  // { front, back, cardType, tags: [names, sorted] } of one card; {} when missing.
  Q_INVOKABLE QVariantMap card(const QString& id) const {
    const auto card = db->get_card(id.toStdString());
    if (!card) return {};
    QStringList tags;
    for (const auto& tag : db->get_card_tags(id.toStdString()).value_or(std::vector<travik::facade::FfiTag>{}))
      tags << QString::fromStdString(tag.name);
    tags.sort();
    static const char* kTypes[] = {"basic", "cloze", "image_occlusion"};
    return {{"front", QString::fromStdString(card->front_content)},
            {"back", QString::fromStdString(card->back_content)},
            {"cardType", kTypes[static_cast<int>(card->card_type)]},
            {"tags", tags}};
  }
  Q_INVOKABLE int cardCount(const QString& deck_id) const {
    return static_cast<int>(db->get_deck_card_count(deck_id.toStdString()).value_or(0));
  }
  // { id, cardType, front } of each card of the deck, oldest first.
  Q_INVOKABLE QVariantList deckCards(const QString& deck_id) const {
    QVariantList cards;
    for (const auto& card : db->get_deck_cards(deck_id.toStdString()).value_or(std::vector<travik::facade::FfiCard>{}))
      cards.append(
          QVariantMap{{"id", QString::fromStdString(card.id)}, {"front", QString::fromStdString(card.front_content)}});
    return cards;
  }
  // A 800 x 600 diagram (a PNG in the test's folder) to stage.
  Q_INVOKABLE QUrl diagram() const {
    const QString file = dir->filePath("diagram.png");
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor("#f4efe6"));
    QPainter painter(&image);
    painter.setPen(QPen(QColor("#7a3b2e"), 6));
    painter.setBrush(QColor("#e8b4a0"));
    painter.drawEllipse(QRect(220, 140, 360, 320));
    painter.setBrush(QColor("#b05a46"));
    painter.drawEllipse(QRect(350, 250, 100, 90));
    painter.setPen(QPen(QColor("#333333"), 3));
    painter.drawLine(450, 300, 640, 200);
    painter.drawLine(300, 420, 160, 500);
    painter.end();
    image.save(file, "PNG");
    return QUrl::fromLocalFile(file);
  }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("TRAVIK_SHOTS_DIR"); }
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    // Each test file gets its own engine; the database is made once.
    if (!stored_.db) open_fixture();
    parts_.prepare(*engine);
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("testStore", &stored_);
  }
  void cleanupTestCase() {}

 private:
  void open_fixture() {
    auto opened = travik::facade::TravikDatabase::open(dir_.filePath("travik.db").toStdString(),
                                                       dir_.filePath("media").toStdString());
    if (!opened) qFatal("fixture database: %s", opened.error().display().c_str());
    stored_.db = *opened;
    stored_.dir = &dir_;
    stored_.model_server = &model_server_;
    QSettings settings(travik::ui::standard_settings_file(), QSettings::IniFormat);
    settings.setValue("ai_base_url", QString::fromStdString(model_server_.base_url()));
    settings.setValue("ai_model", "llava");
    const auto seeded = stored_.db->with_store(
        [](travik::store::Connection conn) { return travik::facade::lift(conn.execute_batch(kFixture)); });
    if (!seeded) qFatal("fixture rows: %s", seeded.error().display().c_str());
    const auto db = stored_.db;
    services_ = parts_.services([db] { return db; });
  }

  QTemporaryDir dir_;
  travik::testing::LlmTestServer model_server_;
  StoredCards stored_;
  travik::app::test::ServiceParts parts_;
  std::unique_ptr<travik::app::AppServices> services_;
};

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
  travik::card_view::prepare_card_web_engine();
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "card_editor", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "card_editor_quick_test.moc"
