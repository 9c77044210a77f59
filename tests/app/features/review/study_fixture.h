// A real core for the review screen's Qt Quick tests: a database in a
// temporary folder, deck packages imported through the facade, and the
// stored review rows read back through it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

#include "app/shell/sound/background_music_service.h"
#include "core/facade/travik_database.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/temp_dir.h"

namespace travik::features::review {

class StudyFixture : public QObject {
  Q_OBJECT
 public:
  StudyFixture();
  ~StudyFixture() override;

  std::shared_ptr<facade::TravikDatabase> database() const { return db_; }
  // The test services' background music: off until a test switches it on.
  app::BackgroundMusicService& music() { return music_; }
  Q_INVOKABLE void setMusicEnabled(bool on) { music_.set_enabled(on); }
  // Starts a local model server that streams `pieces` as its next answer
  // and points the AI settings' local server at it.
  Q_INVOKABLE void serveExplanation(const QStringList& pieces);
  // The same server's next answer: one chat reply.
  Q_INVOKABLE void serveChatReply(const QString& text);

  // Opens a fresh database, imports the named packages of tests/fixtures and
  // gathers every imported card into one new deck, whose id it returns ("" on
  // failure, with the reason in lastError).
  Q_INVOKABLE QString importStudyDeck(const QStringList& packages);
  // Adds an image-occlusion card over a picture of the media folder (the
  // packages hold none of this program's own occlusion notes) and returns its
  // id ("" on failure).
  Q_INVOKABLE QString addOcclusionCard(const QString& deckId);
  // Adds a basic card and returns its id.
  Q_INVOKABLE QString addBasicCard(const QString& deckId, const QString& front, const QString& back);
  // Adds a card of the given type ("basic", "cloze") and returns its id.
  Q_INVOKABLE QString addCard(const QString& deckId, const QString& front, const QString& back,
                              const QString& cardType);
  // Deletes a card behind the session's back (so that rating it fails).
  Q_INVOKABLE bool deleteCard(const QString& cardId);
  // Lets `count` new cards a day into the study queue.
  Q_INVOKABLE bool allowNewCardsPerDay(int count);
  // The deck's cards: { id, cardType } in the core's order.
  Q_INVOKABLE QVariantList deckCards(const QString& deckId) const;
  // Review rows stored for a card, and for all of the deck's cards.
  Q_INVOKABLE int reviewRows(const QString& cardId) const;
  Q_INVOKABLE int deckReviewRows(const QString& deckId) const;
  // The day's studied count the dashboard shows.
  Q_INVOKABLE int studiedToday() const;
  Q_INVOKABLE QString lastError() const { return last_error_; }
  // Resident memory in KiB of this process and of the web engine's helper
  // processes it started.
  Q_INVOKABLE qint64 memoryKb() const { return memory_kb(true); }
  // The same for this process alone.
  Q_INVOKABLE qint64 ownMemoryKb() const { return memory_kb(false); }
  // Whether the benchmark harness should run (TRAVIK_REVIEW_BENCH set).
  Q_INVOKABLE bool benchRequested() const { return qEnvironmentVariableIsSet("TRAVIK_REVIEW_BENCH"); }
  // Cards the harness studies: TRAVIK_REVIEW_BENCH_CARDS, 200 when unset.
  Q_INVOKABLE int benchCardCount() const {
    const int count = qEnvironmentVariableIntValue("TRAVIK_REVIEW_BENCH_CARDS");
    return count > 20 ? count : 200;
  }
  // Where screenshots go (TRAVIK_REVIEW_SHOTS), "" when none are wanted.
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("TRAVIK_REVIEW_SHOTS"); }

 private:
  qint64 memory_kb(bool with_helpers) const;
  std::unique_ptr<testing::TempDir> dir_;
  std::shared_ptr<facade::TravikDatabase> db_;
  app::BackgroundMusicService music_;
  std::unique_ptr<testing::LlmTestServer> model_server_;
  QString last_error_;
};

}  // namespace travik::features::review
