/*
 * Shows one friend from the shared service's list and ends that friendship. load() looks in the
 * list already in memory, asks the service for one reload if the friend is missing, and then
 * either shows the record or says that the two are not friends. The record is a copy and no
 * service signal is connected here, so later list changes appear only after another load().
 */
#include "friend_profile_view_model.h"

#include "social_variants.h"

namespace travik::features::social {

FriendProfileViewModel::FriendProfileViewModel(QObject* parent) : AsyncViewModel(parent) {}

FriendProfileViewModel::FriendProfileViewModel(FriendGraphService* service, const QString& user_id, QObject* parent)
    : AsyncViewModel(parent), service_(service), user_id_(user_id) {}

void FriendProfileViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  if (services) service_ = FriendGraphService::of(*services);
}

// Only stores the id; load() has to follow before the record changes.
void FriendProfileViewModel::set_user_id(const QString& user_id) {
  if (user_id_ == user_id) return;
  user_id_ = user_id;
  emit userIdChanged();
}

QVariantMap FriendProfileViewModel::friend_record() const { return friend_ ? variant_of(*friend_) : QVariantMap{}; }

void FriendProfileViewModel::set_banner(const QString& banner) {
  if (banner_ == banner) return;
  banner_ = banner;
  emit bannerChanged();
}

void FriendProfileViewModel::set_loading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  emit loadingChanged();
}

// A hit settles everything: record, banner and loading flag. A miss changes nothing, which leaves
// load() free to choose between a reload and the message.
bool FriendProfileViewModel::find() {
  const auto id = parse_uuid(user_id_);
  if (!service_ || !id) return false;
  for (const Friend& f : service_->friends()) {
    if (f.id != *id) continue;
    friend_ = f;
    emit friendChanged();
    set_banner({});
    set_loading(false);
    return true;
  }
  return false;
}

void FriendProfileViewModel::load() {
  set_loading(true);
  if (find()) return;
  // Holds a plain `this`, so the callback below must test `self` before calling it.
  auto not_friends = [this] {
    friend_.reset();
    emit friendChanged();
    set_banner("You're not friends with this person yet. Send them a request to see their profile.");
    set_loading(false);
  };
  if (!service_) return not_friends();
  QPointer<FriendProfileViewModel> self(this);
  // Looks a second time in the reloaded list; another miss ends the search, so one load() causes
  // at most one reload.
  service_->load_friends([self, not_friends] {
    if (self && !self->find()) not_friends();
  });
}

void FriendProfileViewModel::unfriend() { remove(false); }
void FriendProfileViewModel::block() { remove(true); }

// Blocking and unfriending differ only in the service call and share this callback. On an error
// the record stays and the banner tells why. On success the record is emptied before removed() is
// emitted, so a handler that closes the sheet finds no friend left in it.
void FriendProfileViewModel::remove(bool blocking) {
  const auto id = parse_uuid(user_id_);
  if (!service_ || !id) return;
  QPointer<FriendProfileViewModel> self(this);
  auto done = [self, blocking](std::optional<FriendGraphError> error) {
    if (!self) return;
    if (error) {
      self->set_banner(error->text());
      return;
    }
    self->friend_.reset();
    emit self->friendChanged();
    self->set_banner({});
    emit self->removed();
  };
  if (blocking) {
    service_->block(*id, done);
  } else {
    service_->unfriend(*id, done);
  }
}

}  // namespace travik::features::social
