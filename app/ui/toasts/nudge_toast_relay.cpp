/*
 * Emits a toast for the first unseen nudge and, after a delay, a request to mark it seen. A
 * changed list and activation both lead to present(), which starts a separate timer for each
 * toast. shown_first_ remembers the id last found in front, so a list update that leaves the same
 * nudge first does not present it again. The sender's handle is looked up at that moment, so a
 * friends list that arrives later does not change a toast already emitted.
 */
#include "app/ui/toasts/nudge_toast_relay.h"

#include <QRandomGenerator>
#include <algorithm>

#include "app/ui/toasts/nudge_lines.h"

namespace travik::ui {

NudgeToastRelay::NudgeToastRelay(QObject* parent)
    : NudgeToastRelay([](int count) { return static_cast<int>(QRandomGenerator::global()->bounded(count)); }, parent) {}

NudgeToastRelay::NudgeToastRelay(std::function<int(int)> pick_line, QObject* parent)
    : QObject(parent), pick_line_(std::move(pick_line)) {}

void NudgeToastRelay::set_nudges(const QVariantList& nudges) {
  if (nudges_ == nudges) return;
  nudges_ = nudges;
  emit nudgesChanged();
  follow_first_unseen();
}

void NudgeToastRelay::set_friends(const QVariantList& friends) {
  if (friends_ == friends) return;
  friends_ = friends;
  emit friendsChanged();
}

void NudgeToastRelay::set_active(bool active) {
  if (active_ == active) return;
  active_ = active;
  emit activeChanged();
  if (active_) {
    // Recorded before presenting, so the next list update does not repeat this nudge. Activation
    // itself ignores the old value and presents the nudge again.
    shown_first_ = first_unseen_id();
    const int first = first_unseen_nudge(nudges_);
    if (first >= 0) present(nudges_.at(first).toMap());
  } else if (mark_seen_) {
    // Only the newest is cancelled: an older one still completes.
    mark_seen_->stop();
    mark_seen_->deleteLater();
    mark_seen_ = nullptr;
  }
}

// A timer already running keeps the delay it started with.
void NudgeToastRelay::set_mark_seen_delay(int milliseconds) { mark_seen_delay_ = milliseconds; }

QString NudgeToastRelay::first_unseen_id() const {
  const int first = first_unseen_nudge(nudges_);
  return first < 0 ? QString() : nudges_.at(first).toMap().value(QStringLiteral("id")).toString();
}

void NudgeToastRelay::follow_first_unseen() {
  const QString id = first_unseen_id();
  if (id == shown_first_) return;
  // Stored even when empty: if the front goes from "a" to none and back to "a", the nudge is
  // presented again.
  shown_first_ = id;
  if (!active_ || id.isEmpty()) return;
  present(nudges_.at(first_unseen_nudge(nudges_)).toMap());
}

void NudgeToastRelay::present(const QVariantMap& nudge) {
  const auto kind = nudge_kind_from_raw(nudge.value(QStringLiteral("payloadKind")).toString().toStdString());
  if (!kind) return;  // a kind this version does not know
  const QString id = nudge.value(QStringLiteral("id")).toString();
  const QString handle = nudge_sender_handle(friends_, nudge.value(QStringLiteral("sender")).toString());
  const int count = nudge_line_count(*kind);
  // The picker can be supplied by the caller, so its result is held in range: with 4 lines, 9
  // becomes 3.
  const int line = std::clamp(pick_line_(count), 0, count - 1);
  emit presented(QVariantMap{{QStringLiteral("message"), nudge_line(*kind, line, handle)},
                             {QStringLiteral("kind"), QStringLiteral("celebration")},
                             {QStringLiteral("mascotMood"), nudge_mood(*kind)},
                             {QStringLiteral("nudgeId"), id}});
  // A pending mark-as-seen of an earlier nudge is left to complete.
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this, timer, id] {
    timer->deleteLater();
    // A later toast may have put its own timer here; clearing that would leave set_active(false)
    // unable to stop it.
    if (mark_seen_ == timer) mark_seen_ = nullptr;
    emit markSeenRequested(id);
  });
  mark_seen_ = timer;
  timer->start(mark_seen_delay_);
}

}  // namespace travik::ui
