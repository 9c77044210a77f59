#include "app/features/generate/generate_view_model.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "app/shell/frame/work_pools.h"
#include "app/shell/app_notifications.h"
#include "core/ai/store/card_html_sanitizer.h"
#include "tests/app/features/tutor/fake_gate.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/temp_dir.h"

namespace travik::features::generate {
namespace {

using facade::FfiDeck;
using facade::FfiDocument;
using facade::FfiPendingCard;
using Gate = tutor::test::Gate;

// Answers are scripted per call; a call may wait at a gate first. What the
// view model asked for is kept.
class FakeGenerationCore final : public GenerationCore {
 public:
  bool available() override { return open; }
  facade::FfiAiProviderConfig current_config() override { return route; }

  CoreResult<FfiDocument> process_document(const std::string&, const std::string& filename,
                                           const std::string& file_type, std::string bytes) override {
    std::shared_ptr<Gate> gate;
    {
      std::lock_guard lock(mutex);
      processed.push_back({filename, file_type, bytes.size()});
      if (!upload_gates.empty()) {
        gate = upload_gates.front();
        upload_gates.pop_front();
      }
    }
    if (gate) gate->pass();
    if (!fail_processing.isEmpty()) return std::unexpected(fail_processing);
    return FfiDocument{"doc-" + filename, filename, file_type, static_cast<std::int64_t>(bytes.size()), 1, "", 0};
  }
  // The drafts naming a document count on read, as the store counts them.
  CoreResult<std::vector<FfiDocument>> get_documents(const std::string&) override {
    std::lock_guard lock(mutex);
    auto listed = documents;
    for (auto& document : listed)
      document.pending_card_count += std::ranges::count(inbox, document.id, &FfiPendingCard::document_id);
    return listed;
  }
  CoreResult<void> delete_document(const std::string&, const std::string&) override { return {}; }

  CoreResult<std::vector<facade::FfiGeneratedCard>> generate_cards_from_document(
      const std::string& document_id, const std::string& deck_id, const std::string&,
      const facade::FfiAiProviderConfig&, facade::FfiAiEffort) override {
    Job job;
    {
      std::lock_guard lock(mutex);
      generated.push_back({document_id, deck_id});
      job = jobs.front();
      jobs.pop_front();
    }
    if (job.gate) job.gate->pass();
    if (!job.error.isEmpty()) return std::unexpected(job.error);
    std::lock_guard lock(mutex);
    inbox = job.drafts;
    return std::vector<facade::FfiGeneratedCard>(job.drafts.size());
  }
  CoreResult<facade::FfiBatchGenResult> generate_cards_batch(const std::string&, const std::vector<std::string>& sources,
                                                             const std::string&, const facade::FfiAiProviderConfig&,
                                                             facade::FfiAiEffort) override {
    std::lock_guard lock(mutex);
    batch_sources = sources;
    inbox = jobs.front().drafts;
    jobs.pop_front();
    return facade::FfiBatchGenResult{{}, static_cast<std::uint32_t>(inbox.size())};
  }
  CoreResult<std::vector<FfiPendingCard>> get_pending_cards(const std::string&, const std::string&) override {
    std::lock_guard lock(mutex);
    return inbox;
  }
  // Stored as the store stores an edit: cleaned.
  CoreResult<void> update_pending_card(const std::string& id, const std::string&, const std::string& front,
                                       const std::string& back, bool selected) override {
    std::lock_guard lock(mutex);
    for (auto& card : inbox) {
      if (card.id != id) continue;
      card.front_content = ai::sanitize_card_html(front);
      card.back_content = ai::sanitize_card_html(back);
      card.selected = selected;
    }
    return {};
  }
  CoreResult<void> delete_pending_card(const std::string& id, const std::string&) override {
    std::lock_guard lock(mutex);
    std::erase_if(inbox, [&](const FfiPendingCard& card) { return card.id == id; });
    return {};
  }
  CoreResult<void> discard_all_pending_cards(const std::string&, const std::string&) override {
    std::lock_guard lock(mutex);
    inbox.clear();
    return {};
  }
  CoreResult<std::int32_t> approve_pending_cards(const std::string& deck_id, const std::string&) override {
    approved_deck = deck_id;
    if (!approve_error.isEmpty()) return std::unexpected(approve_error);
    std::lock_guard lock(mutex);
    inbox.clear();
    return approve_count;
  }
  CoreResult<std::vector<FfiDeck>> get_decks(const std::string&) override {
    if (!decks_error.isEmpty()) return std::unexpected(decks_error);
    return decks;
  }
  CoreResult<void> create_card(const std::string& deck_id, const std::string& front, const std::string& back,
                               const std::string& card_type) override {
    created.push_back(deck_id + "|" + front + "|" + back + "|" + card_type);
    return {};
  }
  QString media_dir() override { return "/tmp/media"; }
  bool local_model_available() override { return local_answers; }
  CoreResult<std::string> ask_local_model(const std::string&, const std::string& prompt) override {
    std::lock_guard lock(mutex);
    local_prompts.push_back(prompt);
    if (!local_answers) return std::unexpected(QString("Foundation Models unavailable: no model installed"));
    return local_reply;
  }
  facade::FfiAiProviderConfig local_config() override { return {"ollama", "http://127.0.0.1:1", "", "m"}; }
  CoreResult<std::string> ask_model(const std::string& user_id, const std::string& prompt,
                                    const facade::FfiAiProviderConfig& config) override {
    std::lock_guard lock(mutex);
    routed.push_back({user_id, config.provider, prompt});
    if (!route_error.isEmpty()) return std::unexpected(route_error);
    return route_reply;
  }
  CoreResult<void> create_drafted_card(const std::string& deck_id, const std::string& user_id, const std::string& front,
                                       const std::string& back, const std::string& card_type) override {
    std::lock_guard lock(mutex);
    if (drafted_cards.size() == fail_drafted_at) return std::unexpected(QString("database is locked"));
    drafted_cards.push_back(deck_id + "|" + user_id + "|" + front + "|" + back + "|" + card_type);
    return {};
  }

