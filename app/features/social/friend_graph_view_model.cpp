/*
 * Puts the shared friend graph service within reach of QML. Reads go straight through to the
 * service and convert its lists anew each time, so the only state held here is the banner text and
 * the busy flag. Changes travel the other way: the service's signals are forwarded under the same
 * names, which makes QML read again. Operations turn the text ids from QML into UUIDs, call the
 * service and report from its callback. Until a service is attached, reads return empty values and
 * operations do nothing.
 */
#include "friend_graph_view_model.h"

#include "social_variants.h"

namespace travik::features::social {

FriendGraphViewModel::FriendGraphViewModel(QObject* parent) : AsyncViewModel(parent) {}

FriendGraphViewModel::FriendGraphViewModel(FriendGraphService* service, QObject* parent) : AsyncViewModel(parent) {
  attach(service);
}

// Null services leave the present service attached. The identity signal comes from the account
// session because `signedIn` and `under13` both notify through signedInChanged, and the service
// has no signal of its own for either.
void FriendGraphViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  if (services) {
    attach(FriendGraphService::of(*services));
    if (auto* session = services->account_session())
      connect(session, &app::AccountSession::identityChanged, this, &FriendGraphViewModel::signedInChanged);
  }
}

// The old connections must go first: attaching the same service twice would otherwise forward each
// of its changes twice.
void FriendGraphViewModel::attach(FriendGraphService* service) {
  if (service_) disconnect(service_, nullptr, this, nullptr);
  service_ = service;
  if (!service) return;
  connect(service, &FriendGraphService::friendsChanged, this, &FriendGraphViewModel::friendsChanged);
  connect(service, &FriendGraphService::incomingRequestsChanged, this, &FriendGraphViewModel::incomingRequestsChanged);
  connect(service, &FriendGraphService::blockedUsersChanged, this, &FriendGraphViewModel::blockedUsersChanged);
  connect(service, &FriendGraphService::incomingNudgesChanged, this, &FriendGraphViewModel::incomingNudgesChanged);
  connect(service, &FriendGraphService::myHandleChanged, this, &FriendGraphViewModel::myHandleChanged);
  connect(service, &FriendGraphService::recentMilestoneChanged, this, &FriendGraphViewModel::recentMilestoneChanged);
  connect(service, &FriendGraphService::readFailuresChanged, this, &FriendGraphViewModel::readFailuresChanged);
  // The service is shared and may have finished loading before this object existed, in which case
  // none of its signals would come for what it already holds. Emitting here makes QML read that
  // state at once.
  emit friendsChanged();
  emit incomingRequestsChanged();
  emit blockedUsersChanged();
  emit incomingNudgesChanged();
  emit myHandleChanged();
  emit signedInChanged();
  emit readFailuresChanged();
}

QVariantList FriendGraphViewModel::friends() const {
  return service_ ? variants_of(service_->friends()) : QVariantList{};
}
QVariantList FriendGraphViewModel::incoming_requests() const {
  return service_ ? variants_of(service_->incoming_requests()) : QVariantList{};
}
QVariantList FriendGraphViewModel::blocked_users() const {
  return service_ ? variants_of(service_->blocked_users()) : QVariantList{};
}
QVariantList FriendGraphViewModel::incoming_nudges() const {
  return service_ ? variants_of(service_->incoming_nudges()) : QVariantList{};
}
// An unknown handle and a missing service both read as an empty string.
QString FriendGraphViewModel::my_handle() const {
  return service_ && service_->my_handle() ? *service_->my_handle() : QString();
}
bool FriendGraphViewModel::signed_in() const { return service_ && service_->current_user_id().has_value(); }
QString FriendGraphViewModel::friends_load_error() const {
  const auto failure = service_ ? service_->read_failure(GraphRead::friends) : std::nullopt;
  return failure ? failure->text() : QString();
}
bool FriendGraphViewModel::under13() const { return service_ && service_->under13(); }

