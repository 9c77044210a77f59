/*
 * Holds the drafts awaiting review in pending_ and carries the learner's edits, deletions,
 * discards and approvals to the store. Store work goes through screen_.run() with copied values,
 * and its handler changes pending_ only after the store has answered. Changes to pending_ are
 * followed by pendingCardsChanged, which also brings the row model in step. Signals about drafts
 * leaving come after that one, so their listeners find the list already up to date.
 */
#include "staging_view_model.h"

#include <algorithm>
#include <optional>

#include "app/shell/app_notifications.h"
#include "generate/logic/generation_texts.h"
#include "part_common.h"

namespace travik::features::generate {
namespace {

namespace rules = ::travik::generate;

}  // namespace

StagingViewModel::StagingViewModel(GenerateFrame& screen, QObject* parent)
    : QObject(parent), screen_(screen), staged_(new StagedCardsModel(this)) {
  // Connected in the constructor, ahead of outside listeners. Qt calls directly connected slots in
  // connection order, so those listeners find the row model already synced.
  connect(this, &StagingViewModel::pendingCardsChanged, staged_, [this] { staged_->sync(pending_); });
}

// Builds a new map for each draft on each read, plain-text lines included; the row model keeps its
// maps instead.
QVariantList StagingViewModel::pending_cards() const {
  QVariantList out;
  for (const auto& c : pending_) out << staged_row(c);
  return out;
}

// Counted afresh from pending_ on each call, so there is no separate count to keep in step when
// drafts change.
int StagingViewModel::selected_pending_count() const {
  return static_cast<int>(std::count_if(pending_.begin(), pending_.end(), [](const auto& c) { return c.selected; }));
}

void StagingViewModel::set_show_discard_confirm(bool show) {
  // Without this check, a write of the same value would still emit and make bindings evaluate
  // again.
  if (show_discard_confirm_ == show) return;
  show_discard_confirm_ = show;
  emit discardConfirmChanged();
}

void StagingViewModel::replace(std::vector<facade::FfiPendingCard> cards) {
  pending_ = std::move(cards);
  emit pendingCardsChanged();
}

bool StagingViewModel::set_back(const std::string& card_id, const std::string& back) {
  const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& c) { return c.id == card_id; });
  if (it == pending_.end()) return false;
  it->back_content = back;
  emit pendingCardsChanged();
  return true;
}

// With 5 drafts staged and 2 selected, this passes 2 and 5. A QML binding does not track changes
// behind a method call, so it must also read a notifying property, such as selectedPendingCount,
// to be refreshed.
QString StagingViewModel::selectionText() const {
  return q(rules::staged_selection_text(static_cast<std::size_t>(selected_pending_count()), pending_.size()));
}
QString StagingViewModel::approveButtonText() const {
  return q(rules::approve_button_text(static_cast<std::size_t>(selected_pending_count())));
}
QString StagingViewModel::discardMessage() const { return q(rules::discard_message(pending_.size())); }

void StagingViewModel::updatePendingCard(const QString& id, const QString& front, const QString& back, bool selected) {
  if (!screen_.require_core(kNotInitialized)) return;
  const std::string card_id = id.toStdString(), front_text = front.toStdString(), back_text = back.toStdString();
  const auto staged = std::find_if(pending_.begin(), pending_.end(), [&](const auto& c) { return c.id == card_id; });
  // The deck is taken from the draft itself, not from the screen's selection, and copied now so
  // that the work below touches no member. It stays empty when the id is not staged.
  const std::string deck_id = staged == pending_.end() ? std::string() : staged->deck_id;
  // The store cleans the edit; the row shows the draft as stored, read back.
  struct Saved {
    QString save_failure;                         // nothing was stored
    QString read_failure;                         // stored, but not read back
    std::optional<facade::FfiPendingCard> draft;  // as stored; none when no longer staged
  };
  screen_.run<Saved>(
      [core = screen_.core(), user = screen_.user_id(), card_id, deck_id, front_text, back_text,
       selected]() -> app::Outcome<Saved> {
        Saved outcome;
        // A failed save ends the work before the read, so save_failure and read_failure are never
        // both set.
        if (auto saved = core->update_pending_card(card_id, user, front_text, back_text, selected); !saved) {
          outcome.save_failure = saved.error();
          return outcome;
        }
        auto drafts = core->get_pending_cards(deck_id, user);
        if (!drafts) {
          outcome.read_failure = drafts.error();
          return outcome;
        }
        // The store is asked for the deck's drafts as a list, so the edited one has to be picked
        // out by id.
        const auto it = std::ranges::find(*drafts, card_id, &facade::FfiPendingCard::id);
        if (it != drafts->end()) outcome.draft = std::move(*it);
        return outcome;
      },
      [this, card_id, front_text, back_text, selected](Saved& saved) {
        // Three outcomes: a failed save leaves the row as it was, a failed read shows the sent
        // edit, and a draft read back shows the stored one. A draft missing from the answer
        // changes nothing here.
        if (!saved.save_failure.isEmpty()) {
          screen_.show_error("Couldn't save card edit: " + saved.save_failure);
          return;
        }
        // Kept, though not read back: the row shows the edit as it was sent.
        if (!saved.read_failure.isEmpty()) {
          screen_.show_error("Card edit saved, but couldn't be reloaded: " + saved.read_failure);
          patch_pending(card_id, front_text, back_text, selected);
        } else if (saved.draft) {
          patch_pending(card_id, saved.draft->front_content, saved.draft->back_content, saved.draft->selected);
        }
      });
}