  struct Processed {
    std::string filename;
    std::string file_type;
    std::size_t size;
  };
  struct Job {
    std::shared_ptr<Gate> gate;
    QString error;
    std::vector<FfiPendingCard> drafts;
  };

  std::mutex mutex;
  bool open = true;
  std::vector<Processed> processed;
  std::deque<std::shared_ptr<Gate>> upload_gates;
  std::vector<FfiDocument> documents;
  std::deque<Job> jobs;
  std::vector<std::pair<std::string, std::string>> generated;
  std::vector<std::string> batch_sources;
  std::vector<FfiPendingCard> inbox;
  std::vector<FfiDeck> decks;
  QString decks_error;
  QString fail_processing;
  std::string approved_deck;
  QString approve_error;
  std::int32_t approve_count = 0;
  std::vector<std::string> created;
  // Cards on a topic: this machine's model, the routed one, the deck.
  facade::FfiAiProviderConfig route{"ollama", "http://127.0.0.1:1", "", "m"};
  bool local_answers = true;
  std::string local_reply;
  std::vector<std::string> local_prompts;
  struct Routed {
    std::string user;
    std::string provider;
    std::string prompt;
  };
  std::vector<Routed> routed;
  std::string route_reply;
  QString route_error;
  std::vector<std::string> drafted_cards;
  std::size_t fail_drafted_at = SIZE_MAX;
};

FfiPendingCard draft(const std::string& id, bool selected = true) {
  return {id, "d1", "doc", "front " + id, "back " + id, "basic", selected, ""};
}
FfiDeck deck(const std::string& id, const std::string& name) {
  FfiDeck d;
  d.id = id;
  d.name = name;
  return d;
}

class GenerateViewModelTest : public ::testing::Test {
 protected:
  GenerateViewModelTest() {
    app::test::ensure_qt_application();
    core_->decks = {deck("d1", "Biology"), deck("d2", "History")};
    core_->documents = {FfiDocument{"doc2", "b.pdf", "pdf", 10, 1, "", 0}, FfiDocument{"doc1", "a.pdf", "pdf", 10, 1, "", 0}};
  }
  ~GenerateViewModelTest() override { pool_.waitForDone(); }

  bool settle() {
    return QTest::qWaitFor([&] { return !model_.busy(); }, 5000);
  }
  void load() {
    model_.loadDocuments();
    model_.loadDecks();
    ASSERT_TRUE(settle());
  }
  QString write(const std::string& name, const std::string& bytes) {
    const auto path = dir_.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return QString::fromStdString(path);
  }

