// A frame for one part of the review session, without the session: the
// fixture's fakes, a fixed clock, the deck and mode a test sets, and work
// run at once on the calling thread (a failure's text kept as `error`).
#pragma once

#include "app/features/review/review_session_frame.h"
#include "review_session_fixture.h"

namespace travik::features::review_session_test {

// A test sets the public fields before it calls the part under test and reads the outcome back
// from them. The accessors hand out references and pointers into this object, so the frame must
// outlive the part that holds it.
class FakeSessionFrame final : public ReviewSessionFrame {
 public:
  const std::shared_ptr<review::ReviewCore>& core() const override { return core_; }
  std::string user_id() const override { return "local"; }
  app::AppClock clock() const override { return clock_; }
  // The accessor is const but returns a pointer that can be written through, which is why the
  // fakes behind these accessors are mutable.
  travik::review::BlobStore* settings() const override { return &store; }
  review::ReviewSounds* sounds() const override { return &effects; }
  review::CardSpeaker* speaker() const override { return nullptr; }
  review::ReviewBackend* backend() const override { return &friends; }
  app::AppState* app_state() const override { return nullptr; }
  app::TravikLogger* logger() const override { return nullptr; }

  QString deck_id() const override { return deck; }
  bool life_drain_mode() const override { return life_drain; }
  bool is_double_gems_active() const override { return false; }
  bool is_submitting() const override { return submitting; }
  void set_submitting(bool on) override { submitting = on; }
  void show_error(const QString& text) override { error = text; }

  void drop_preview() override {}
  bool preview_loading() const override { return false; }
  QThreadPool* close_pool() const override { return nullptr; }
  // The task has finished by the time this returns, and the pool is ignored, so the null
  // close_pool() does no harm.
  void start_unheard(std::function<void()> task, QThreadPool*) override { task(); }

  std::shared_ptr<FakeReviewCore> fake_core = std::make_shared<FakeReviewCore>();
  mutable FakeBlobStore store;
  mutable RecordingSounds effects;
  mutable RecordingBackend friends;
  QString deck = "deck-1";
  bool life_drain = true;
  bool submitting = false;
  QString error;

 protected:
  // A value goes to apply and ends the call there. On failure the text is stored before the
  // optional failed callback runs, so the callback already finds it in error.
  void run_part(app::PartWork work, QThreadPool*) override {
    auto outcome = work.work();
    if (outcome) return work.apply(*outcome);
    error = outcome.error();
    if (work.failed) work.failed(outcome.error());
  }
  void run_preview_part(app::PartWork work) override { run_part(std::move(work), nullptr); }

 private:
  // Members are initialised in declaration order, so this must stay below fake_core. Assigning
  // another core to fake_core later would not change what core() returns.
  std::shared_ptr<review::ReviewCore> core_ = fake_core;
  app::AppClock clock_ = app::AppClock::fixed(QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
};

}  // namespace travik::features::review_session_test
