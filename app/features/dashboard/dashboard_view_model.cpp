#include "dashboard_view_model.h"

#include <QCollator>
#include <algorithm>

#include "count_texts.h"
#include "facade_dashboard_core.h"
#include "forecast_overload.h"

namespace travik::features {

using dashboard::DashboardDeck;
using dashboard::DashboardSnapshot;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QVariantMap row_map(const dashboard::DeckTreeRow& row, bool collapsed) {
  const DashboardDeck& d = row.deck;
  return {{"id", q(d.id)},
          {"name", q(d.name)},
          {"displayName", q(dashboard::display_name(d))},
          {"description", q(d.description)},
          {"parentId", q(d.parent_id)},
          {"depth", row.depth},
          {"hasChildren", row.has_children},
          {"collapsed", collapsed},
          {"cardCount", qint64(d.card_count)},
          {"dueCount", qint64(d.due_count)},
          {"newCount", qint64(d.new_count)},
          {"learningCount", qint64(d.learning_count)},
          {"estMinutes", qint64(d.est_minutes)},
          {"masteryPct", d.mastery_pct}};
}

}  // namespace

DashboardViewModel::DashboardViewModel(QObject* parent) : AsyncViewModel(parent) {}

DashboardViewModel::DashboardViewModel(std::shared_ptr<dashboard::DashboardCore> core, QThreadPool* pool,
                                       QObject* parent)
    : AsyncViewModel(parent, pool), core_(std::move(core)) {}

void DashboardViewModel::set_services(app::AppServices* services) {
  if (services_ == services) return;
  services_ = services;
  if (services) core_ = std::make_shared<dashboard::FacadeDashboardCore>(services->core_source());
  emit servicesChanged();
}

std::string DashboardViewModel::user_id() const {
  // Signed out until the account service is in place.
  return "local";
}

QVariantList DashboardViewModel::forecast() const {
  QVariantList days;
  for (const auto& day : forecast_) {
    days.append(QVariantMap{{"date", q(day.date)}, {"count", qint64(day.count)}, {"overloaded", day.is_overloaded}});
  }
  return days;
}

void DashboardViewModel::load(bool force) {
  if (!force && has_loaded_once_) return;
  if (!core_) return;
  if (!is_loading_) {
    is_loading_ = true;
    emit loadingChanged();
  }
  set_error({});
  run_load<std::optional<DashboardSnapshot>>(
      [core = core_, user = user_id()]() -> app::Outcome<std::optional<DashboardSnapshot>> {
        auto loaded = core->load(user);
        if (!loaded) return std::unexpected(q(loaded.error()));
        return std::move(*loaded);
      },
      [this](std::optional<DashboardSnapshot>& snapshot) { apply(snapshot); },
      [this](const QString&) { finish_load(); });
}

void DashboardViewModel::apply(std::optional<DashboardSnapshot>& snapshot) {
  // No database: an empty dashboard with zero numbers and no error.
  DashboardSnapshot data = snapshot ? std::move(*snapshot) : DashboardSnapshot{};
  set_decks(std::move(data.decks));
  stats_ = data.stats;
  heatmap_ = std::move(data.heatmap);
  forecast_ = std::move(data.forecast);
  dashboard::mark_overloaded_days(forecast_);
  streak_at_risk_message_ = q(data.streak_at_risk_message.value_or(""));
  emit statsChanged();
  finish_load();
}

void DashboardViewModel::finish_load() {
  is_loading_ = false;
  has_loaded_once_ = true;
  emit loadingChanged();
}

void DashboardViewModel::set_decks(std::vector<DashboardDeck> decks) {
  if (decks == decks_) return;
  decks_ = std::move(decks);
  rebuild_rows();
}

void DashboardViewModel::rebuild_rows() {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const auto order = [&collator](std::string_view a, std::string_view b) {
    return collator.compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                            QString::fromUtf8(b.data(), qsizetype(b.size())));
  };
  deck_rows_.clear();
  for (const auto& row : dashboard::visible_deck_rows(decks_, collapsed_, order)) {
    deck_rows_.append(row_map(row, collapsed_.contains(row.deck.id)));
  }
  emit deckRowsChanged();
}

void DashboardViewModel::toggleCollapsed(const QString& id) {
  const std::string key = id.toStdString();
  if (!collapsed_.erase(key)) collapsed_.insert(key);
  rebuild_rows();
}

void DashboardViewModel::createDeck(const QString& name, const QString& description) {
  if (!core_) return;
  set_error({});
  run_action<bool>(
      [core = core_, user = user_id(), name = name.toStdString(),
       description = description.toStdString()]() -> app::Outcome<bool> {
        const auto created = core->create_deck(user, name, description);
        if (!created) return std::unexpected(q(created.error()));
        return true;
      },
      [this](bool&) { load(true); });
}

bool DashboardViewModel::moveDeck(const QString& id, const QString& parentId) {
  const std::string deck_id = id.toStdString();
  const std::string parent_id = parentId.toStdString();
  const auto find = [this](const std::string& wanted) {
    return std::find_if(decks_.begin(), decks_.end(), [&](const DashboardDeck& d) { return d.id == wanted; });
  };
  const auto deck = find(deck_id);
  if (!core_ || deck == decks_.end() || deck_id == parent_id || deck->parent_id == parent_id) return false;
  if (!parent_id.empty() && find(parent_id) == decks_.end()) return false;
  run_action<bool>(
      [core = core_, deck_id, parent_id]() -> app::Outcome<bool> {
        const auto moved = core->set_deck_parent(deck_id, parent_id);
        if (!moved) return std::unexpected(q(moved.error()));
        return true;
      },
      [this](bool&) {
        load(true);
        emit moveFinished({});
      },
      [this](const QString& error) {
        // The caller shows the refusal; the screen's error stays as it was.
        set_error({});
        emit moveFinished(error);
      });
  return true;
}

void DashboardViewModel::deleteDeck(const QString& id) {
  if (!core_) return;
  const std::string deck_id = id.toStdString();
  run_action<bool>(
      [core = core_, deck_id]() -> app::Outcome<bool> {
        const auto deleted = core->delete_deck(deck_id);
        if (!deleted) return std::unexpected(q(deleted.error()));
        return true;
      },
      [this, deck_id](bool&) {
        remove_subtree(deck_id);
        // The totals, the forecast and any load already under way still
        // count the deleted cards: a newer load replaces them all.
        load(true);
      });
}

QString DashboardViewModel::compactCount(qint64 count) const { return q(dashboard::compact_count(count)); }

void DashboardViewModel::remove_subtree(const std::string& id) {
  std::set<std::string> gone{id};
  for (const DashboardDeck* d : dashboard::descendants_of(decks_, id)) gone.insert(d->id);
  std::vector<DashboardDeck> kept;
  for (const auto& d : decks_) {
    if (!gone.contains(d.id)) kept.push_back(d);
  }
  set_decks(std::move(kept));
}

}  // namespace travik::features
