// The review session's card actions (flag, suspend, edit), its review keys
// and card speech.
#include "card_speech_text.h"
#include "review_keys.h"
#include "review_session_support.h"
#include "review_session_view_model.h"

namespace travik::features {

using review::q;
using travik::review::Rating;
namespace rv = travik::features::review;

// ---- card actions ----

facade::FfiCard* ReviewSessionViewModel::find_card(const std::string& id) {
  // The pointer leads into cards_, so use it at once: erasing a card can leave it on another card
  // or past the end.
  for (auto& card : cards_) {
    if (card.id == id) return &card;
  }
  return nullptr;
}

void ReviewSessionViewModel::flagCurrentCard(int flag) {
  // current() hands out a const pointer, so the writable card is taken from the list by the same
  // index, after the check has shown it to be in range.
  facade::FfiCard* card = current() ? &cards_[static_cast<size_t>(current_index_)] : nullptr;
  if (!card || !core_) return;
  // Both values are copied for the failure handler, which may run when another card is shown or
  // this one is gone.
  const std::string id = card->id;
  const std::int32_t old_flag = card->flag;
  // Shown before the core answers; the failure handler puts the old flag back.
  card->flag = flag;
  emit cardChanged();
  run_action<bool>(
      [core = core_, id, flag]() -> app::Outcome<bool> {
        const auto done = core->flag_card(id, flag);
        if (!done) return std::unexpected(QStringLiteral("Couldn't flag card: ") + q(done.error()));
        return true;
      },
      [](bool&) {},
      [this, id, old_flag](const QString&) {
        if (facade::FfiCard* found = find_card(id)) {
          found->flag = old_flag;
          emit cardChanged();
        }
      });
}

void ReviewSessionViewModel::suspendCurrentCard() {
  const facade::FfiCard* card = current();
  // is_submitting_ is raised below and lowered in both handlers, so a second request during the
  // call does nothing.
  if (!card || is_submitting_ || !core_) return;
  set_submitting(true);
  run_action<bool>(
      [core = core_, id = card->id]() -> app::Outcome<bool> {
        const auto done = core->suspend_card(id);
        if (!done) return std::unexpected(QStringLiteral("Couldn't suspend card: ") + q(done.error()));
        return true;
      },
      [this, id = card->id](bool&) {
        set_submitting(false);
        const facade::FfiCard* shown = current();
        // If the session has moved on to another card, erasing at the current index would remove
        // the wrong one.
        if (!shown || shown->id != id) return;
        stop_speech();
        // The index is not moved, because the following card takes the erased one's place. After
        // the last card it equals the size of the list, and current() returns null.
        cards_.erase(cards_.begin() + current_index_);
        is_answer_shown_ = false;
        interval_preview_.clear();
        // The previews fetched for the erased card must not appear under the one that took its
        // place.
        forget_preview_ahead();
        emit previewChanged();
        emit countsChanged();
        // Comes after the list, the reveal state and the previews are settled, since it works on
        // the card now shown.
        continue_after_card_change();
      },
      [this](const QString&) { set_submitting(false); });
}

void ReviewSessionViewModel::applyCardEdit(const QString& cardId, const QString& front, const QString& back) {
  if (!core_) return;
  const std::string id = cardId.toStdString();
  facade::FfiCard* card = find_card(id);
  std::optional<std::pair<std::string, std::string>> before;
  if (card) {
    // The old texts are saved before they are overwritten. For a card outside the list this stays
    // empty, and the failure handler restores nothing.
    before.emplace(card->front_content, card->back_content);
    card->front_content = front.toStdString();
    card->back_content = back.toStdString();
    emit cardChanged();
  }
  // Sending an edit of the same card again clears the refused text; if this try fails too, the
  // handler below stores the new text.
  if (unsaved_edit_.value("cardId").toString() == cardId) {
    unsaved_edit_.clear();
    emit unsavedEditChanged();
  }
  run_action<bool>(
      [core = core_, id, f = front.toStdString(), b = back.toStdString()]() -> app::Outcome<bool> {
        const auto done = core->update_card(id, f, b);
        if (!done) return std::unexpected(QStringLiteral("Couldn't save card edit: ") + q(done.error()));
        return true;
      },
      [](bool&) {},
      [this, id, before, cardId, front, back](const QString&) {
        // The card shows what is stored again; the refused text is kept for
        // another try.
        if (facade::FfiCard* found = find_card(id); found && before) {
          found->front_content = before->first;
          found->back_content = before->second;
          emit cardChanged();
        }
        unsaved_edit_ = {{"cardId", cardId}, {"front", front}, {"back", back}};
        emit unsavedEditChanged();
      });
}

void ReviewSessionViewModel::reloadCard(const QString& cardId) {
  // Cards outside this session are ignored, so the core is not asked for them.
  if (!core_ || !find_card(cardId.toStdString())) return;
  run_action<facade::FfiCard>(
      [core = core_, id = cardId.toStdString()]() -> app::Outcome<facade::FfiCard> {
        auto stored = core->card(id);
        if (!stored) return std::unexpected(q(stored.error()));
        return std::move(*stored);
      },
      [this](facade::FfiCard& stored) {
        // The list may have changed during the call, so the card is searched for again by the id
        // that came back.
        facade::FfiCard* shown = find_card(stored.id);
        if (!shown) return;
        shown->front_content = std::move(stored.front_content);
        shown->back_content = std::move(stored.back_content);
        shown->card_type = stored.card_type;
        shown->flag = stored.flag;
        // Text kept from a refused edit of this card is out of date once the stored version is
        // shown.
        if (unsaved_edit_.value("cardId").toString() == QString::fromStdString(stored.id)) {
          unsaved_edit_.clear();
          emit unsavedEditChanged();
        }
        emit cardChanged();
      });
}

// ---- keys and speech ----

bool ReviewSessionViewModel::handleKey(bool isSpace, const QString& text, bool hasModifier, bool inputBlocked) {
  const rv::ReviewKeyContext context{
      .has_modifier = hasModifier,
      .input_blocked = inputBlocked,
      .loading = is_loading_,
      .complete = is_session_complete_,
      .game_over = life_drain_mode_ && is_game_over_,
      .has_card = current() != nullptr,
      .answer_shown = is_answer_shown_,
  };
  const auto decision = rv::decide_review_key(isSpace, text, context);
  switch (decision.action) {
    // Pass is the one decision that returns false; true tells the caller that the press was used,
    // even if the speaker then turns out to be unavailable.
    case rv::ReviewKeyAction::Pass: return false;
    case rv::ReviewKeyAction::ToggleSpeech: toggleSpeech(); return true;
    case rv::ReviewKeyAction::Reveal:
      play(rv::ReviewSound::CardFlip);
      showAnswer();
      return true;
    case rv::ReviewKeyAction::Rate: {
      // Safe to dereference, because decide_review_key() fills in a rating whenever it returns
      // Rate.
      const Rating rating = *decision.rating;
      play(rating == Rating::Again ? rv::ReviewSound::Incorrect : rv::ReviewSound::Correct);
      const QString name = QString::fromUtf8(travik::review::rating_text(rating).data());
      // With this set, the key only asks for the rating by signal and the receiver has to carry it
      // out; otherwise it is applied here directly.
      if (rates_through_screen_) {
        emit ratingRequested(name);
      } else {
        rate(name);
      }
      return true;
    }
  }
  return false;
}

void ReviewSessionViewModel::toggleSpeech() {
  if (isSpeaking()) {
    // speaker_ needs no check, as isSpeaking() was true only with a speaker present.
    speaker_->stop();
  } else {
    speakCurrentCard();
  }
}

bool ReviewSessionViewModel::isSpeaking() const { return speaker_ && speaker_->is_speaking(); }

QString ReviewSessionViewModel::speechUnavailableReason() const {
  return speaker_ ? speaker_->unavailable_reason() : QString();
}

void ReviewSessionViewModel::speakCurrentCard() {
  const facade::FfiCard* card = current();
  if (!card || !speaker_ || !rv::is_speakable(card->card_type)) return;
  // An empty reason means that the speaker can speak; any other text is passed to the user in
  // place of a reading.
  if (const QString reason = speaker_->unavailable_reason(); !reason.isEmpty()) {
    emit speechUnavailable(reason);
    return;
  }
  QString text =
      rv::card_speech_source(q(card->front_content), q(card->back_content), card->card_type, is_answer_shown_);
  // If there is no core or stripping fails, text keeps its markup and is still spoken.
  if (core_) {
    // Stripping is pure text work in the core: quick enough for the main thread.
    if (const auto plain = core_->strip_html(text.toStdString())) text = q(*plain);
  }
  speaker_->speak(text);
}
}  // namespace travik::features
