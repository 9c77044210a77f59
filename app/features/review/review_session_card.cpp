/*
 * Holds the session's cards with the index of the shown one, and answers user actions through core
 * calls run by the frame. Flags and edits change the list at once and are put back if the core
 * refuses; a suspension removes the card only after the core agrees. Result handlers find their
 * card again by id, because the list or the index can change while a call runs. Moving to another
 * card goes through hide_answer(), which also drops the old preview fetch, and then
 * present_shown_card(), which starts the clock and the new fetch.
 */
#include "review_session_card.h"

#include <QPointer>

#include "card_faces.h"
#include "card_speech_text.h"
#include "review_session_support.h"

namespace travik::features {

using review::q;
namespace rv = travik::features::review;

namespace {

QString card_type_name(facade::FfiCardType type) {
  switch (type) {
    case facade::FfiCardType::Cloze: return QStringLiteral("cloze");
    case facade::FfiCardType::ImageOcclusion: return QStringLiteral("imageOcclusion");
    case facade::FfiCardType::Basic: break;
  }
  return QStringLiteral("basic");
}

QString card_state_name(facade::FfiCardState state) {
  switch (state) {
    case facade::FfiCardState::Learning: return QStringLiteral("learning");
    case facade::FfiCardState::Review: return QStringLiteral("review");
    case facade::FfiCardState::Relearning: return QStringLiteral("relearning");
    case facade::FfiCardState::New: break;
  }
  return QStringLiteral("new");
}

}  // namespace

ReviewSessionCard::ReviewSessionCard(ReviewSessionFrame& frame, QObject* parent) : QObject(parent), frame_(frame) {}

const facade::FfiCard* ReviewSessionCard::current() const {
  // Past the last card the index equals card_count(), and an empty list fails the same test at
  // index 0, so null means that no card is left. The pointer leads into cards_ and must not be
  // kept across an erase or a new list.
  if (current_index_ < 0 || current_index_ >= card_count()) return nullptr;
  return &cards_[static_cast<size_t>(current_index_)];
}

QVariantMap ReviewSessionCard::current_card() const {
  const facade::FfiCard* card = current();
  if (!card) return {};
  return {{"id", q(card->id)},
          {"front", q(card->front_content)},
          {"back", q(card->back_content)},
          {"cardType", card_type_name(card->card_type)},
          {"cardState", card_state_name(card->card_state)},
          {"flag", card->flag}};
}

QVariantMap ReviewSessionCard::current_faces() const {
  const facade::FfiCard* card = current();
  if (!card) return {};
  const auto faces = rv::card_faces(q(card->front_content), q(card->back_content), card->card_type, is_answer_shown_);
  const auto map = [](const travik::card_view::CardContent& c) {
    QVariantMap m{{"html", c.html}, {"isFront", c.is_front}, {"occlusion", c.occlusion}};
    if (c.css) m.insert("css", *c.css);
    return m;
  };
  QVariantMap result{{"question", map(faces.question)}};
  if (faces.answer) result.insert("answer", map(*faces.answer));
  return result;
}

// ---- the session's moves ----

void ReviewSessionCard::show_cards(std::vector<facade::FfiCard> cards) {
  cards_ = std::move(cards);
  current_index_ = 0;
  hide_answer();
}

void ReviewSessionCard::publish_cards() {
  emit cardChanged();
  emit previewChanged();
}

// Emits only previewChanged. The views learn of the new index from the cardChanged in
// present_shown_card(), which also restarts the clock.
void ReviewSessionCard::advance() {
  stop_speech();
  ++current_index_;
  hide_answer();
  emit previewChanged();
}

// Leaves the fetched and the published previews in place, since they belong to this same card.
void ReviewSessionCard::show_question_again() {
  is_answer_shown_ = false;
  emit cardChanged();
}

void ReviewSessionCard::hide_answer() {
  is_answer_shown_ = false;
  interval_preview_.clear();
  // Without this, a fetch still running for the old card could deliver its intervals to the next
  // one.
  forget_preview_ahead();
}

void ReviewSessionCard::present_shown_card() {
  if (!current()) {
    card_started_at_ = {};
    emit cardChanged();
    return;
  }
  // Set before the signal, because cardStartedAt is also announced by cardChanged and would
  // otherwise be read with the previous card's time.
  start_card_clock();
  emit cardChanged();
  fetch_preview_ahead();
}

void ReviewSessionCard::start_card_clock() { card_started_at_ = frame_.now(); }

// ---- reveal ----

void ReviewSessionCard::showAnswer() {
  if (!current()) return;
  if (!is_answer_shown_) {
    is_answer_shown_ = true;
    emit cardChanged();
  }
  fetch_preview_ahead();  // only when the card's fetch has not started
  // Shows the previews if they have already arrived. If the fetch is still running this does
  // nothing, and the fetch's own handler publishes them, as the answer now counts as shown.
  publish_preview();
}

void ReviewSessionCard::revealAnswer() {
  if (!current() || is_answer_shown_) return;
  frame_.play(rv::ReviewSound::CardFlip);
  showAnswer();
}

void ReviewSessionCard::cardTapped(int tapCount) {
  const auto* settings = frame_.settings();
  const auto stored = settings ? settings->read(QStringLiteral("travik_tap_to_reveal_enabled")) : std::nullopt;
  // An unset value or any other text counts as off; " TRUE " counts as on.
  const bool tap_to_reveal = stored && stored->trimmed().toLower() == "true";
  if (tapCount >= 2 || (tapCount == 1 && tap_to_reveal)) revealAnswer();
}

void ReviewSessionCard::fetch_preview_ahead() {
  const facade::FfiCard* card = current();
  // Allows one fetch per shown card: a finished one has filled preview_ahead_, and a running one
  // is reported by the frame.
  if (!card || !frame_.core() || preview_ahead_ || frame_.preview_loading()) return;
  // Dropped when the card changes first (forget_preview_ahead).
  frame_.run_preview<facade::FfiIntervalPreview>(
      [core = frame_.core(), id = card->id, user = frame_.user_id(),
       at = rv::core_time(frame_.now())]() -> app::Outcome<facade::FfiIntervalPreview> {
        auto preview = core->preview_intervals(id, user, at);
        // Handed on as a success, so no error appears, and the filled preview_ahead_ keeps the
        // reveal from asking again.
        if (!preview) return facade::FfiIntervalPreview{};  // no previews: the buttons show "?"
        return std::move(*preview);
      },
      [this](facade::FfiIntervalPreview& p) {
        preview_ahead_ =
            QVariantMap{{"again", q(p.again)}, {"hard", q(p.hard)}, {"good", q(p.good)}, {"easy", q(p.easy)}};
        // The reveal came before the previews and found nothing to publish, so it is made up for
        // here.
        if (is_answer_shown_) publish_preview();
      });
}

void ReviewSessionCard::forget_preview_ahead() {
  frame_.drop_preview();
  preview_ahead_.reset();
}

void ReviewSessionCard::publish_preview() {
  // The comparison spares the views a second signal when showAnswer() runs again on a revealed
  // card.
  if (!preview_ahead_ || *preview_ahead_ == interval_preview_) return;
  interval_preview_ = *preview_ahead_;
  emit previewChanged();
}

// ---- card actions ----

facade::FfiCard* ReviewSessionCard::find_card(const std::string& id) {
  for (auto& card : cards_) {
    if (card.id == id) return &card;
  }
  return nullptr;
}

void ReviewSessionCard::flagCurrentCard(int flag) {
  facade::FfiCard* card = current() ? &cards_[static_cast<size_t>(current_index_)] : nullptr;
  if (!card || !frame_.core()) return;
  // The id and the old flag are copied now, because the card pointer may no longer be valid when
  // the call returns.
  const std::string id = card->id;
  const std::int32_t old_flag = card->flag;
  card->flag = flag;
  emit cardChanged();
  // The work lambda holds copies and its own handle on the core and touches no member, since core
  // calls may run on a worker thread.
  frame_.run<bool>(
      [core = frame_.core(), id, flag]() -> app::Outcome<bool> {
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

void ReviewSessionCard::suspendCurrentCard() {
  const facade::FfiCard* card = current();
  // The submitting flag covers the whole call, so a second suspension is turned away until one of
  // the two handlers clears it.
  if (!card || frame_.is_submitting() || !frame_.core()) return;
  frame_.set_submitting(true);
  frame_.run<bool>(
      [core = frame_.core(), id = card->id]() -> app::Outcome<bool> {
        const auto done = core->suspend_card(id);
        if (!done) return std::unexpected(QStringLiteral("Couldn't suspend card: ") + q(done.error()));
        return true;
      },
      [this, id = card->id](bool&) {
        // Cleared ahead of the early return below, so that the session does not stay locked when
        // another card is shown by now.
        frame_.set_submitting(false);
        const facade::FfiCard* shown = current();
        if (!shown || shown->id != id) return;
        stop_speech();
        // The index stays and the next card slides into it: with three cards and index 1, the
        // third card is shown next. Erasing the last card leaves the index equal to the count, so
        // current() is null.
        cards_.erase(cards_.begin() + current_index_);
        hide_answer();
        emit previewChanged();
        // Emitted last, so a receiver finds the card gone, the answer hidden and the old previews
        // cleared.
        emit shownCardRemoved();
      },
      [this](const QString&) { frame_.set_submitting(false); });
}

void ReviewSessionCard::applyCardEdit(const QString& cardId, const QString& front, const QString& back) {
  if (!frame_.core()) return;
  const std::string id = cardId.toStdString();
  // May be null when the card is not in this session; the edit still goes to the core, but there
  // is then nothing to show or to restore.
  facade::FfiCard* card = find_card(id);
  std::optional<std::pair<std::string, std::string>> before;
  if (card) {
    before.emplace(card->front_content, card->back_content);
    card->front_content = front.toStdString();
    card->back_content = back.toStdString();
    emit cardChanged();
  }
  // A new try for this card replaces its refused text. A refused edit of another card is kept.
  if (unsaved_edit_.value("cardId").toString() == cardId) {
    unsaved_edit_.clear();
    emit unsavedEditChanged();
  }
  frame_.run<bool>(
      [core = frame_.core(), id, f = front.toStdString(), b = back.toStdString()]() -> app::Outcome<bool> {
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
        // There is one slot, so a later refusal replaces the text kept from an earlier one. It is
        // filled even if the card has left the list.
        unsaved_edit_ = {{"cardId", cardId}, {"front", front}, {"back", back}};
        emit unsavedEditChanged();
      });
}

void ReviewSessionCard::reloadCard(const QString& cardId) {
  if (!frame_.core() || !find_card(cardId.toStdString())) return;
  frame_.run<facade::FfiCard>(
      [core = frame_.core(), id = cardId.toStdString()]() -> app::Outcome<facade::FfiCard> {
        auto stored = core->card(id);
        if (!stored) return std::unexpected(q(stored.error()));
        return std::move(*stored);
      },
      [this](facade::FfiCard& stored) {
        // Looked up again because the card may have been suspended, or the list replaced, while
        // the core was reading.
        facade::FfiCard* shown = find_card(stored.id);
        if (!shown) return;
        // Only the texts, the type and the flag are taken over; the card state in the list stays
        // as it was loaded. The id is not moved from, as the check below still reads it.
        shown->front_content = std::move(stored.front_content);
        shown->back_content = std::move(stored.back_content);
        shown->card_type = stored.card_type;
        shown->flag = stored.flag;
        if (unsaved_edit_.value("cardId").toString() == QString::fromStdString(stored.id)) {
          unsaved_edit_.clear();
          emit unsavedEditChanged();
        }
        emit cardChanged();
      });
}

// ---- speech ----

// A reading that fails once under way says why, as a refused one does.
void ReviewSessionCard::listen_to_speaker() {
  if (auto* speaker = frame_.speaker()) {
    // The speaker keeps this callback and may call it after this object is gone; the QPointer is
    // null by then and the failure is dropped.
    speaker->on_failure([self = QPointer<ReviewSessionCard>(this)](const QString& reason) {
      if (self) emit self->speechUnavailable(reason);
    });
  }
}

void ReviewSessionCard::stop_speech() {
  if (auto* speaker = frame_.speaker()) speaker->stop();
}

void ReviewSessionCard::toggleSpeech() {
  if (isSpeaking()) {
    // The speaker is not null here, since isSpeaking() is false without one.
    frame_.speaker()->stop();
  } else {
    speakCurrentCard();
  }
}

bool ReviewSessionCard::isSpeaking() const { return frame_.speaker() && frame_.speaker()->is_speaking(); }

QString ReviewSessionCard::speechUnavailableReason() const {
  return frame_.speaker() ? frame_.speaker()->unavailable_reason() : QString();
}

void ReviewSessionCard::speakCurrentCard() {
  const facade::FfiCard* card = current();
  auto* speaker = frame_.speaker();
  // These cases end silently; only a speaker that cannot speak gives the user a reason.
  if (!card || !speaker || !rv::is_speakable(card->card_type)) return;
  if (const QString reason = speaker->unavailable_reason(); !reason.isEmpty()) {
    emit speechUnavailable(reason);
    return;
  }
  QString text =
      rv::card_speech_source(q(card->front_content), q(card->back_content), card->card_type, is_answer_shown_);
  // Without a core, or when stripping fails, the text is spoken as it came from
  // card_speech_source().
  if (const auto& core = frame_.core()) {
    // Stripping is pure text work in the core: quick enough for the main thread.
    if (const auto plain = core->strip_html(text.toStdString())) text = q(*plain);
  }
  speaker->speak(text);
}

}  // namespace travik::features