  std::shared_ptr<FakeGenerationCore> core_ = std::make_shared<FakeGenerationCore>();
  travik::app::WaitingPool pool_;
  int chimes_ = 0;
  QStringList announced_;
  GenerateViewModel model_{core_, &pool_, [this] { ++chimes_; }, [this](const QString& name) { announced_ << name; }};
  travik::testing::TempDir dir_;
};

// Each source row shows its type's icon, its age against the clock and the
// drafts from it still awaiting review.
TEST_F(GenerateViewModelTest, ADocumentRowTellsItsTypeAgeAndDraftsAwaitingReview) {
  core_->documents = {FfiDocument{"d-a", "notes.PDF", "PDF", 253952, 12, "2026-05-01 14:00:59", 3},
                      FfiDocument{"d-b", "plan.pptx", "pptx", 849, 1, "2026-05-01T14:00:59Z", 0},
                      FfiDocument{"d-c", "a.md", "md", 2048, 2, "2026-04-28 14:03:59", 1}};
  model_.set_clock([] { return QDateTime(QDate(2026, 5, 1), QTime(14, 3, 59), QTimeZone::utc()); });
  load();
  const QVariantList rows = model_.documents();
  ASSERT_EQ(rows.size(), 3);
  const auto row = [&](int i) { return rows[i].toMap(); };
  EXPECT_EQ(row(0)["icon"], "doc.richtext");
  EXPECT_EQ(row(0)["detail"], QString::fromUtf8("248 KB \u00b7 12 chunks \u00b7 3 min. ago"));
  EXPECT_EQ(row(0)["pendingText"], "3 awaiting review");
  // A time in another form leaves the age out.
  EXPECT_EQ(row(1)["icon"], "doc");
  EXPECT_EQ(row(1)["detail"], QString::fromUtf8("849 B \u00b7 1 chunk"));
  EXPECT_EQ(row(1)["pendingText"], "");
  EXPECT_EQ(row(2)["icon"], "text.badge.checkmark");
  EXPECT_EQ(row(2)["detail"], QString::fromUtf8("2 KB \u00b7 2 chunks \u00b7 3 days ago"));
  EXPECT_EQ(row(2)["pendingText"], "1 awaiting review");
}

// A source's row counts its drafts awaiting review as they are drafted and
// as they leave the staging area, each way they can leave it.
TEST_F(GenerateViewModelTest, ASourcesDraftsAwaitingReviewFollowTheStagingArea) {
  const std::vector<std::pair<const char*, std::function<void()>>> leaving = {
      {"approved", [&] { model_.approveSelectedCards(); }},
      {"discarded", [&] { model_.discardAllPendingCards(); }},
      {"deleted one by one", [&] { model_.deletePendingCard("p1"), model_.deletePendingCard("p2"); }}};
  for (const auto& [how, leave] : leaving) {
    SCOPED_TRACE(how);
    core_->documents = {FfiDocument{"doc", "a.pdf", "pdf", 10, 1, "", 0}};
    load();
    const auto awaiting = [&] { return model_.documents()[0].toMap()["pendingText"].toString().toStdString(); };
    EXPECT_EQ(awaiting(), "");
    core_->jobs.push_back({nullptr, {}, {draft("p1"), draft("p2")}});
    model_.generateCards();
    ASSERT_TRUE(settle());
    EXPECT_EQ(awaiting(), "2 awaiting review");
    leave();
    ASSERT_TRUE(settle());
    EXPECT_EQ(model_.pending_count(), 0);
    EXPECT_EQ(awaiting(), "");
  }
}

TEST_F(GenerateViewModelTest, LoadingChoosesTheFirstDeckAndReplacesOneThatIsGone) {
  load();
  EXPECT_EQ(model_.selected_deck_id(), "d1");
  model_.set_selected_deck_id("d2");
  model_.loadDecks();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.selected_deck_id(), "d2");
  core_->decks = {deck("d3", "Chemistry")};
  model_.loadDecks();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.selected_deck_id(), "d3");
  core_->decks.clear();
  model_.loadDecks();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.selected_deck_id(), "");
  EXPECT_EQ(model_.error(), "");
  core_->decks_error = "disk I/O error";
  core_->decks = {deck("d1", "Biology")};
  model_.loadDecks();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.error(), "Couldn't load decks: disk I/O error");
  EXPECT_TRUE(model_.available_decks().isEmpty());
}

TEST_F(GenerateViewModelTest, AJobDraftsFromTheNewestSourceIntoTheStagingList) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1"), draft("c2")}});
  model_.generateCards();
  EXPECT_TRUE(model_.is_generating());
  EXPECT_EQ(model_.generation_steps(),
            (QStringList{"Reading your source", "Drafting cards", "Adding to the review list"}));
  ASSERT_TRUE(settle());
  ASSERT_EQ(core_->generated.size(), 1u);
  EXPECT_EQ(core_->generated[0], (std::pair<std::string, std::string>{"doc2", "d1"}));
  EXPECT_EQ(model_.generation_state(), "complete");
  EXPECT_EQ(model_.generation_status(), "Finalizing...");
  EXPECT_EQ(model_.pending_count(), 2);
  EXPECT_FALSE(model_.is_generating());
}

TEST_F(GenerateViewModelTest, NothingStartsWithoutASourceOrADeck) {
  model_.generateCards();
  model_.generateBatch();
  EXPECT_FALSE(model_.is_generating());
  EXPECT_EQ(model_.generation_state(), "idle");
  EXPECT_EQ(model_.error(), "");
  EXPECT_TRUE(core_->generated.empty());
}

TEST_F(GenerateViewModelTest, ABatchSummarisesEverySource) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1")}});
  model_.generateBatch();
  EXPECT_EQ(model_.generation_status(), "Processing 2 sources\u2026");
  ASSERT_TRUE(settle());
  EXPECT_EQ(core_->batch_sources, (std::vector<std::string>{"doc2", "doc1"}));
  EXPECT_EQ(model_.generation_status(), "Drafted 1 card from 2 sources.");
  EXPECT_EQ(model_.generation_state(), "complete");
}

TEST_F(GenerateViewModelTest, AFailureAfterCancelChangesNothing) {
  load();
  auto gate = std::make_shared<Gate>();
  core_->jobs.push_back({gate, "connection refused", {}});
  model_.generateCards();
  model_.cancelGeneration();
  EXPECT_EQ(model_.generation_status(), "Cancelling\u2026");
  EXPECT_EQ(model_.generation_state(), "idle");
  gate->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.generation_state(), "idle");
  EXPECT_EQ(model_.generation_status(), "Cancelling\u2026");
  EXPECT_EQ(model_.error(), "");
  EXPECT_FALSE(model_.is_generating());
}

