// The generate screen's tests share one fake core and one fixture: the
// screen's view model with its parts, over the fake, on a pool of its own.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "app/features/generate/generate_view_model.h"
#include "app/shell/frame/work_pools.h"
#include "core/ai/store/card_html_sanitizer.h"
#include "tests/app/features/tutor/fake_gate.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/temp_dir.h"

namespace travik::features::generate::test {

using facade::FfiDeck;
using facade::FfiDocument;
using facade::FfiPendingCard;
using Gate = tutor::test::Gate;

// Answers are scripted per call; a call may wait at a gate first. What the
// view model asked for is kept.
class FakeGenerationCore final : public GenerationCore {
 public:
  // Tests set `open` to false to play a database that is not open.
  bool available() override { return open; }
  facade::FfiAiProviderConfig current_config() override { return route; }

  CoreResult<FfiDocument> process_document(const std::string&, const std::string& filename,
                                           const std::string& file_type, std::string bytes) override {
    // The gate is taken under the mutex but waited at after the lock is gone. Waiting with the
    // lock held would stop the other calls, and gates_taken() with them, until the gate opened.
    std::shared_ptr<Gate> gate;
    {
      std::lock_guard lock(mutex);
      // Recorded before the wait, so a test can see the request while its answer is still held
      // back. Of the bytes only their number is kept.
      processed.push_back({filename, file_type, bytes.size()});
      gate = next_gate(upload_gates);
    }
    if (gate) gate->pass();
    if (!fail_processing.isEmpty()) return std::unexpected(fail_processing);
    // The id comes from the name: "notes.txt" becomes "doc-notes.txt". The document is not added
    // to `documents`, so a later get_documents() does not list it.
    return FfiDocument{"doc-" + filename, filename, file_type, static_cast<std::int64_t>(bytes.size()), 1, "", 0};
  }
  // The drafts naming a document count on read, as the store counts them.
  // A read waiting at a gate answers what was stored when it began.
  CoreResult<std::vector<FfiDocument>> get_documents(const std::string&) override {
    std::vector<FfiDocument> listed;
    std::shared_ptr<Gate> gate;
    {
      std::lock_guard lock(mutex);
      listed = documents;
      // The counts are added to the copy. Adding them to `documents` itself would make them grow
      // with each read: one draft would count 1, then 2.
      for (auto& document : listed)
        document.pending_card_count += std::ranges::count(inbox, document.id, &FfiPendingCard::document_id);
      gate = next_gate(documents_gates);
    }
    if (gate) gate->pass();
    return listed;
  }
  CoreResult<void> delete_document(const std::string&, const std::string&) override { return {}; }

