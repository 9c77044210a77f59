// Runs the card browser's Qt Quick tests over a real database. Each test
// calls browserFixture.open(), which makes a fresh database in a temporary
// directory, imports an Anki package into it, and tags every other card
// "x"; testServices then hands that database to the screens, and the
// fixture reads the stored cards back through the facade. Fails when a view
// prints a warning.
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QVariantMap>

#include "app/card_view/card_web_engine.h"
#include "app/shell/frame/app_services.h"
#include "tests/app/features/quick_test_support.h"
#include "app/ui/text/core_text.h"

namespace {

using travik::ui::q;

class BrowserFixture : public QObject {
  Q_OBJECT

 public:
  std::shared_ptr<travik::facade::TravikDatabase> database() const { return db_; }

  // "" on success, else what failed.
  Q_INVOKABLE QString open() {
    db_.reset();
    dir_ = std::make_unique<QTemporaryDir>();
    const std::string root = dir_->path().toStdString();
    auto opened = travik::facade::TravikDatabase::open(root + "/travik.db", root + "/media");
    if (!opened) return q(opened.error().display());
    db_ = *opened;
    auto imported = db_->import_apkg(BROWSER_FIXTURE_PACKAGE, "local");
    if (!imported) return q(imported.error().display());
    // The search's "tag:" operator names a tag by its id: this tag's id is "x".
    auto tag = db_->with_store([](travik::store::Connection conn) {
      return travik::facade::lift(conn.execute_batch("INSERT INTO tags (id, name) VALUES ('x', 'x')"));
    });
    if (!tag) return q(tag.error().display());
    std::vector<std::string> every_other;
    const auto all = ids("");
    for (size_t i = 0; i < all.size(); i += 2) every_other.push_back(all[i]);
    auto tagged = db_->bulk_tag_cards(every_other, "x");
    if (!tagged) return q(tagged.error().display());
    return {};
  }

  // Closes the database: the screens' calls to the core fail until open().
  Q_INVOKABLE void close() { db_.reset(); }

  // The ids the core finds for a search text, oldest first.
  Q_INVOKABLE QStringList searchIds(const QString& query) const {
    QStringList list;
    for (const auto& id : ids(query.toStdString())) list.append(q(id));
    return list;
  }

  // Where the screenshot test saves its pictures (TRAVIK_BROWSER_SHOTS); empty
  // when the pictures are not wanted.
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("TRAVIK_BROWSER_SHOTS"); }

  // The stored back of a card; "" when it cannot be read.
  Q_INVOKABLE QString back(const QString& card_id) const {
    auto card = db_->get_card(card_id.toStdString());
    return card ? q(card->back_content) : QString();
  }

  // A new top-level deck; its id, or "" when it cannot be made.
  Q_INVOKABLE QString addDeck(const QString& name) {
    auto deck = db_->create_deck("local", name.toStdString(), "");
    return deck ? q(deck->id) : QString();
  }

  // The id of the card's deck; "" when it cannot be read.
  Q_INVOKABLE QString deckOf(const QString& card_id) const {
    auto card = db_->get_card(card_id.toStdString());
    return card ? q(card->deck_id) : QString();
  }

  // Labels every card in the knowledge index as an index run would: ten
  // topics and three question types in turn, every fifth card a formula.
  // "" on success, else what failed.
  Q_INVOKABLE QString storeIndex() {
    static const char* const topics[] = {"amino acid structure",  "Polarity",     "side chains", "charge",
                                         "peptide bonds",         "isomers",      "codons",      "pKa values",
                                         "essential amino acids", "abbreviations"};
    static const char* const types[] = {"recall", "definition", "multiple choice"};
    const auto all = ids("");
    std::string sql = "INSERT INTO card_index (card_id, user_id, topic, question_type, has_formula) VALUES ";
    for (size_t i = 0; i < all.size(); ++i) {
      sql += (i ? ", ('" : "('") + all[i] + "', 'local', '" + topics[i % 10] + "', '" + types[i % 3] + "', " +
             (i % 5 == 0 ? "1" : "0") + ")";
    }
    auto stored =
        db_->with_store([&](travik::store::Connection conn) { return travik::facade::lift(conn.execute_batch(sql)); });
    return stored ? QString() : q(stored.error().display());
  }

  // Card id -> flag, for every card.
  Q_INVOKABLE QVariantMap flags() const {
    QVariantMap out;
    travik::facade::FfiSearchFilter all;
    all.limit = -1;
    auto cards = db_->search_cards("local", all);
    if (cards) {
      for (const auto& card : *cards) out.insert(q(card.id), card.flag);
    }
    return out;
  }

 private:
  std::vector<std::string> ids(const std::string& query) const {
    travik::facade::FfiSearchFilter filter;
    filter.query = query;
    filter.sort_by = "created_at";
    filter.limit = -1;
    std::vector<std::string> out;
    if (!db_) return out;
    auto cards = db_->search_cards("local", filter);
    if (cards) {
      for (const auto& card : *cards) out.push_back(card.id);
    }
    return out;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::shared_ptr<travik::facade::TravikDatabase> db_;
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    parts_.prepare(*engine);
    services_ = parts_.services([this] { return fixture_.database(); });
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("browserFixture", &fixture_);
  }
  void cleanupTestCase() { services_.reset(); }

 private:
  BrowserFixture fixture_;
  travik::app::test::ServiceParts parts_;
  std::unique_ptr<travik::app::AppServices> services_;
};

}  // namespace

int main(int argc, char** argv) {
  travik::card_view::prepare_card_web_engine();
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "browser", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "browser_quick_test_main.moc"