TEST_F(GenerateViewModelTest, AnOlderJobsLateFailureLeavesTheNewerJobsResult) {
  load();
  auto old_gate = std::make_shared<Gate>();
  core_->jobs.push_back({old_gate, "timed out", {}});
  core_->jobs.push_back({nullptr, {}, {draft("c1")}});
  model_.generateCards();
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->jobs.size() == 1; }, 5000));
  model_.generateCards();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model_.generation_state() == "complete"; }, 5000));
  old_gate->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.generation_state(), "complete");
  EXPECT_EQ(model_.pending_count(), 1);
  EXPECT_EQ(model_.error(), "");
}

TEST_F(GenerateViewModelTest, ACurrentFailureShowsTheJobsOwnText) {
  load();
  core_->jobs.push_back({nullptr, "Gateway network error: refused", {}});
  model_.generateCards();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.generation_state(), "error");
  EXPECT_EQ(model_.generation_failure(),
            "Card generation failed. Check your AI provider connection and try again.");
  EXPECT_FALSE(model_.is_generating());
}

TEST_F(GenerateViewModelTest, UploadingHoldsWhileAnyUploadRuns) {
  load();
  auto first = std::make_shared<Gate>(), second = std::make_shared<Gate>();
  core_->upload_gates = {first, second};
  model_.uploadDocument(QUrl::fromLocalFile(write("one.txt", "first")));
  model_.uploadDocument(QUrl::fromLocalFile(write("two.txt", "second")));
  EXPECT_TRUE(model_.is_uploading());
  first->open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model_.document_count() == 3; }, 5000));
  EXPECT_TRUE(model_.is_uploading());
  second->open();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(model_.is_uploading());
  EXPECT_EQ(model_.document_count(), 4);
}

TEST_F(GenerateViewModelTest, UploadsAreCheckedBeforeTheCoreSeesThem) {
  const auto big = dir_.file("huge.pdf");
  std::ofstream(big).close();
  std::filesystem::resize_file(big, 52'428'801);
  const auto fifo = dir_.file("pipe.pdf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    QString path;
    QString error;
  } cases[] = {
      {QString::fromStdString(big), "File exceeds 50MB limit. Try a smaller document."},
      {QString::fromStdString(fifo), "Upload failed: not a regular file"},
      {"/dev/null", "Upload failed: not a regular file"},
      {write("anim.gif", "GIF89a"), "Unsupported file format. Use PDF, DOCX, TXT, Markdown, PPTX, or a photo."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    model_.uploadDocument(QUrl::fromLocalFile(c.path));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model_.error(), c.error);
    EXPECT_FALSE(model_.is_uploading());
  }
  EXPECT_TRUE(core_->processed.empty());
  EXPECT_EQ(model_.document_count(), 0);

  model_.uploadDocument(QUrl::fromLocalFile(write("Lecture.PDF", "%PDF-1.4")));
  ASSERT_TRUE(settle());
  ASSERT_EQ(core_->processed.size(), 1u);
  EXPECT_EQ(core_->processed[0].filename, "Lecture.PDF");
  EXPECT_EQ(core_->processed[0].file_type, "pdf");
  EXPECT_EQ(model_.error(), "");
}

TEST_F(GenerateViewModelTest, ApprovalAddsTheSelectedDraftsAndTellsTheApplication) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1"), draft("c2", false)}});
  model_.generateCards();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.selected_pending_count(), 1);
  core_->approve_count = 1;
  model_.approveSelectedCards();
  ASSERT_TRUE(settle());
  EXPECT_EQ(core_->approved_deck, "d1");
  EXPECT_EQ(model_.success_message(), "Added 1 cards to Biology");
  EXPECT_EQ(chimes_, 1);
  EXPECT_EQ(announced_, QStringList{app::notification_name::cardsApproved});
  EXPECT_EQ(model_.pending_count(), 0);
  EXPECT_EQ(model_.generation_state(), "idle");
}

TEST_F(GenerateViewModelTest, AFailedApprovalKeepsTheDrafts) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1")}});
  model_.generateCards();
  ASSERT_TRUE(settle());
  core_->approve_error = "FOREIGN KEY constraint failed";
  model_.approveSelectedCards();
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.error(), "Failed to add cards: FOREIGN KEY constraint failed");
  EXPECT_EQ(model_.pending_count(), 1);
  EXPECT_EQ(chimes_, 0);
  EXPECT_TRUE(announced_.isEmpty());
}

TEST_F(GenerateViewModelTest, EditsPatchTheirDraftByIdOnly) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1"), draft("c2")}});
  model_.generateCards();
  ASSERT_TRUE(settle());
  // The row shows the edit as stored: without the script the store removed.
  model_.updatePendingCard("c2", "new front<script>alert(1)</script>", "new back", false);
  model_.updatePendingCard("gone", "x", "y", true);
  ASSERT_TRUE(settle());
  const auto& cards = model_.pending_records();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0], draft("c1"));
  EXPECT_EQ(cards[1].front_content, "new front");
  EXPECT_EQ(cards[1].back_content, "new back");
  EXPECT_FALSE(cards[1].selected);
  model_.deletePendingCard("c1");
  ASSERT_TRUE(settle());
  ASSERT_EQ(model_.pending_records().size(), 1u);
  EXPECT_EQ(model_.pending_records()[0].id, "c2");
}