  CoreResult<std::vector<facade::FfiGeneratedCard>> generate_cards_from_document(
      const std::string& document_id, const std::string& deck_id, const std::string&,
      const facade::FfiAiProviderConfig&, facade::FfiAiEffort, const std::string&) override {
    // The job is moved out of the queue into a local before any wait, so a second call can take
    // the next job while the first still stands at its gate.
    Job job;
    {
      std::lock_guard lock(mutex);
      generated.push_back({document_id, deck_id});
      // Each call uses up one job, and front() needs a queue that is not empty: a test pushes a
      // job for each call it sets off.
      job = jobs.front();
      jobs.pop_front();
    }
    if (job.gate) job.gate->pass();
    if (!job.error.isEmpty()) return std::unexpected(job.error);
    std::lock_guard lock(mutex);
    // The drafts replace the inbox and do not add to it. A failed job has returned by now, so it
    // leaves the inbox as it was.
    inbox = job.drafts;
    // The returned cards are blank and only their number matches the drafts; the drafts themselves
    // are read through get_pending_cards().
    return std::vector<facade::FfiGeneratedCard>(job.drafts.size());
  }
  CoreResult<facade::FfiBatchGenResult> generate_cards_batch(const std::string&,
                                                             const std::vector<std::string>& sources,
                                                             const std::string&, const facade::FfiAiProviderConfig&,
                                                             facade::FfiAiEffort, const std::string&) override {
    std::lock_guard lock(mutex);
    batch_sources = sources;
    // One job answers for the whole batch, however many sources it has. Its gate and error are not
    // looked at here, so a batch neither waits nor fails.
    inbox = jobs.front().drafts;
    jobs.pop_front();
    return facade::FfiBatchGenResult{{}, static_cast<std::uint32_t>(inbox.size())};
  }
  // Does nothing, so a cancelled job still runs on to its scripted end. That lets a test check
  // what the view model does with an outcome that comes after the cancel.
  void cancel_generation(const std::string&) override {}
  CoreResult<std::vector<FfiPendingCard>> get_pending_cards(const std::string&, const std::string&) override {
    std::lock_guard lock(mutex);
    if (!pending_error.isEmpty()) return std::unexpected(pending_error);
    return inbox;
  }
  // Stored as the store stores an edit: cleaned.
  CoreResult<void> update_pending_card(const std::string& id, const std::string&, const std::string& front,
                                       const std::string& back, bool selected) override {
    std::lock_guard lock(mutex);
    if (!update_error.isEmpty()) return std::unexpected(update_error);
    // An id that matches no draft changes nothing and still succeeds.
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
    // Empties the whole inbox, whichever deck was asked for.
    inbox.clear();
    return {};
  }
  CoreResult<std::int32_t> approve_pending_cards(const std::string& deck_id, const std::string&) override {
    // Kept before the error is checked, so a refused approval also shows which deck it was for.
    approved_deck = deck_id;
    if (!approve_error.isEmpty()) return std::unexpected(approve_error);
    std::lock_guard lock(mutex);
    inbox.clear();
    // The count is the scripted one, not the number of drafts cleared: with approve_count left at
    // 0 the answer is 0 even if two drafts went. Unselected drafts are cleared too.
    return approve_count;
  }
  CoreResult<std::vector<FfiDeck>> get_decks(const std::string&) override {
    std::shared_ptr<Gate> gate;
    {
      std::lock_guard lock(mutex);
      gate = next_gate(decks_gates);
    }
    if (gate) gate->pass();
    if (!decks_error.isEmpty()) return std::unexpected(decks_error);
    // Read after the gate, unlike the documents: a call that waited answers with the decks as they
    // stand once it is let through.
    return decks;
  }
  // The gate the next call waits at, or none; under `mutex`.
  static std::shared_ptr<Gate> next_gate(std::deque<std::shared_ptr<Gate>>& gates) {
    if (gates.empty()) return nullptr;
    // A gate holds up one call. With one gate queued, the first call waits and the second passes
    // straight through.
    auto gate = gates.front();
    gates.pop_front();
    return gate;
  }
  // True once calls have taken the queued gates, which tells a test that the held call has begun.
  // It is also true if no gate was ever queued. It locks `mutex` itself, so the caller must not
  // hold it.
  bool gates_taken(const std::deque<std::shared_ptr<Gate>>& gates) {
    std::lock_guard lock(mutex);
    return gates.empty();
  }
  CoreResult<void> create_card(const std::string& deck_id, const std::string& front, const std::string& back,
                               const std::string& card_type) override {
    // Joined into one string so that a test can compare a card at once, as in
    // "d1|front|back|basic".
    created.push_back(deck_id + "|" + front + "|" + back + "|" + card_type);
    return {};
  }
  QString media_dir() override { return "/tmp/media"; }
  bool answers_offline(const facade::FfiAiProviderConfig& config) override {
    std::lock_guard lock(mutex);
    offline_checks.push_back(config.provider);
    return offline_answers;
  }
  CoreResult<std::string> ask_model(const std::string& user_id, const std::string& prompt,
                                    const facade::FfiAiProviderConfig& config) override {
    std::lock_guard lock(mutex);
    // Kept before the error is checked, so prompts that were refused are listed as well.
    routed.push_back({user_id, config.provider, prompt});
    if (!route_error.isEmpty()) return std::unexpected(route_error);
    return route_reply;
  }
  CoreResult<void> create_drafted_card(const std::string& deck_id, const std::string& user_id, const std::string& front,
                                       const std::string& back, const std::string& card_type) override {
    std::lock_guard lock(mutex);
    // Compares the number stored so far. With fail_drafted_at at 1, the first card is stored and
    // the second refused; later ones are refused too, since the number no longer grows. The
    // default SIZE_MAX refuses none.
    if (drafted_cards.size() == fail_drafted_at) return std::unexpected(QString("database is locked"));
    drafted_cards.push_back(deck_id + "|" + user_id + "|" + front + "|" + back + "|" + card_type);
    return {};
  }