QVariant FriendGraphViewModel::recent_milestone() const {
  if (!service_ || !service_->recent_milestone()) return {};
  return QVariantMap{{"handle", service_->recent_milestone()->handle},
                     {"streak", service_->recent_milestone()->streak}};
}

// Setting the text already shown notifies nobody, so the same error twice in a row emits one
// change.
void FriendGraphViewModel::set_banner(const QString& banner) {
  if (banner_ == banner) return;
  banner_ = banner;
  emit bannerMessageChanged();
}

void FriendGraphViewModel::set_busy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  emit busyChanged();
}

void FriendGraphViewModel::clearBanner() { set_banner({}); }

// The response starts as decline and the comparison is exact, so a text other than "accept" or
// "ignore" is sent as a decline. An id that does not parse returns before the busy flag is raised,
// since no callback would come to lower it.
void FriendGraphViewModel::respond(const QString& request_id, const QString& action) {
  const auto id = parse_uuid(request_id);
  if (!service_ || !id) return;
  FriendRequestResponse response = FriendRequestResponse::decline;
  if (action == "accept") response = FriendRequestResponse::accept;
  if (action == "ignore") response = FriendRequestResponse::ignore;
  set_busy(true);
  // The service can outlive the screen that asked, so its answer may arrive after this object is
  // gone; the guarded pointer is then null and the answer is dropped.
  QPointer<FriendGraphViewModel> self(this);
  service_->respond(*id, response, [self](std::optional<FriendGraphError> error) {
    if (!self) return;
    self->set_banner(error ? error->text() : QString());
    self->set_busy(false);
  });
}

// The length is checked after trimming: " ann " is sent as "ann", while " an " has 2 characters
// left and returns without a request or a handleChangeFinished.
void FriendGraphViewModel::changeHandle(const QString& handle) {
  const QString wanted = handle.trimmed();
  if (!service_ || wanted.size() < 3) return;
  set_busy(true);
  QPointer<FriendGraphViewModel> self(this);
  service_->change_handle(wanted, [self, wanted](std::optional<FriendGraphError> error) {
    if (!self) return;
    self->set_banner(error ? error->text() : "Your handle is now " + wanted + ".");
    self->set_busy(false);
    // Emitted last, so a handler already sees the final banner and a lowered busy flag.
    emit self->handleChangeFinished(!error);
  });
}

// Leaves the banner and the busy flag alone and reports through nudgeFinished, which carries the
// user id so that a list can match the outcome to its row. A bad id or an unknown kind emits
// nothing.
void FriendGraphViewModel::sendNudge(const QString& user_id, const QString& handle, const QString& kind) {
  const auto id = parse_uuid(user_id);
  const auto nudge_kind = nudge_kind_from_text(kind);
  if (!service_ || !id || !nudge_kind) return;
  QPointer<FriendGraphViewModel> self(this);
  service_->send_nudge(*id, *nudge_kind, [self, user_id, handle](std::optional<NudgeError> error) {
    if (!self) return;
    if (!error) {
      emit self->nudgeFinished(user_id, true, false, QString());
      return;
    }
    // The third argument is true just for already_sent_today, which lets the screen tell that case
    // from other failures without reading the toast; `handle` serves only to word the toast.
    emit self->nudgeFinished(user_id, false, error->kind == NudgeErrorKind::already_sent_today,
                             nudge_button_toast(*error, handle));
  });
}

void FriendGraphViewModel::markNudgeSeen(const QString& nudge_id) {
  const auto id = parse_uuid(nudge_id);
  if (service_ && id) service_->mark_nudge_seen(*id);
}

void FriendGraphViewModel::refresh() {
  if (service_) service_->refresh_all();
}

// Searches the service's current list on each call. Being a method without a notify signal, it
// does not make a QML binding follow later changes to the friends.
QVariantMap FriendGraphViewModel::friendById(const QString& user_id) const {
  const auto id = parse_uuid(user_id);
  if (!service_ || !id) return {};
  for (const Friend& f : service_->friends()) {
    if (f.id == *id) return variant_of(f);
  }
  return {};
}

}  // namespace travik::features::social
