// The card browser's tests share two fixtures: the screen's view model with
// its parts over a fake core (a collection in memory), and the same over the
// facade on a real database. Each runs on a pool of its own. A part tested
// alone runs its work through a fake route instead, which holds the work
// until the test delivers it.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/features/browser/browser_route.h"
#include "app/features/browser/browser_view_model.h"
#include "app/features/browser/facade_browser_core.h"
#include "app/shell/frame/work_pools.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/facade_fixture.h"

namespace travik::features::browser::test {

using Ids = std::vector<std::string>;

inline facade::FfiCard card(std::string id, std::string front, int flag = 0) {
  facade::FfiCard c;
  c.id = std::move(id);
  c.deck_id = "D1";
  c.front_content = std::move(front);
  c.back_content = "back of " + c.id;
  c.flag = flag;
  return c;
}

// A collection in memory: a search keeps the cards whose front holds the
// query and, when given, whose id is listed. Calls are recorded; a search may
// be held until the test releases it.
class FakeCore : public browser::BrowserCore {
 public:
  std::string media_dir() const override { return "/tmp/media"; }
  CoreResult<std::vector<facade::FfiCard>> search_cards(const std::string&,
                                                        const facade::FfiSearchFilter& filter) override {
    std::shared_future<void> gate;
    std::vector<facade::FfiCard> found;
    {
      std::lock_guard lock(mutex);
      searches.push_back(filter);
      if (!gates.empty()) {
        gate = gates.front();
        gates.erase(gates.begin());
      }
      if (!search_error.empty()) return std::unexpected(search_error);
      for (const auto& c : collection) {
        if (!filter.query.empty() && c.front_content.find(filter.query) == std::string::npos) continue;
        if (filter.card_ids && std::ranges::find(*filter.card_ids, c.id) == filter.card_ids->end()) continue;
        if (filter.flagged_only && c.flag <= 0) continue;
        found.push_back(c);
        if (int(found.size()) == filter.limit) break;
      }
    }
    if (gate.valid()) gate.wait();
    return found;
  }
  CoreResult<std::vector<browser::DeckEntry>> decks(const std::string&) override {
    std::lock_guard lock(mutex);
    ++deck_reads;
    if (!decks_error.empty()) return std::unexpected(decks_error);
    return deck_list;
  }
  CoreResult<std::vector<facade::FfiTag>> tags(const std::string&) override {
    std::lock_guard lock(mutex);
    return all_tags;
  }
  CoreResult<std::map<std::string, std::vector<facade::FfiTag>>> card_tags(const Ids& ids) override {
    std::lock_guard lock(mutex);
    std::map<std::string, std::vector<facade::FfiTag>> out;
    for (const auto& id : ids) {
      if (tags_of.contains(id)) out[id] = tags_of[id];
    }
    return out;
  }
  CoreResult<facade::FfiTag> create_tag(const std::string&, const std::string& name) override {
    std::lock_guard lock(mutex);
    const auto lower = [](std::string s) {
      for (auto& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      return s;
    };
    for (const auto& t : all_tags) {
      if (lower(t.name) == lower(name)) return t;
    }
    all_tags.push_back({"new-" + name, name});
    return all_tags.back();
  }
  CoreResult<browser::IndexNames> index_names(const std::string&) override { return browser::IndexNames{}; }
  CoreResult<Ids> index_card_ids(const std::string&, const std::optional<std::string>&,
                                 const std::optional<std::string>&, std::optional<bool>) override {
    return Ids{};
  }
  CoreResult<void> bulk_move(const Ids& ids, const std::string& deck) override { return record("move " + deck, ids); }
  CoreResult<void> bulk_delete(const Ids& ids) override { return record("delete", ids); }
  CoreResult<void> bulk_flag(const Ids& ids, int32_t flag) override {
    return record("flag " + std::to_string(flag), ids);
  }
  CoreResult<void> bulk_suspend(const Ids& ids, bool suspend) override {
    return record(suspend ? "suspend" : "unsuspend", ids);
  }
  CoreResult<void> bulk_tag(const Ids& ids, const std::string& tag) override { return record("tag " + tag, ids); }
  CoreResult<void> bulk_remove_tag(const Ids& ids, const std::string& tag) override {
    return record("untag " + tag, ids);
  }
  CoreResult<void> update_card(const std::string& id, const std::string& front, const std::string& back) override {
    std::lock_guard lock(mutex);
    saves.push_back({id, front, back});
    if (!save_error.empty()) return std::unexpected(save_error);
    for (auto& c : collection) {
      if (c.id == id) c.front_content = front, c.back_content = back;
    }
    return {};
  }

  CoreResult<void> record(const std::string& what, Ids ids) {
    std::lock_guard lock(mutex);
    std::ranges::sort(ids);
    actions.emplace_back(what, ids);
    if (!action_error.empty()) return std::unexpected(action_error);
    return {};
  }
  facade::FfiSearchFilter last_search() {
    std::lock_guard lock(mutex);
    return searches.back();
  }
  size_t search_count() {
    std::lock_guard lock(mutex);
    return searches.size();
  }

  std::mutex mutex;
  std::vector<facade::FfiCard> collection;
  std::vector<facade::FfiSearchFilter> searches;
  std::vector<std::shared_future<void>> gates;
  std::string search_error, action_error, save_error, decks_error;
  std::vector<browser::DeckEntry> deck_list{{"D1", "Spanish", ""}};
  int deck_reads = 0;
  std::vector<facade::FfiTag> all_tags;
  std::map<std::string, std::vector<facade::FfiTag>> tags_of;
  std::vector<std::pair<std::string, Ids>> actions;
  struct Save {
    std::string id, front, back;
  };
  std::vector<Save> saves;
};

// The route of a part tested alone, over a core (may be null). Work waits
// until deliver() runs it on the test's thread, and every load's outcome is
// delivered (none supersedes another); what the screen would show as its
// error and what goes to the log are kept.
class FakeRoute : public browser::BrowserRoute {
 public:
  explicit FakeRoute(std::shared_ptr<browser::BrowserCore> core) : core_(std::move(core)) {}

