// The multi-selection and its bulk actions.
#include "browser_view_model.h"

#include <QCollator>

#include "browser_qt_values.h"
#include "browser_selection.h"
#include "browser_texts.h"
#include "move_destinations.h"

namespace travik::features {

using browser::BrowserCard;
using browser::BrowserCore;
using browser::CoreResult;
using browser::q;
using browser::q_list;
using browser::s;
using browser::sort_by_name;
using browser::tag_maps;

// The ids in row order. Selection reads and bulk actions pass them to visible_selection, which
// relates the selection to what is loaded now.
std::vector<std::string> BrowserViewModel::loaded_ids() const {
  std::vector<std::string> ids;
  ids.reserve(rows_.size());
  for (const auto& row : rows_) ids.push_back(row.id);
  return ids;
}

// Goes through the same visible_selection call as the bulk actions, so the cards shown as selected
// are the ones an action would take. selected_ itself is not changed.
QStringList BrowserViewModel::selected_cards() const {
  return q_list(browser::visible_selection(selected_, loaded_ids()));
}

QVariantList BrowserViewModel::selection_tags() const { return tag_maps(selection_tags_); }

// Leaving the mode drops the selection, while entering it keeps what is there. Setting the current
// value again is silent.
void BrowserViewModel::setMultiSelectMode(bool on) {
  if (on == multi_select_) return;
  multi_select_ = on;
  if (!on) selected_.clear();
  emit selectionChanged();
}

void BrowserViewModel::toggleSelection(const QString& card_id) {
  const std::string id = s(card_id);
  // Erasing comes first, so a card whose row is gone can still be deselected. Adding, in contrast,
  // needs a loaded row; an id that is neither selected nor loaded changes nothing and sends no
  // signal.
  if (!selected_.erase(id)) {
    if (std::ranges::find(rows_, id, &BrowserCard::id) == rows_.end()) return;
    selected_.insert(id);
  }
  emit selectionChanged();
}

void BrowserViewModel::selectAll() {
  const auto ids = loaded_ids();
  // Replaces the set instead of adding to it, so ids selected earlier that are no longer loaded
  // fall out. The mode is left as it is.
  selected_ = std::set<std::string>(ids.begin(), ids.end());
  emit selectionChanged();
}

void BrowserViewModel::cancelSelection() {
  selected_.clear();
  multi_select_ = false;
  emit selectionChanged();
}

// Silent when the text stays the same. The bulk actions clear the error before they start, so the
// same failure twice in a row still signals: the text goes from "x" to empty and back to "x".
void BrowserViewModel::set_action_error(const QString& text) {
  if (text == action_error_) return;
  action_error_ = text;
  emit actionErrorChanged();
}

// Collects the tags found on at least one selected card. With nothing selected the list is emptied
// at once, without going to the worker.
void BrowserViewModel::loadSelectionTags() {
  if (!core_) return;
  const auto ids = browser::visible_selection(selected_, loaded_ids());
  if (ids.empty()) {
    selection_tags_.clear();
    emit selectionTagsChanged();
    return;
  }
  run_action<std::vector<facade::FfiTag>>(
      [core = pinned_core(), ids]() -> app::Outcome<std::vector<facade::FfiTag>> {
        // Keyed by tag id so that a tag shared by several cards is kept once: a card with tags a
        // and b and another with b and c give a, b, c.
        std::map<std::string, facade::FfiTag> by_id;
        // A failed read leaves the union empty; nothing to show for it.
        if (auto tags = core->card_tags(ids)) {
          for (const auto& [card, card_tags] : *tags) {
            for (const auto& tag : card_tags) by_id[tag.id] = tag;
          }
        }
        std::vector<facade::FfiTag> united;
        for (auto& [id, tag] : by_id) united.push_back(std::move(tag));
        return united;
      },
      [this](std::vector<facade::FfiTag>& tags) {
        // The map hands the tags over in id order, so they need sorting by name before they are
        // shown.
        sort_by_name(tags);
        selection_tags_ = std::move(tags);
        emit selectionTagsChanged();
      });
}

// The common path of the bulk actions on existing tags, decks and cards. `call` runs on the worker
// and must carry its own copies of what it needs. `clears_selection_tags` is for actions that make
// the loaded tag list wrong, `deletes` for those after which the cards are gone. Without a core or
// a selection nothing runs, and an earlier error stays.
void BrowserViewModel::run_bulk(std::function<CoreResult<void>(BrowserCore&, const std::vector<std::string>&)> call,
                                bool clears_selection_tags, bool deletes) {
  if (!core_) return;
  // Fixed before the work starts: the same list is acted on and then passed to finish_bulk,
  // whatever the user selects in the meantime.
  const auto ids = browser::visible_selection(selected_, loaded_ids());
  if (ids.empty()) return;
  set_action_error({});
  // A failure travels as the value, so `error` stays the load's alone.
  run_action<std::optional<QString>>(
      [core = pinned_core(), ids, call = std::move(call)]() -> app::Outcome<std::optional<QString>> {
        auto done = call(*core, ids);
        if (!done) return std::optional<QString>(q(done.error()));
        return std::optional<QString>{};
      },
      [this, ids, clears_selection_tags, deletes](std::optional<QString>& failure) {
        // A failure leaves the selection and the mode alone, so the user can try again on the same
        // cards.
        if (failure) {
          set_action_error(*failure);
          return;
        }
        finish_bulk(ids, clears_selection_tags, deletes);
      });
}

// What follows a stored bulk change. The whole selection is dropped, not just `ids`, and the
// announcement comes last because it may start a reload, which should meet the state already
// tidied up.
void BrowserViewModel::finish_bulk(const std::vector<std::string>& ids, bool clears_selection_tags, bool deletes) {
  selected_.clear();
  multi_select_ = false;
  emit selectionChanged();
  if (clears_selection_tags) {
    selection_tags_.clear();
    emit selectionTagsChanged();
  }
  if (deletes) {
    // Without this the unsaved edits of deleted cards would linger in the buffers. If the open
    // card is among them, forgetting it also closes the editor.
    for (const auto& id : ids) buffers_.forget(id);
    emit editorChanged();
  }
  announce_change();
}

// events_ is a QPointer and turns null when the bus is destroyed, so the direct reload also covers
// a bus that has gone away since it was set.
void BrowserViewModel::announce_change() {
  emit cardsMutated();
  // The bus brings the reload; without one, reload here.
  if (events_)
    events_->post(app::notification_name::cardMutated);
  else
    load();
}

// Neither flag is set: the loaded selection tags stay as they are until loadSelectionTags runs
// again.
void BrowserViewModel::addTagToSelection(const QString& tag_id) {
  run_bulk([tag = s(tag_id)](BrowserCore& core, const auto& ids) { return core.bulk_tag(ids, tag); }, false, false);
}

// Clears the loaded selection tags, since they would still list the tag that was just removed.
void BrowserViewModel::removeTagFromSelection(const QString& tag_id) {
  run_bulk([tag = s(tag_id)](BrowserCore& core, const auto& ids) { return core.bulk_remove_tag(ids, tag); }, true,
           false);
}

// Two stored steps, of which the first can succeed alone. `Created` can therefore carry a tag and
// a failure together: the new tag joins the list, the error shows and the selection stays. A name
// of only white space does nothing, but an empty selection still creates the tag.
void BrowserViewModel::createAndAddTagToSelection(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !core_) return;
  const auto ids = browser::visible_selection(selected_, loaded_ids());
  set_action_error({});
  struct Created {
    std::optional<facade::FfiTag> tag;
    std::optional<QString> failure;
  };
  run_action<Created>(
      [core = pinned_core(), user = user_id(), name = s(trimmed), ids]() -> app::Outcome<Created> {
        auto tag = core->create_tag(user, name);
        if (!tag) return Created{std::nullopt, q(tag.error())};
        if (ids.empty()) return Created{*tag, std::nullopt};
        auto tagged = core->bulk_tag(ids, tag->id);
        if (!tagged) return Created{*tag, q(tagged.error())};
        return Created{*tag, std::nullopt};
      },
      [this, ids](Created& created) {
        // Compared by id, so a tag that is already listed does not appear a second time. This
        // comes before the failure check because the tag exists even when tagging the cards
        // failed.
        if (created.tag &&
            std::ranges::find(available_tags_, created.tag->id, &facade::FfiTag::id) == available_tags_.end()) {
          available_tags_.push_back(*created.tag);
          sort_by_name(available_tags_);
          emit tagsChanged();
        }
        if (created.failure) {
          set_action_error(*created.failure);
          return;
        }
        // Also reached with no ids, when only the tag was created. That still ends the
        // multi-selection and announces a change.
        finish_bulk(ids, false, false);
      });
}