// The list changes row by row: an edit redraws its row, a deletion removes
// its row, and only a new job's drafts replace the whole list.
TEST_F(GenerateViewModelTest, TheStagingListChangesOnlyTheRowsThatChanged) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1"), draft("c2"), draft("c3")}});
  model_.generateCards();
  ASSERT_TRUE(settle());
  auto* list = model_.staged_cards();
  ASSERT_EQ(list->rowCount(), 3);
  const auto roles = list->roleNames();
  const auto value = [&](int row, const char* role) { return list->data(list->index(row), roles.key(role)); };
  EXPECT_EQ(value(1, "frontLine").toString(), "front c2");
  QSignalSpy resets(list, &QAbstractItemModel::modelReset);
  QSignalSpy changes(list, &QAbstractItemModel::dataChanged);
  QSignalSpy removals(list, &QAbstractItemModel::rowsRemoved);

  model_.updatePendingCard("c2", "<b>new</b> front", "back c2", false);
  ASSERT_TRUE(settle());
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
  EXPECT_EQ(changes[0][1].toModelIndex().row(), 1);
  EXPECT_EQ(value(1, "frontLine").toString(), "new front");
  EXPECT_FALSE(value(1, "selected").toBool());

  model_.deletePendingCard("c1");
  ASSERT_TRUE(settle());
  ASSERT_EQ(removals.size(), 1);
  EXPECT_EQ(removals[0][1].toInt(), 0);
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(resets.size(), 0);
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(value(0, "id").toString(), "c2");
  EXPECT_EQ(value(1, "id").toString(), "c3");

  core_->jobs.push_back({nullptr, {}, {draft("n1")}});
  model_.generateCards();
  ASSERT_TRUE(settle());
  EXPECT_EQ(resets.size(), 1);
  ASSERT_EQ(list->rowCount(), 1);
  EXPECT_EQ(value(0, "id").toString(), "n1");
}

TEST_F(GenerateViewModelTest, QuickAddNeedsADeckAndAnnouncesTheNewCard) {
  model_.quickAddCard("Capital of Peru", "Lima");
  EXPECT_EQ(model_.error(), "Select a deck first");
  load();
  model_.quickAddCard("Capital of Peru", "Lima");
  ASSERT_TRUE(settle());
  EXPECT_EQ(core_->created, std::vector<std::string>{"d1|Capital of Peru|Lima|basic"});
  EXPECT_EQ(model_.success_message(), "Added to Biology");
  EXPECT_EQ(announced_, QStringList{app::notification_name::cardMutated});
}

TEST_F(GenerateViewModelTest, ABannerTimerClearsOnlyItsOwnMessage) {
  load();
  model_.quickAddCard("a", "b");
  ASSERT_TRUE(settle());
  const int first = model_.success_serial();
  model_.quickAddCard("c", "d");
  ASSERT_TRUE(settle());
  model_.dismissSuccess(first);
  EXPECT_EQ(model_.success_message(), "Added to Biology");
  model_.dismissSuccess(model_.success_serial());
  EXPECT_EQ(model_.success_message(), "");
}

TEST_F(GenerateViewModelTest, AClosedDatabaseIsSaidPerOperation) {
  core_->open = false;
  model_.loadDocuments();
  EXPECT_EQ(model_.error(), "Database not initialized");
  model_.uploadDocument(QUrl::fromLocalFile(write("a.txt", "x")));
  EXPECT_EQ(model_.error(), "Database not available");
  EXPECT_FALSE(model_.is_uploading());
  model_.approveSelectedCards();
  EXPECT_EQ(model_.error(), "Database unavailable.");
}

namespace ws = ::travik::websources;

ws::WebSource article_named(const std::string& title) {
  return {title, "https://en.wikipedia.org/wiki/" + title, std::string(250, 'x'), "Source: " + title};
}

class WebSourceTest : public GenerateViewModelTest {
 protected:
  WebSourceTest() {
    model_.set_source_lookup(
        {[this](const QString& topic, websources::SourceDone done) { ask({topic, "topic"}, std::move(done)); },
         [this](const QString& link, websources::SourceDone done) { ask({link, "link"}, std::move(done)); }});
  }
  void ask(std::pair<QString, QString> what, websources::SourceDone done) {
    asked_.push_back(std::move(what));
    pending_.push_back(std::move(done));
  }
  static websources::SourceOutcome failing(ws::WebSourceErrorKind kind, int status = 0) {
    return std::unexpected(ws::WebSourceError{kind, {}, status});
  }
  using Asked = std::pair<QString, QString>;
  std::vector<Asked> asked_;
  std::vector<websources::SourceDone> pending_;
};