void StagingViewModel::patch_pending(const std::string& card_id, const std::string& front, const std::string& back,
                                     bool selected) {
  // Looked up again by id because the list may have been replaced or shortened while the store
  // worked; an iterator or row number from before the save could be stale.
  const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& c) { return c.id == card_id; });
  if (it == pending_.end()) return;
  it->front_content = front;
  it->back_content = back;
  it->selected = selected;
  emit pendingCardsChanged();
}

void StagingViewModel::deletePendingCard(const QString& id) {
  if (!screen_.require_core(kNotInitialized)) return;
  const std::string card_id = id.toStdString();
  // The store's own failure travels as a value inside the Outcome, so the handler receives it and
  // can word the banner. The row stays staged in that case.
  screen_.run<CoreResult<void>>(
      [core = screen_.core(), user = screen_.user_id(), card_id]() -> app::Outcome<CoreResult<void>> {
        return core->delete_pending_card(card_id, user);
      },
      [this, card_id](CoreResult<void>& deleted) {
        if (!deleted) {
          screen_.show_error("Couldn't delete card: " + deleted.error());
          return;
        }
        std::erase_if(pending_, [&](const auto& c) { return c.id == card_id; });
        emit pendingCardsChanged();
        emit draftDeleted();
      });
}

void StagingViewModel::discardAllPendingCards() {
  if (!screen_.require_core(kNotInitialized)) return;
  // Read before the work starts, so a later change of selection does not alter which deck's drafts
  // the store discards.
  const std::string deck_id = screen_.selected_deck_id().toStdString();
  screen_.run<CoreResult<void>>(
      [core = screen_.core(), user = screen_.user_id(), deck_id]() -> app::Outcome<CoreResult<void>> {
        return core->discard_all_pending_cards(deck_id, user);
      },
      [this](CoreResult<void>& discarded) {
        if (!discarded) {
          screen_.show_error("Couldn't discard cards: " + discarded.error());
          return;
        }
        pending_.clear();
        emit pendingCardsChanged();
        emit draftsCleared();
      });
}

void StagingViewModel::approveSelectedCards() {
  if (!screen_.require_core(QStringLiteral("Database unavailable."))) return;
  // Kept for the handler too: the success message then names the deck the cards went into, even if
  // another one has been selected since.
  const QString deck_id = screen_.selected_deck_id();
  screen_.run<CoreResult<std::int32_t>>(
      [core = screen_.core(), user = screen_.user_id(), deck = deck_id.toStdString()]()
          -> app::Outcome<CoreResult<std::int32_t>> { return core->approve_pending_cards(deck, user); },
      [this, deck_id](CoreResult<std::int32_t>& approved) {
        if (!approved) {
          screen_.show_error("Failed to add cards: " + approved.error());
          return;
        }
        // The number comes from the store's answer, not from selected_pending_count().
        screen_.show_success(q(rules::approved_message(*approved, screen_.deck_name(deck_id).toStdString())));
        screen_.chime();
        // The whole list is emptied, unselected drafts included, and the approval is announced
        // last, when nothing is staged any more.
        pending_.clear();
        emit pendingCardsChanged();
        emit draftsCleared();
        screen_.announce(app::notification_name::cardsApproved);
      });
}

}  // namespace travik::features::generate