  bool has_core() const override { return bool(core_); }
  std::shared_ptr<browser::BrowserCore> pinned_core() const override { return core_; }
  std::string user_id() const override { return "local"; }
  void log_error(const QString& message, const QString& context) const override {
    logged.push_back(context + ": " + message);
  }
  void log_info(const QString& message, const QString& context) const override {
    logged.push_back(context + ": " + message);
  }

  size_t waiting() const { return queue_.size(); }
  // Runs the work waiting now, in the order it came, and applies each
  // outcome; work that starts meanwhile waits for the next call.
  void deliver() {
    auto batch = std::move(queue_);
    queue_.clear();
    for (auto& job : batch) {
      auto outcome = job.work();
      if (outcome) {
        job.apply(*outcome);
        continue;
      }
      shown_errors.push_back(outcome.error());
      if (job.failed) job.failed(outcome.error());
    }
  }

  // The failures the screen would show in its `error`, oldest first.
  std::vector<QString> shown_errors;
  // "context: message" of each line logged, a failure or a note.
  mutable std::vector<QString> logged;

 protected:
  void start_action(app::PartWork work) override { queue_.push_back(std::move(work)); }
  void start_load(app::PartWork work) override { queue_.push_back(std::move(work)); }

 private:
  std::shared_ptr<browser::BrowserCore> core_;
  std::vector<app::PartWork> queue_;
};

// The rows a search of `cards` shows, every card in deck D1 "Spanish".
inline std::vector<BrowserCard> rows_of(const std::vector<facade::FfiCard>& cards) {
  return loaded_rows(cards, {{"D1", "Spanish"}}).rows;
}

class BrowserScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::test::ensure_qt_application();
    core_ = std::make_shared<FakeCore>();
    core_->collection = {card("a", "la casa"), card("b", "el perro"), card("c", "la mesa")};
    vm_ = std::make_unique<BrowserViewModel>(core_, &pool_, &events_);
  }
  void TearDown() override {
    vm_.reset();
    pool_.waitForDone();
  }

  // Searches and waits until the rows arrived.
  void load_and_wait() {
    vm_->search()->load();
    wait_idle();
  }
  void wait_idle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm_->busy() && !vm_->search()->is_loading(); }, 30000));
  }
  Ids shown_ids() {
    Ids ids;
    for (const auto& row : vm_->results()->rows()) ids.push_back(row.id);
    return ids;
  }

  travik::app::WaitingPool pool_;
  app::NotificationCenter events_;
  std::shared_ptr<FakeCore> core_;
  std::unique_ptr<BrowserViewModel> vm_;
};

// The model over the facade on a real database: two users' decks, cards, and
// knowledge-index entries as an index run stores them.
class BrowserOverFacadeTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    app::test::ensure_qt_application();
    exec(R"(INSERT INTO decks (id, user_id, name, parent_id) VALUES
              ('bio', 'local', 'Biology', NULL), ('cells', 'local', 'Biology::Cells', 'bio'),
              ('ana', 'local', 'anatomy', NULL), ('theirs', 'other', 'Theirs', NULL);
            INSERT INTO cards (id, deck_id, front_content, back_content) VALUES
              ('atp', 'bio', 'What carries energy?', 'ATP'),
              ('mito', 'cells', 'Where is ATP made?', 'Mitochondria'),
              ('ph', 'ana', 'What is pH 7?', 'Neutral'),
              ('rate', 'ana', 'Rate law', 'k[A][B]'),
              ('x1', 'theirs', 'Not yours', 'No');)");
    core_ = std::make_shared<browser::FacadeBrowserCore>([db = db_] { return db; });
    vm_ = std::make_unique<BrowserViewModel>(core_, &pool_, &events_);
  }
  void TearDown() override {
    vm_.reset();
    pool_.waitForDone();
  }
  void store_index() {
    exec(R"(INSERT INTO card_index (card_id, user_id, topic, question_type, has_formula) VALUES
              ('atp', 'local', 'Energy', 'recall', 0), ('mito', 'local', 'Energy', 'location', 0),
              ('ph', 'local', 'acids', 'definition', 0), ('rate', 'local', 'kinetics', 'formula', 1),
              ('x1', 'other', 'Energy', 'recall', 0);)");
  }
  void wait_idle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm_->busy() && !vm_->search()->is_loading(); }, 30000));
  }
  Ids shown_ids() {
    Ids ids;
    for (const auto& row : vm_->results()->rows()) ids.push_back(row.id);
    std::ranges::sort(ids);
    return ids;
  }
  std::string deck_of(const std::string& card) { return text("SELECT deck_id FROM cards WHERE id = '" + card + "'"); }

  travik::app::WaitingPool pool_;
  app::NotificationCenter events_;
  std::shared_ptr<browser::FacadeBrowserCore> core_;
  std::unique_ptr<BrowserViewModel> vm_;
};

}  // namespace travik::features::browser::test
