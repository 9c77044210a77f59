#include "app/shell/account/account_token_link.h"

#include <QThread>

namespace travik::app {

AccountTokenLink::AccountTokenLink(AccountSession* account)
    : account_(account), home_(account != nullptr ? account->thread() : nullptr) {}

std::shared_ptr<AccountTokenLink> AccountTokenLink::to(AccountSession* account) {
  std::shared_ptr<AccountTokenLink> link(new AccountTokenLink(account));
  if (account != nullptr) {
    // Runs in the account's destruction, on its thread, before its memory
    // goes; a worker posting to it meanwhile holds mutex_.
    link->watch_ = QObject::connect(account, &QObject::destroyed, [weak = std::weak_ptr(link)] {
      if (const auto alive = weak.lock()) alive->account_gone();
    });
  }
  return link;
}

AccountTokenLink::~AccountTokenLink() { QObject::disconnect(watch_); }

AccountSession* AccountTokenLink::account() const {
  std::lock_guard lock(mutex_);
  return account_;
}

void AccountTokenLink::account_gone() {
  {
    std::lock_guard lock(mutex_);
    account_ = nullptr;
  }
  changed_.notify_all();
}

AccountSession::TokenDone AccountTokenLink::answer_to(std::shared_ptr<Answer> answer) {
  return [self = shared_from_this(), answer = std::move(answer)](std::optional<QString> token) {
    {
      std::lock_guard lock(self->mutex_);
      if (answer->token) return;
      answer->token = std::move(token);
    }
    self->changed_.notify_all();
  };
}

AccountTokenLink::Outcome AccountTokenLink::ask(const Ask& ask, std::chrono::milliseconds wait) {
  if (QThread::currentThread() == home_) return ask_here(ask);
  return ask_across(ask, wait);
}

// On the account's thread nothing else can destroy it meanwhile.
AccountTokenLink::Outcome AccountTokenLink::ask_here(const Ask& ask) {
  AccountSession* const account = this->account();
  if (account == nullptr) return std::unexpected(NoAnswer::account_gone);
  auto answer = std::make_shared<Answer>();
  ask(*account, answer_to(answer));
  std::lock_guard lock(mutex_);
  if (!answer->token) return std::unexpected(NoAnswer::not_at_once);
  return *answer->token;
}

AccountTokenLink::Outcome AccountTokenLink::ask_across(const Ask& ask, std::chrono::milliseconds wait) {
  auto answer = std::make_shared<Answer>();
  std::unique_lock lock(mutex_);
  if (account_ == nullptr) return std::unexpected(NoAnswer::account_gone);
  // Posting under mutex_: the account's destruction waits for it in
  // account_gone(). An ask still queued when the account goes is dropped
  // with it.
  QMetaObject::invokeMethod(
      account_,
      [self = shared_from_this(), ask, done = answer_to(answer)] {
        if (AccountSession* const account = self->account()) ask(*account, done);
      },
      Qt::QueuedConnection);
  const bool ended = changed_.wait_for(lock, wait, [&] { return answer->token.has_value() || account_ == nullptr; });
  if (!ended) return std::unexpected(NoAnswer::timed_out);
  if (answer->token) return *answer->token;
  return std::unexpected(NoAnswer::account_gone);
}

}  // namespace travik::app
