// The review session's feedback: momentum (the combo and its tags), the
// mascot's reactions, the quiet session (deep focus) and the background
// music. A life-drain run counts its combo in the run, which tells it here
// (follow_run); the tags and reactions are a normal session's.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "review/logic/blob_store.h"
#include "review/logic/momentum.h"
#include "review_session_frame.h"

namespace travik::features {

class ReviewSessionFeedback : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The review session owns its feedback")
  Q_PROPERTY(int combo READ combo NOTIFY momentumChanged)
  Q_PROPERTY(int comboPulse READ combo_pulse NOTIFY momentumChanged)
  Q_PROPERTY(QString momentumTagText READ momentum_tag_text NOTIFY momentumChanged)
  // "correct", "wince" or "wave".
  Q_PROPERTY(QString reactionKind READ reaction_kind NOTIFY momentumChanged)
  Q_PROPERTY(int reactionPulse READ reaction_pulse NOTIFY momentumChanged)
  Q_PROPERTY(bool quietSession READ quiet_session WRITE set_quiet_session NOTIFY momentumChanged)
  // The background music: the header's mute toggle shows only while it is
  // enabled; `musicMuted`: muted for this session.
  Q_PROPERTY(bool musicEnabled READ music_enabled NOTIFY musicChanged)
  Q_PROPERTY(bool musicMuted READ music_muted NOTIFY musicChanged)

 public:
  // Works in `frame` (its mode and sounds), which must outlive it.
  ReviewSessionFeedback(ReviewSessionFrame& frame, QObject* parent);

  int combo() const;
  int combo_pulse() const { return combo_pulse_; }
  QString momentum_tag_text() const { return momentum_tag_text_; }
  QString reaction_kind() const { return reaction_kind_; }
  int reaction_pulse() const { return reaction_pulse_; }
  bool quiet_session() const { return quiet_session_; }
  void set_quiet_session(bool quiet);
  bool music_enabled() const { return music_ && music_->is_enabled(); }
  bool music_muted() const { return music_ && music_->session_muted(); }

  // A rating button's sound: "incorrect" for "again", otherwise "correct".
  Q_INVOKABLE void playRatingSound(const QString& rating);
  // The header's music toggle: mutes or unmutes the music for this session.
  Q_INVOKABLE void toggleMusicMute();

  // ---- for the session ----
  // The longest run of correct answers of a normal session so far.
  int best_run() const { return momentum_.max_correct_run(); }
  // A normal session's rating: the combo, its tag and a milestone's cheer.
  void update_momentum(travik::review::Rating rating, int reviewed, int card_count);
  // The mascot's reaction, but none in a life-drain run or a quiet session.
  void react(const QString& kind);
  // A life-drain run's combo is `combo` now; `stepped`: it grew by an answer.
  void follow_run(int combo, bool stepped);
  // A new run: the momentum starts again.
  void reset_momentum();
  // The user's choice to start every session quiet ("deepFocusDefault").
  void use_quiet_default(const travik::review::BlobStore& settings);
  void follow_music(app::BackgroundMusicService* music);
  app::BackgroundMusicService* music() const { return music_; }

 signals:
  void momentumChanged();
  void musicChanged();

 private:
  ReviewSessionFrame& frame_;
  QPointer<app::BackgroundMusicService> music_;
  travik::review::Momentum momentum_;
  int run_combo_ = 0;  // a life-drain run's, as it last told
  int combo_pulse_ = 0;
  QString momentum_tag_text_;
  QString reaction_kind_ = QStringLiteral("wave");
  int reaction_pulse_ = 0;
  bool quiet_session_ = false;
};

}  // namespace travik::features
