// The signed-in account's access token, asked for from any thread. The
// account lives on its own (the window's) thread and answers there, maybe
// only after a refresh over the network; another thread asks through this
// link and waits for the answer without ever touching the account, which may
// go at any moment: a quit destroys it while workers still wait. Its going
// ends every wait at once.
#pragma once

#include <QMetaObject>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/shell/account/account_session.h"

class QThread;

namespace travik::app {

class AccountTokenLink : public std::enable_shared_from_this<AccountTokenLink> {
 public:
  // Runs on the account's thread: asks `account` and hands its answer to
  // `done` (at once or later, on that thread).
  using Ask = std::function<void(AccountSession& account, AccountSession::TokenDone done)>;

  // A link to `account`, made on a thread where it is alive; null links to
  // nobody.
  static std::shared_ptr<AccountTokenLink> to(AccountSession* account);
  ~AccountTokenLink();
  AccountTokenLink(const AccountTokenLink&) = delete;
  AccountTokenLink& operator=(const AccountTokenLink&) = delete;

  // Why an ask has no answer of the account's.
  enum class NoAnswer {
    account_gone,  // destroyed before it answered, or before the ask
    not_at_once,   // asked on its own thread, it did not answer at once
    timed_out,     // asked on another thread, no answer within the wait
  };

  // Runs `ask` on the account's thread and gives the account's answer
  // (nothing: no token). Another thread waits at most `wait`, and stops
  // waiting the moment the account goes; the account's own thread takes
  // only an answer given at once, since waiting there would stall the
  // window.
  using Outcome = std::expected<std::optional<QString>, NoAnswer>;
  Outcome ask(const Ask& ask, std::chrono::milliseconds wait);

 private:
  // One ask's answer, once given; under mutex_.
  struct Answer {
    std::optional<std::optional<QString>> token;
  };

  explicit AccountTokenLink(AccountSession* account);
  AccountSession* account() const;
  void account_gone();
  // The account's answer to one ask, for its thread: the first counts.
  AccountSession::TokenDone answer_to(std::shared_ptr<Answer> answer);
  Outcome ask_here(const Ask& ask);
  Outcome ask_across(const Ask& ask, std::chrono::milliseconds wait);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  AccountSession* account_;  // null once it is destroyed; under mutex_
  QThread* const home_;      // the account's thread; compared, never used
  QMetaObject::Connection watch_;
};

}  // namespace travik::app