// The one action that sets `deletes`, which makes finish_bulk drop the editor's buffers of these
// cards.
void BrowserViewModel::bulkDelete() {
  run_bulk([](BrowserCore& core, const auto& ids) { return core.bulk_delete(ids); }, false, true);
}

void BrowserViewModel::bulkFlag(int flag) {
  run_bulk([flag](BrowserCore& core, const auto& ids) { return core.bulk_flag(ids, int32_t(flag)); }, false, false);
}

void BrowserViewModel::bulkSuspend(bool suspend) {
  run_bulk([suspend](BrowserCore& core, const auto& ids) { return core.bulk_suspend(ids, suspend); }, false, false);
}

void BrowserViewModel::loadDecks() {
  if (!core_) return;
  // A failure keeps the list as it was; the move sheet says when it is empty.
  run_action<CoreResult<std::vector<browser::DeckEntry>>>(
      [core = pinned_core(), user = user_id()]() -> app::Outcome<CoreResult<std::vector<browser::DeckEntry>>> {
        // The core's result is wrapped whole in the outcome, so a failed read arrives as a value
        // and is only logged.
        return core->decks(user);
      },
      [this](CoreResult<std::vector<browser::DeckEntry>>& decks) {
        if (!decks) {
          log_info("[browser] loadDecks failed: " + q(decks.error()), "loadDecks()");
          return;
        }
        set_decks(std::move(*decks));
      });
}

