// Locks that poison, as the facade's contract requires: when an exception
// escapes a body run under the lock, the lock is marked poisoned for the
// life of the object, and every later attempt to take it fails with
// "<prefix>: poisoned lock: another task failed inside". The exception
// itself still propagates to the caller.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "core/facade/ffi_error.h"

namespace travik::facade {

inline constexpr const char* kPoisonedLockText = "poisoned lock: another task failed inside";

namespace detail {

// Marks `poisoned` when the scope is left by an exception.
class PoisonOnUnwind {
 public:
  explicit PoisonOnUnwind(std::atomic<bool>& poisoned) : poisoned_(poisoned), exceptions_(std::uncaught_exceptions()) {}
  ~PoisonOnUnwind() {
    if (std::uncaught_exceptions() > exceptions_) poisoned_.store(true);
  }
  PoisonOnUnwind(const PoisonOnUnwind&) = delete;
  PoisonOnUnwind& operator=(const PoisonOnUnwind&) = delete;

 private:
  std::atomic<bool>& poisoned_;
  int exceptions_;
};

// Wraps a body's return value so every body yields an FfiResult.
template <class R>
struct AsFfiResult {
  using type = FfiResult<R>;
};
template <class R>
struct AsFfiResult<FfiResult<R>> {
  using type = FfiResult<R>;
};

}  // namespace detail

// A value reachable only under its mutex.
template <class T>
class Guarded {
 public:
  Guarded(std::string error_prefix, T value) : prefix_(std::move(error_prefix)), value_(std::move(value)) {}

  // Runs body(T&) under the lock. The body may return a plain value or an
  // FfiResult; either way the caller gets an FfiResult.
  template <class Body>
  auto with(Body&& body) -> typename detail::AsFfiResult<std::invoke_result_t<Body, T&>>::type {
    std::lock_guard lock(mutex_);
    if (poisoned_.load()) return ffi_fail(FfiError::database(prefix_ + ": " + kPoisonedLockText));
    detail::PoisonOnUnwind guard(poisoned_);
    if constexpr (std::is_void_v<std::invoke_result_t<Body, T&>>) {
      body(value_);
      return {};
    } else {
      return body(value_);
    }
  }

  // One attempt that never blocks: runs body(T&) and returns true when the
  // lock was free and not poisoned; otherwise runs nothing and returns false.
  template <class Body>
  bool try_with(Body&& body) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || poisoned_.load()) return false;
    detail::PoisonOnUnwind guard(poisoned_);
    body(value_);
    return true;
  }

  bool poisoned() const { return poisoned_.load(); }

 private:
  std::string prefix_;
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_;
};

// A value behind a reader-writer lock.
template <class T>
class GuardedShared {
 public:
  GuardedShared(std::string error_prefix, T value) : prefix_(std::move(error_prefix)), value_(std::move(value)) {}

  template <class Body>
  auto read(Body&& body) -> typename detail::AsFfiResult<std::invoke_result_t<Body, const T&>>::type {
    std::shared_lock lock(mutex_);
    return run<const T&>(body, value_);
  }

  template <class Body>
  auto write(Body&& body) -> typename detail::AsFfiResult<std::invoke_result_t<Body, T&>>::type {
    std::unique_lock lock(mutex_);
    return run<T&>(body, value_);
  }

  bool poisoned() const { return poisoned_.load(); }

 private:
  template <class Ref, class Body, class V>
  auto run(Body& body, V& value) -> typename detail::AsFfiResult<std::invoke_result_t<Body, Ref>>::type {
    if (poisoned_.load()) return ffi_fail(FfiError::database(prefix_ + ": " + kPoisonedLockText));
    detail::PoisonOnUnwind guard(poisoned_);
    if constexpr (std::is_void_v<std::invoke_result_t<Body, Ref>>) {
      body(value);
      return {};
    } else {
      return body(value);
    }
  }

  std::string prefix_;
  std::shared_mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_;
};

}  // namespace travik::facade
