#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace travik::ui {

// Turns the first nudge the learner has not seen into a celebration toast
// and asks for it to be marked seen 4 s later. It posts and marks nothing
// itself: the owner binds the friend graph's lists, shows what `presented`
// hands over (with a tap action that opens the Friends tab) and marks the
// nudge on `markSeenRequested`. When marking succeeds the owner's list gives
// the nudge a "seenAt", the next unseen nudge becomes the first, and it is
// presented in turn. Main thread.
class NudgeToastRelay : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // [{ id, sender, payloadKind ("tap", "wave", "cheer", "bookmark"), seenAt }]
  Q_PROPERTY(QVariantList nudges READ nudges WRITE set_nudges NOTIFY nudgesChanged)
  // [{ id, handle }]
  Q_PROPERTY(QVariantList friends READ friends WRITE set_friends NOTIFY friendsChanged)
  // Whether the relay is on screen: turning it on presents the first unseen
  // nudge; turning it off cancels the pending mark-as-seen.
  Q_PROPERTY(bool active READ active WRITE set_active NOTIFY activeChanged)

 public:
  static constexpr int kMarkSeenMilliseconds = 4000;

  explicit NudgeToastRelay(QObject* parent = nullptr);
  // `pick_line(count)` returns the line to use, in [0, count).
  NudgeToastRelay(std::function<int(int)> pick_line, QObject* parent = nullptr);

  QVariantList nudges() const { return nudges_; }
  void set_nudges(const QVariantList& nudges);
  QVariantList friends() const { return friends_; }
  void set_friends(const QVariantList& friends);
  bool active() const { return active_; }
  void set_active(bool active);
  void set_mark_seen_delay(int milliseconds);

 signals:
  void nudgesChanged();
  void friendsChanged();
  void activeChanged();
  // A toast to post: { message, kind: "celebration", mascotMood, nudgeId }.
  // The owner plays the "levelChange" haptic and the welcome chime with it.
  void presented(const QVariantMap& toast);
  void markSeenRequested(const QString& nudgeId);

 private:
  QString first_unseen_id() const;
  void follow_first_unseen();
  void present(const QVariantMap& nudge);

  std::function<int(int)> pick_line_;
  QVariantList nudges_;
  QVariantList friends_;
  bool active_ = false;
  int mark_seen_delay_ = kMarkSeenMilliseconds;
  QString shown_first_;         // the first unseen nudge's id when last looked at
  QPointer<QTimer> mark_seen_;  // the newest pending mark-as-seen
};

}  // namespace travik::ui
