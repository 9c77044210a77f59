// The review session's card: the due cards in the core's order, the shown
// one with its faces, the reveal with interval previews, the card timer,
// the card actions (flag, suspend, edit, reload) and card speech.
//
// A failed flag, suspension or edit leaves the card as it was before and
// shows the error (the session's `error`).
#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

#include "app/features/review/review_core.h"
#include "review_session_frame.h"

namespace travik::features {

class ReviewSessionCard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The review session owns its card")
  Q_PROPERTY(int cardCount READ card_count NOTIFY cardChanged)
  Q_PROPERTY(int currentIndex READ current_index NOTIFY cardChanged)
  // { id, front, back, cardType ("basic", "cloze", "imageOcclusion"),
  //   cardState ("new", "learning", "review", "relearning"), flag }; empty
  // when no card is left.
  Q_PROPERTY(QVariantMap currentCard READ current_card NOTIFY cardChanged)
  Q_PROPERTY(bool isAnswerShown READ is_answer_shown NOTIFY cardChanged)
  // What the card view renders: { question, answer } of { html, isFront,
  // css (absent: none), occlusion }; `answer` only for a basic card.
  Q_PROPERTY(QVariantMap currentFaces READ current_faces NOTIFY cardChanged)
  // { again, hard, good, easy }: display texts; empty until they arrive.
  Q_PROPERTY(QVariantMap intervalPreview READ interval_preview NOTIFY previewChanged)
  // When the shown card appeared (the card timer); invalid without a card.
  Q_PROPERTY(QDateTime cardStartedAt READ card_started_at NOTIFY cardChanged)
  // A card edit the core refused: { cardId, front, back }, empty otherwise.
  Q_PROPERTY(QVariantMap unsavedEdit READ unsaved_edit NOTIFY unsavedEditChanged)

 public:
  // Works in `frame` (its core, worker, sounds, speaker and settings), which
  // must outlive it.
  ReviewSessionCard(ReviewSessionFrame& frame, QObject* parent);

  int card_count() const { return static_cast<int>(cards_.size()); }
  int current_index() const { return current_index_; }
  QVariantMap current_card() const;
  const facade::FfiCard* current() const;
  const std::vector<facade::FfiCard>& cards() const { return cards_; }
  bool is_answer_shown() const { return is_answer_shown_; }
  QVariantMap current_faces() const;
  QVariantMap interval_preview() const { return interval_preview_; }
  QDateTime card_started_at() const { return card_started_at_; }
  QVariantMap unsaved_edit() const { return unsaved_edit_; }

  Q_INVOKABLE void showAnswer();
  // The reveal by button or click: the flip sound, then the answer; nothing
  // when the answer already shows.
  Q_INVOKABLE void revealAnswer();
  // A click on the card: a double click always reveals the answer, a single
  // click only when the user chose tap to reveal
  // ("travik_tap_to_reveal_enabled").
  Q_INVOKABLE void cardTapped(int tapCount);
  Q_INVOKABLE void flagCurrentCard(int flag);
  Q_INVOKABLE void suspendCurrentCard();
  Q_INVOKABLE void applyCardEdit(const QString& cardId, const QString& front, const QString& back);
  // The card editor saved a card of this session: show what is stored now.
  Q_INVOKABLE void reloadCard(const QString& cardId);
  Q_INVOKABLE void speakCurrentCard();
  // The card menus' speech item: stops a reading under way, else reads the
  // current card; whether a reading is under way, asked as a menu opens.
  Q_INVOKABLE void toggleSpeech();
  Q_INVOKABLE bool isSpeaking() const;
  // Why cards cannot be read aloud here ("" when they can), asked as the
  // card menu opens.
  Q_INVOKABLE QString speechUnavailableReason() const;

  // ---- for the session ----
  // The loaded due cards, the first one shown with its question; the views
  // hear of them with publish_cards().
  void show_cards(std::vector<facade::FfiCard> cards);
  void publish_cards();
  // The next card, its question shown (past the last: no card).
  void advance();
  // The shown card changed (a rating, a suspension): the card now shown
  // starts its clock, the views hear of it and its previews are fetched
  // ahead; past the last card the clock stops.
  void present_shown_card();
  // The same card again, its question shown (a new life-drain run).
  void show_question_again();
  void start_card_clock();
  // The shown card's previews, fetched ahead so that the reveal shows them
  // at once; nothing when they are fetched or being fetched.
  void fetch_preview_ahead();
  void listen_to_speaker();
  void stop_speech();

 signals:
  void cardChanged();
  void previewChanged();
  void unsavedEditChanged();
  // Speech was asked for ("s", the card menu) where nothing can speak.
  void speechUnavailable(const QString& reason);
  // The shown card was suspended and left the session's cards: the session
  // goes on (present_shown_card, or its end).
  void shownCardRemoved();

 private:
  void hide_answer();
  void forget_preview_ahead();
  void publish_preview();
  facade::FfiCard* find_card(const std::string& id);

  ReviewSessionFrame& frame_;
  std::vector<facade::FfiCard> cards_;
  int current_index_ = 0;
  bool is_answer_shown_ = false;
  QVariantMap interval_preview_;
  QDateTime card_started_at_;
  QVariantMap unsaved_edit_;
  // The shown card's previews, fetched when the card appears so that the
  // reveal shows them at once; published (intervalPreview) at the reveal.
  // A card change forgets them and drops their fetch still running.
  std::optional<QVariantMap> preview_ahead_;
};

}  // namespace travik::features
