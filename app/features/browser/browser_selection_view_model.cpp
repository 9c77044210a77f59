/*
 * Holds the set of picked card ids, prunes it as rows change, and runs the bulk actions on it. An
 * action takes a snapshot of the shown ids and hands it to the route with the pinned core; a
 * second callback then brings the outcome back to the members. Stored changes end in finish_bulk,
 * which resets the selection and signals the rest of the screen, while a failure only sets the
 * action error. Reading the selection's tags takes the same two steps but ends in the tag list.
 */
#include "browser_selection_view_model.h"

#include <algorithm>
#include <map>
#include <optional>

#include "browser_qt_values.h"
#include "browser_selection.h"
#include "browser_texts.h"

namespace travik::features::browser {

BrowserSelectionViewModel::BrowserSelectionViewModel(BrowserRoute& route, const BrowserResultsViewModel& results,
                                                     QObject* parent)
    : QObject(parent), route_(route), results_(results) {
  connect(&results_, &BrowserResultsViewModel::cardsChanged, this, &BrowserSelectionViewModel::keep_loaded);
}

std::vector<std::string> BrowserSelectionViewModel::shown_selection() const {
  // Filters on every call instead of trusting the set, so the ids handed to the core are loaded
  // ones in row order.
  return visible_selection(selected_, results_.loaded_ids());
}

QStringList BrowserSelectionViewModel::selected_cards() const { return q_list(shown_selection()); }

QVariantList BrowserSelectionViewModel::selection_tags() const { return tag_maps(selection_tags_); }

void BrowserSelectionViewModel::keep_loaded() {
  // Signals only when an id really left, so a search that keeps every selected card causes no
  // selection update.
  if (intersect_selection(selected_, results_.loaded_ids())) emit selectionChanged();
}

void BrowserSelectionViewModel::setMultiSelectMode(bool on) {
  if (on == multi_select_) return;
  multi_select_ = on;
  // Leaving the mode drops the selection; entering it keeps what is already selected.
  if (!on) selected_.clear();
  emit selectionChanged();
}

void BrowserSelectionViewModel::toggleSelection(const QString& card_id) {
  const std::string id = s(card_id);
  // erase returns 0 when the id was not selected, and only then is a loaded row required. A
  // selected id can therefore be taken out even if its row is gone, but an unknown id never gets
  // in.
  if (!selected_.erase(id)) {
    if (!results_.row(id)) return;
    selected_.insert(id);
  }
  emit selectionChanged();
}

void BrowserSelectionViewModel::selectAll() {
  const auto ids = results_.loaded_ids();
  selected_ = std::set<std::string>(ids.begin(), ids.end());
  emit selectionChanged();
}

void BrowserSelectionViewModel::cancelSelection() {
  selected_.clear();
  multi_select_ = false;
  emit selectionChanged();
}

void BrowserSelectionViewModel::set_action_error(const QString& text) {
  if (text == action_error_) return;
  action_error_ = text;
  emit actionErrorChanged();
}

void BrowserSelectionViewModel::loadSelectionTags() {
  if (!route_.has_core()) return;
  const auto ids = shown_selection();
  // With nothing shown there is nothing to ask the core, but tags from an earlier selection must
  // still disappear.
  if (ids.empty()) {
    selection_tags_.clear();
    emit selectionTagsChanged();
    return;
  }
  // A failed read leaves the union empty: nothing to remove shows, and the
  // log says why.
  struct United {
    std::vector<facade::FfiTag> tags;
    std::optional<QString> failure;
  };
  route_.run<United>(
      [core = route_.pinned_core(), ids]() -> app::Outcome<United> {
        auto tags = core->card_tags(ids);
        // The error is returned as a value so that the callback below still runs and replaces the
        // old tags with an empty list.
        if (!tags) return United{{}, q(tags.error())};
        std::map<std::string, facade::FfiTag> by_id;
        for (const auto& [card, card_tags] : *tags) {
          // Keyed by id, so a tag shared by several cards is listed once: cards with tags {a, b}
          // and {b, c} give a, b, c.
          for (const auto& tag : card_tags) by_id[tag.id] = tag;
        }
        United united;
        for (auto& [id, tag] : by_id) united.tags.push_back(std::move(tag));
        return united;
      },
      [this](United& united) {
        if (united.failure) {
          route_.log_error("[browser] loadSelectionTags failed: " + *united.failure,
                           "BrowserSelectionViewModel::loadSelectionTags");
        }
        // The map left the tags in id order; the list is shown by name.
        sort_by_name(united.tags);
        selection_tags_ = std::move(united.tags);
        emit selectionTagsChanged();
      });
}

// The shared path of the bulk actions. `call` is kept until the work runs, so the lambdas passed
// in capture their arguments by value; the two flags only matter once the change is stored.
void BrowserSelectionViewModel::run_bulk(BulkCall call, bool clears_selection_tags, bool deletes) {
  if (!route_.has_core()) return;
  const auto ids = shown_selection();
  if (ids.empty()) return;
  // Cleared only once an action really starts, so a call with no core or no shown cards leaves the
  // last error standing.
  set_action_error({});
  // A failure travels as the value, so `error` stays the search's alone.
  route_.run<std::optional<QString>>(
      [core = route_.pinned_core(), ids, call = std::move(call)]() -> app::Outcome<std::optional<QString>> {
        auto done = call(*core, ids);
        if (!done) return std::optional<QString>(q(done.error()));
        return std::optional<QString>{};
      },
      [this, ids, clears_selection_tags, deletes](std::optional<QString>& failure) {
        if (failure) {
          // Returning here keeps the selection and the mode, so the user can try again with the
          // same cards.
          set_action_error(*failure);
          return;
        }
        // Passes on the ids that were sent, not the current selection, which may have changed
        // while the work ran.
        finish_bulk(ids, clears_selection_tags, deletes);
      });
}

void BrowserSelectionViewModel::finish_bulk(const std::vector<std::string>& ids, bool clears_selection_tags,
                                            bool deletes) {
  selected_.clear();
  multi_select_ = false;
  emit selectionChanged();
  if (clears_selection_tags) {
    selection_tags_.clear();
    emit selectionTagsChanged();
  }
  // Deleted cards are announced first, so listeners can let go of them before changeStored sets
  // off a new search.
  if (deletes) emit cardsDeleted(ids);
  emit changeStored();
}

void BrowserSelectionViewModel::addTagToSelection(const QString& tag_id) {
  run_bulk([tag = s(tag_id)](BrowserCore& core, const auto& ids) { return core.bulk_tag(ids, tag); }, false, false);
}

void BrowserSelectionViewModel::removeTagFromSelection(const QString& tag_id) {
  // The first flag empties the tag list after a stored removal, since the removed tag would
  // otherwise still be listed.
  run_bulk([tag = s(tag_id)](BrowserCore& core, const auto& ids) { return core.bulk_remove_tag(ids, tag); }, true,
           false);
}

void BrowserSelectionViewModel::createAndAddTagToSelection(const QString& name) {
  const QString trimmed = name.trimmed();
  // Unlike run_bulk, an empty selection is no reason to stop: the tag is then created without
  // being put on any card.
  if (trimmed.isEmpty() || !route_.has_core()) return;
  const auto ids = shown_selection();
  set_action_error({});
  struct Created {
    std::optional<facade::FfiTag> tag;
    std::optional<QString> failure;
  };
  route_.run<Created>(
      [core = route_.pinned_core(), user = route_.user_id(), name = s(trimmed), ids]() -> app::Outcome<Created> {
        auto tag = core->create_tag(user, name);
        if (!tag) return Created{std::nullopt, q(tag.error())};
        if (ids.empty()) return Created{*tag, std::nullopt};
        auto tagged = core->bulk_tag(ids, tag->id);
        // Carries both the tag and the error, because the tag exists even though adding it to the
        // cards failed.
        if (!tagged) return Created{*tag, q(tagged.error())};
        return Created{*tag, std::nullopt};
      },
      [this, ids](Created& created) {
        // Comes before the failure check so that the lookups learn of the tag in either case.
        if (created.tag) emit tagCreated(*created.tag);
        if (created.failure) {
          set_action_error(*created.failure);
          return;
        }
        finish_bulk(ids, false, false);
      });
}

void BrowserSelectionViewModel::bulkDelete() {
  run_bulk([](BrowserCore& core, const auto& ids) { return core.bulk_delete(ids); }, false, true);
}

void BrowserSelectionViewModel::bulkFlag(int flag) {
  run_bulk([flag](BrowserCore& core, const auto& ids) { return core.bulk_flag(ids, int32_t(flag)); }, false, false);
}

void BrowserSelectionViewModel::bulkSuspend(bool suspend) {
  run_bulk([suspend](BrowserCore& core, const auto& ids) { return core.bulk_suspend(ids, suspend); }, false, false);
}

void BrowserSelectionViewModel::bulkMove(const QString& deck_id) {
  // An empty deck id names no target, so nothing is sent.
  if (deck_id.isEmpty()) return;
  run_bulk([deck = s(deck_id)](BrowserCore& core, const auto& ids) { return core.bulk_move(ids, deck); }, false, false);
}

// The counts passed to these texts must be zero or more: the cast to size_t would turn -1 into a
// huge number.
QString BrowserSelectionViewModel::deleteDialogTitle(int count) const { return q(delete_dialog_title(size_t(count))); }
QString BrowserSelectionViewModel::deleteDialogConfirm(int count) const {
  return q(delete_dialog_confirm(size_t(count)));
}
QString BrowserSelectionViewModel::suspendDialogTitle(int count) const {
  return q(suspend_dialog_title(size_t(count)));
}
QString BrowserSelectionViewModel::tagSheetSubtitle(int count) const { return q(tag_sheet_subtitle(size_t(count))); }
QString BrowserSelectionViewModel::moveSheetSubtitle(int count) const { return q(move_sheet_subtitle(size_t(count))); }
QString BrowserSelectionViewModel::tagRowStatus(bool applied, int count) const {
  return q(tag_row_status(applied, size_t(count)));
}
QString BrowserSelectionViewModel::tagRowAccessibility(const QString& name, bool applied, int count) const {
  return q(tag_row_accessibility(s(name), applied, size_t(count)));
}

}  // namespace travik::features::browser