TEST_F(WebSourceTest, ATopicIsLookedUpStoredAndDraftedFrom) {
  load();
  core_->jobs.push_back({nullptr, {}, {draft("c1")}});
  model_.submitSource("  red fox ");
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], (Asked{"red fox", "topic"}));
  EXPECT_TRUE(model_.is_uploading());
  EXPECT_EQ(model_.upload_status(), QString::fromUtf8("Looking up \u201cred fox\u201d on Wikipedia\u2026"));
  pending_[0](article_named("Red fox"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model_.generation_state() == "complete"; }, 5000));
  ASSERT_EQ(core_->processed.size(), 1u);
  EXPECT_EQ(core_->processed[0].filename, "Red fox (Wikipedia).txt");
  EXPECT_EQ(core_->processed[0].file_type, "txt");
  EXPECT_EQ(core_->generated[0].first, "doc-Red fox (Wikipedia).txt");
  EXPECT_FALSE(model_.is_uploading());
  EXPECT_EQ(model_.upload_status(), "");
}

TEST_F(WebSourceTest, WithoutADeckTheTopicWaitsAsASource) {
  core_->decks.clear();
  load();
  model_.submitSource("red fox");
  pending_[0](article_named("Red fox"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.success_message(),
            QString::fromUtf8("Added \u201cRed fox\u201d as a source. Pick a deck, then Generate Cards."));
  EXPECT_TRUE(core_->generated.empty());
}

TEST_F(WebSourceTest, APageIsStoredAsASourceWithoutDrafting) {
  load();
  model_.submitSource("https://example.com/foxes");
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], (Asked{"https://example.com/foxes", "link"}));
  EXPECT_EQ(model_.upload_status(), QString::fromUtf8("Fetching page\u2026"));
  pending_[0](ws::WebSource{"Foxes: a guide", "https://example.com/foxes", std::string(250, 'x'), "Source: x"});
  ASSERT_TRUE(settle());
  ASSERT_EQ(core_->processed.size(), 1u);
  EXPECT_EQ(core_->processed[0].filename, "Foxes a guide.txt");
  EXPECT_TRUE(core_->generated.empty());
  EXPECT_FALSE(model_.is_uploading());
}

TEST_F(WebSourceTest, AReplacedOrCancelledFetchEndsSilently) {
  load();
  model_.submitSource("first topic");
  model_.submitSource("https://de.wikipedia.org/wiki/Roter_Fuchs");
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_EQ(asked_[1], (Asked{"https://de.wikipedia.org/wiki/Roter_Fuchs", "link"}));
  // The first answer comes late, failing: nothing shows.
  pending_[0](failing(ws::WebSourceErrorKind::Network));
  EXPECT_EQ(model_.error(), "");
  EXPECT_TRUE(model_.is_uploading());
  model_.cancelWebFetch();
  EXPECT_FALSE(model_.is_uploading());
  pending_[1](article_named("Roter Fuchs"));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(core_->processed.empty());
  EXPECT_EQ(model_.error(), "");
}

TEST_F(WebSourceTest, TheOfflineActionRunsOnlyForTheCurrentLookup) {
  load();
  int first = 0, second = 0;
  model_.add_topic_source("first", [&] { ++first; });
  model_.add_topic_source("second", [&] { ++second; });
  pending_[0](failing(ws::WebSourceErrorKind::Offline));
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(model_.is_uploading());
  pending_[1](failing(ws::WebSourceErrorKind::Offline));
  EXPECT_EQ(second, 1);
  EXPECT_EQ(model_.error(), "");  // the action decides what shows
  EXPECT_FALSE(model_.is_uploading());
  // A cancelled lookup runs no action either.
  model_.add_topic_source("third", [&] { ++first; });
  model_.cancelWebFetch();
  pending_[2](failing(ws::WebSourceErrorKind::Offline));
  EXPECT_EQ(first, 0);
  // Typed in the field, an offline topic says so.
  core_->local_answers = false;
  model_.submitSource("fourth");
  pending_[3](failing(ws::WebSourceErrorKind::Offline));
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.error(), "You're offline. Connect to the internet to pull from the web.");
}

TEST_F(WebSourceTest, ALinkWithoutSchemeThatIsNoPageIsLookedUpAsATopic) {
  using K = ws::WebSourceErrorKind;
  struct Case {
    const char* typed;
    K failure;
    bool as_topic;
  } cases[] = {
      {"node.io/intro", K::Http, true},         {"node.io/intro", K::NotEnoughText, true},
      {"node.io/intro", K::Blocked, true},      {"node.io/intro", K::UnsupportedContent, true},
      {"node.io/intro", K::TooLarge, false},    {"node.io/intro", K::Offline, false},
      {"https://node.io/intro", K::Http, false},
  };
  load();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + std::string(" ") + std::to_string(static_cast<int>(c.failure)));
    asked_.clear();
    pending_.clear();
    model_.clearError();
    model_.submitSource(c.typed);
    pending_[0](failing(c.failure, 404));
    EXPECT_EQ(asked_.size(), c.as_topic ? 2u : 1u);
    if (c.as_topic) {
      EXPECT_EQ(asked_[1], (Asked{c.typed, "topic"}));
      EXPECT_EQ(model_.error(), "");
      pending_[1](failing(K::Offline));  // a fallback lookup found offline shows nothing
      EXPECT_EQ(model_.error(), "");
    } else {
      EXPECT_EQ(model_.error(), QString::fromStdString(ws::web_source_error_text({c.failure, {}, 404})));
    }
    EXPECT_FALSE(model_.is_uploading());
  }
}