QVariantList BrowserViewModel::move_destinations() const { return moveDestinationsMatching({}); }

// Orders all the decks first and filters afterwards, so a match keeps its depth from the full list
// even when the deck above it is filtered out. A blank query keeps every row.
QVariantList BrowserViewModel::moveDestinationsMatching(const QString& query) const {
  const std::string wanted = s(query.trimmed());
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const auto rows = browser::move_destinations(decks_, [&collator](std::string_view a, std::string_view b) {
    // A string_view need not end in a zero byte, so the length is passed along. The collator
    // orders by the locale's rules, not by byte value.
    return collator.compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                            QString::fromUtf8(b.data(), qsizetype(b.size()))) < 0;
  });
  QVariantList list;
  list.reserve(qsizetype(rows.size()));
  for (const auto& row : rows) {
    if (!wanted.empty() && !browser::contains_ignoring_case(row.name, wanted)) continue;
    list.append(QVariantMap{{"id", q(row.id)}, {"name", q(row.name)}, {"depth", row.depth}});
  }
  return list;
}

void BrowserViewModel::bulkMove(const QString& deck_id) {
  // An empty id is no destination; returning here keeps the selection and any earlier error.
  if (deck_id.isEmpty()) return;
  run_bulk([deck = s(deck_id)](BrowserCore& core, const auto& ids) { return core.bulk_move(ids, deck); }, false, false);
}

}  // namespace travik::features
