// A frame for one part of the generate screen, without the screen: the
// deck, the banner and the error a test reads, and work that waits in a
// queue until the test runs it (run_pending), so a test sees a part while
// its work is under way. A newer load of a kind, or supersede, drops the
// outcome of the queued one of that kind (its work still runs), as the
// screen's loads do.
#pragma once

#include <deque>
#include <map>
#include <optional>

#include "app/features/generate/generate_frame.h"
#include "app/features/generate/staged_drafts.h"

namespace travik::features::generate::test {

class FakeGenerateFrame final : public GenerateFrame {
 public:
  explicit FakeGenerateFrame(std::shared_ptr<GenerationCore> core) : core_(std::move(core)) {}

  const std::shared_ptr<GenerationCore>& core() const override { return core_; }
  std::string user_id() const override { return "local"; }
  QString settings_file() const override { return {}; }
  QDateTime now() const override { return QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC); }
  app::TravikLogger* logger() const override { return nullptr; }
  QThreadPool* work_pool() override { return nullptr; }

  QString selected_deck_id() const override { return deck; }
  QString deck_name(const QString&) const override { return QStringLiteral("Biology"); }
  bool require_core(const QString& missing_text) override {
    if (core_ && core_->available()) return true;
    error = missing_text;
    return false;
  }
  bool require_chosen_deck() override { return !deck.isEmpty(); }
  void show_error(const QString& text) override { error = text; }
  void show_success(const QString& text) override { success = text; }
  void chime() const override {}
  void announce(const QString&) const override {}
  void supersede(Load kind) override { ++newest_[kind]; }

  // Runs the queued work in order, and what it queues in turn; the number
  // of outcomes delivered.
  int run_pending() {
    int applied = 0;
    while (!pending_.empty()) {
      Pending next = std::move(pending_.front());
      pending_.pop_front();
      auto outcome = next.work.work();
      if (next.kind && newest_[*next.kind] != next.generation) continue;
      ++applied;
      if (outcome) {
        next.work.apply(*outcome);
      } else {
        error = outcome.error();
        if (next.work.failed) next.work.failed(outcome.error());
      }
    }
    return applied;
  }

  QString deck = "d1";
  QString error;
  QString success;

 protected:
  void run_part(app::PartWork work) override { pending_.push_back({std::nullopt, 0, std::move(work)}); }
  void run_part_load(Load kind, app::PartWork work) override {
    pending_.push_back({kind, ++newest_[kind], std::move(work)});
  }

 private:
  struct Pending {
    std::optional<Load> kind;  // none: an action
    quint64 generation = 0;
    app::PartWork work;
  };
  std::shared_ptr<GenerationCore> core_;
  std::deque<Pending> pending_;
  std::map<Load, quint64> newest_;
};

// Staged drafts held in a list, the replacements counted.
class ListedDrafts final : public StagedDrafts {
 public:
  const std::vector<facade::FfiPendingCard>& pending_records() const override { return drafts; }
  void replace(std::vector<facade::FfiPendingCard> cards) override {
    drafts = std::move(cards);
    ++replacements;
  }
  bool set_back(const std::string& card_id, const std::string& back) override {
    for (auto& draft : drafts) {
      if (draft.id != card_id) continue;
      draft.back_content = back;
      return true;
    }
    return false;
  }
  std::vector<facade::FfiPendingCard> drafts;
  int replacements = 0;
};

}  // namespace travik::features::generate::test