TEST_F(WebSourceTest, AFailedLookupSaysWhy) {
  load();
  model_.submitSource("zzzz qqqq");
  pending_[0](std::unexpected(ws::WebSourceError{ws::WebSourceErrorKind::NoArticle, "zzzz qqqq", 0}));
  EXPECT_EQ(model_.error(), QString::fromUtf8("Couldn't find a Wikipedia article for \u201czzzz qqqq\u201d. "
                                              "Try a more specific topic, or paste a link."));
  EXPECT_FALSE(model_.is_uploading());
}

TEST_F(WebSourceTest, AFetchWhoseSourceCannotBeStoredEnds) {
  load();
  core_->fail_processing = "disk full";
  model_.submitSource("https://example.com/foxes");
  pending_[0](ws::WebSource{"Foxes", "https://example.com/foxes", std::string(250, 'x'), "Source: x"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.is_uploading(); }, 5000));
  EXPECT_EQ(model_.error(), "Upload failed: disk full");
}

TEST_F(WebSourceTest, AVideoLinkBecomesItsCaptionTranscript) {
  load();
  std::vector<QString> links;
  std::vector<websources::TranscriptDone> videos;
  model_.set_video_lookup(
      [&](const QString& link, websources::TranscriptDone done) {
        links.push_back(link);
        videos.push_back(std::move(done));
      },
      [](const QString& text) { return text.toLower().contains("youtube.com") || text.toLower().contains("youtu.be"); });
  // Any text naming the video host takes the video path, a sentence too.
  model_.submitSource(" https://www.YouTube.com/watch?v=dQw4w9WgXcQ ");
  model_.submitSource("a talk on youtube.com about tides");
  ASSERT_EQ(links, (std::vector<QString>{"https://www.YouTube.com/watch?v=dQw4w9WgXcQ", "a talk on youtube.com about tides"}));
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(model_.is_uploading());
  // Both run: neither replaces the other.
  videos[1](std::unexpected(ws::YouTubeError::NoVideoId));
  EXPECT_EQ(model_.error(), "Couldn't extract video ID from that URL.");
  EXPECT_TRUE(model_.is_uploading());
  videos[0](websources::VideoTranscript{"dQw4w9WgXcQ", "Never gonna give you up"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.is_uploading(); }, 5000));
  ASSERT_EQ(core_->processed.size(), 1u);
  EXPECT_EQ(core_->processed[0].filename, "Video dQw4w9WgXcQ (captions).txt");
  EXPECT_EQ(core_->processed[0].size, std::string("Never gonna give you up").size());
}

// ---- cards on a typed topic ----

constexpr char kThreeCards[] =
    "```\nTYPE: basic\r\nQ: What makes ATP?\r\nA: Mitochondria\r\n\r\nTYPE: cloze\nQ: The {{c1::nucleus}} holds DNA\n\n"
    "TYPE: mcq\nQ: Which is an organelle?\n(A) Ribosome\n(B) Atom\nA: (A) Ribosome\n```";

class TopicCardsTest : public GenerateViewModelTest {
 protected:
  void run(const QString& topic) {
    model_.set_local_ai_topic(topic);
    model_.generateTopicCards();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.is_local_ai_generating(); }, 5000));
    ASSERT_TRUE(settle());
  }
};

TEST_F(TopicCardsTest, ThisMachinesModelWritesCardsStraightIntoTheDeck) {
  load();
  core_->local_reply = kThreeCards;
  model_.set_local_ai_topic("  Cell biology\n");
  model_.generateTopicCards();
  EXPECT_TRUE(model_.is_local_ai_generating());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.is_local_ai_generating(); }, 5000));
  ASSERT_TRUE(settle());
  ASSERT_EQ(core_->local_prompts.size(), 1u);
  EXPECT_NE(core_->local_prompts[0].find("for the topic: Cell biology\n\n"), std::string::npos);
  EXPECT_TRUE(core_->routed.empty());
  EXPECT_EQ(core_->drafted_cards, (std::vector<std::string>{
                                      "d1|local|What makes ATP?|Mitochondria|basic",
                                      "d1|local|The {{c1::nucleus}} holds DNA||cloze",
                                      "d1|local|Which is an organelle?\n(A) Ribosome\n(B) Atom|(A) Ribosome|mcq",
                                  }));
  EXPECT_EQ(model_.local_ai_cards_added(), 3);
  EXPECT_EQ(model_.local_ai_topic(), "");
  EXPECT_EQ(model_.error(), "");
  EXPECT_EQ(model_.success_message(), "Added 3 cards to Biology");
  EXPECT_TRUE(core_->inbox.empty());
  EXPECT_EQ(announced_, QStringList{app::notification_name::cardMutated});
}

