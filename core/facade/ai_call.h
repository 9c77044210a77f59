// The awaitable that every asynchronous AI operation of the facade returns.
// Making it runs nothing: the operation's arguments are copied into it, and
// `await()` runs the operation on the calling thread (its synchronous
// stretches: checks, database reads and writes under the lock, prompts),
// handing model requests to the AI runtime and waiting for them with no
// lock held. An awaitable is awaited once; a second await fails.
#pragma once

#include <functional>
#include <utility>

#include "core/facade/ffi_error.h"

namespace travik::facade {

template <class T>
class AiCall {
 public:
  explicit AiCall(std::function<FfiResult<T>()> body) : body_(std::move(body)) {}
  AiCall(AiCall&&) noexcept = default;
  AiCall& operator=(AiCall&&) noexcept = default;
  AiCall(const AiCall&) = delete;
  AiCall& operator=(const AiCall&) = delete;

  FfiResult<T> await() {
    if (!body_) return ffi_fail(FfiError::invalid_input("AI operation awaited twice"));
    auto body = std::exchange(body_, nullptr);
    return body();
  }

 private:
  std::function<FfiResult<T>()> body_;
};

}  // namespace travik::facade