  struct Processed {
    std::string filename;
    std::string file_type;
    std::size_t size;
  };
  // One scripted answer: a gate to wait at or null, then an error, then the drafts. In a
  // single-source job an error that is not empty wins and the drafts are ignored.
  struct Job {
    std::shared_ptr<Gate> gate;
    QString error;
    std::vector<FfiPendingCard> drafts;
  };

  // Shared by the test's thread and the pool's threads. It is not recursive, so a method that
  // holds it must not call another that locks it.
  std::mutex mutex;
  bool open = true;
  std::vector<Processed> processed;
  std::deque<std::shared_ptr<Gate>> upload_gates;
  std::vector<FfiDocument> documents;
  std::deque<std::shared_ptr<Gate>> documents_gates;
  std::deque<std::shared_ptr<Gate>> decks_gates;
  std::deque<Job> jobs;
  std::vector<std::pair<std::string, std::string>> generated;
  std::vector<std::string> batch_sources;
  std::vector<FfiPendingCard> inbox;
  QString update_error;   // an edit is refused
  QString pending_error;  // the drafts cannot be read
  std::vector<FfiDeck> decks;
  QString decks_error;
  QString fail_processing;
  std::string approved_deck;
  QString approve_error;
  std::int32_t approve_count = 0;
  std::vector<std::string> created;
  // Cards on a topic: the route, whether it answers offline, the deck.
  facade::FfiAiProviderConfig route{"ollama", "http://127.0.0.1:1", "", "m"};
  bool offline_answers = true;
  std::vector<std::string> offline_checks;  // the provider of each route asked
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

// The texts follow from the id: draft("c1") has the front "front c1" and the back "back c1".
inline FfiPendingCard draft(const std::string& id, bool selected = true) {
  return {id, "d1", "doc", "front " + id, "back " + id, "basic", selected, ""};
}
inline FfiDeck deck(const std::string& id, const std::string& name) {
  FfiDeck d;
  d.id = id;
  d.name = name;
  return d;
}

// The screen's view model over the fake core, on a pool of its own; the
// chimes and the announced notifications are counted.
class GenerateScreenTest : public ::testing::Test {
 protected:
  GenerateScreenTest() {
    app::test::ensure_qt_application();
    core_->decks = {deck("d1", "Biology"), deck("d2", "History")};
    // The order matters: doc2 stands first, and a job for a single source drafts from the first
    // document.
    core_->documents = {FfiDocument{"doc2", "b.pdf", "pdf", 10, 1, "", 0},
                        FfiDocument{"doc1", "a.pdf", "pdf", 10, 1, "", 0}};
  }
  // Runs before the members are destroyed, so work still on the pool finds the core and the model
  // in place. A test should open its gates before it ends, as a call held at one is not done.
  ~GenerateScreenTest() override { pool_.waitForDone(); }

  bool settle() {
    // Waits by running the event loop, so results queued for this thread can arrive. Gives false
    // if the model is still busy after five seconds.
    return QTest::qWaitFor([&] { return !model_.busy(); }, 5000);
  }
  void load() {
    model_.loadDocuments();
    model_.loadDecks();
    // A failed assertion here leaves load() only; the test that called it goes on.
    ASSERT_TRUE(settle());
  }
  QString write(const std::string& name, const std::string& bytes) {
    const auto path = dir_.file(name);
    // Binary mode keeps line ends as given. The stream is a temporary, closed at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return QString::fromStdString(path);
  }

  std::shared_ptr<FakeGenerationCore> core_ = std::make_shared<FakeGenerationCore>();
  travik::app::WaitingPool pool_;
  int chimes_ = 0;
  QStringList announced_;
  // Declared after the core, the pool and the two counters it is built with. Members are destroyed
  // in reverse order, so the model goes before all of these.
  GenerateViewModel model_{core_, &pool_, [this] { ++chimes_; }, [this](const QString& name) { announced_ << name; }};
  travik::testing::TempDir dir_;
};

// A model's answer of three cards on cell biology, one of each kind.
inline constexpr char kThreeCards[] =
    "```\nTYPE: basic\r\nQ: What makes ATP?\r\nA: Mitochondria\r\n\r\nTYPE: cloze\nQ: The {{c1::nucleus}} holds DNA\n\n"
    "TYPE: mcq\nQ: Which is an organelle?\n(A) Ribosome\n(B) Atom\nA: (A) Ribosome\n```";

}  // namespace travik::features::generate::test