TEST_F(TopicCardsTest, TheRouteOfTheNextCallAnswersOnlyWhenItIsAnotherOne) {
  load();
  core_->local_answers = false;
  core_->route_reply = "Q: What is DNA?\nA: Genetic material";
  core_->route = {"gateway", "https://backend.example/functions/v1/ai-gateway", "token", ""};
  run("DNA");
  ASSERT_EQ(core_->routed.size(), 1u);
  EXPECT_EQ(core_->routed[0].provider, "gateway");
  EXPECT_EQ(core_->routed[0].prompt, core_->local_prompts[0]);
  EXPECT_EQ(core_->drafted_cards, std::vector<std::string>{"d1|local|What is DNA?|Genetic material|basic"});

  // Signed out, the route is this machine's model again: asked once only.
  core_->route = core_->local_config();
  core_->drafted_cards.clear();
  run("DNA");
  EXPECT_EQ(core_->routed.size(), 1u);
  EXPECT_EQ(model_.error(), "Card generation failed: Foundation Models unavailable: no model installed");
  EXPECT_EQ(model_.local_ai_topic(), "DNA");

  core_->route = {"gateway", "https://backend.example/functions/v1/ai-gateway", "token", ""};
  core_->route_error = "Gateway error 503 Service Unavailable: busy";
  run("DNA");
  EXPECT_EQ(model_.error(), "Card generation failed: Gateway error 503 Service Unavailable: busy");
  EXPECT_TRUE(core_->drafted_cards.empty());
}

TEST_F(TopicCardsTest, AnAnswerWithoutCardsOrAFailedCardKeepsTheTopic) {
  load();
  core_->local_reply = "I'd rather talk about something else.";
  run("Photosynthesis");
  EXPECT_EQ(model_.error(), "No usable cards in the model's answer. Try again or rephrase the topic.");
  EXPECT_EQ(model_.local_ai_topic(), "Photosynthesis");
  EXPECT_EQ(model_.local_ai_cards_added(), 0);
  EXPECT_EQ(model_.success_message(), "");

  core_->local_reply = kThreeCards;
  core_->fail_drafted_at = 2;
  run("Photosynthesis");
  EXPECT_EQ(core_->drafted_cards.size(), 2u);  // the first two stay
  EXPECT_EQ(model_.error(), "Couldn't add cards: database is locked");
  EXPECT_EQ(model_.local_ai_topic(), "Photosynthesis");
  EXPECT_EQ(model_.local_ai_cards_added(), 0);
}

TEST_F(TopicCardsTest, NothingStartsWithoutATopicOrADeck) {
  struct Case {
    QString topic;
    bool deck;
    QString error;
  };
  for (const Case& c : {Case{" \n\t ", true, "Enter a topic to generate cards"},
                        Case{"Cells", false, "Select a deck first"}}) {
    load();
    if (!c.deck) model_.set_selected_deck_id("");
    model_.set_local_ai_topic(c.topic);
    model_.generateTopicCards();
    EXPECT_EQ(model_.error(), c.error);
    EXPECT_FALSE(model_.is_local_ai_generating());
    ASSERT_TRUE(settle());
  }
  EXPECT_TRUE(core_->local_prompts.empty());
}

// The image-occlusion entry opens its editor for the chosen deck only.
TEST_F(GenerateViewModelTest, TheOcclusionEntryNeedsADeck) {
  load();
  EXPECT_TRUE(model_.requireChosenDeck());
  EXPECT_EQ(model_.error(), "");
  model_.set_selected_deck_id("");
  EXPECT_FALSE(model_.requireChosenDeck());
  EXPECT_EQ(model_.error(), "Select a deck first");
}

TEST_F(WebSourceTest, OfflineATopicIsDraftedByThisMachinesModelWhenItAnswers) {
  load();
  core_->local_reply = kThreeCards;
  model_.submitSource("Mitochondria");
  pending_[0](failing(ws::WebSourceErrorKind::Offline));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model_.local_ai_cards_added() == 3; }, 5000));
  ASSERT_TRUE(settle());
  EXPECT_NE(core_->local_prompts.at(0).find("for the topic: Mitochondria"), std::string::npos);

  // With no deck chosen, or no model on this machine, it says what is missing.
  struct Case {
    bool model;
    bool deck;
    const char* error;
  };
  for (const Case& c : {Case{true, false, "You're offline \u2014 select a deck to generate on-device."},
                        Case{false, true, "You're offline. Connect to the internet to pull from the web."}}) {
    core_->local_answers = c.model;
    model_.set_selected_deck_id(c.deck ? "d1" : "");
    model_.submitSource("Ribosomes");
    pending_.back()(failing(ws::WebSourceErrorKind::Offline));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model_.error(), QString::fromUtf8(c.error));
    EXPECT_FALSE(model_.is_local_ai_generating());
  }
  EXPECT_EQ(core_->local_prompts.size(), 1u);
}

}  // namespace
}  // namespace travik::features::generate
