// Work that a part of a split view model hands to its owner, which runs it
// as its own: on the owner's worker, under the owner's `busy` and `error`,
// dropped once the owner is gone. The part's result type is boxed, so that
// the narrow interface an owner gives its parts (the review session's
// frame, the generate screen's, the card browser's route) takes the work of
// every part through one virtual function:
//
//   the part       frame.run<T>(work, apply, failed)
//   the interface  run_part(PartWork::of<T>(work, apply, failed))   (virtual)
//   the owner      run_action<PartWork::Boxed>(w.work, w.apply, w.failed)
//
// `work`, `apply` and `failed` keep the contract of `AsyncViewModel`'s runs:
// `work` on the worker, capturing by value; `apply` and `failed` on the main
// thread, only when the outcome is wanted.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "app/shell/frame/async_view_model.h"

namespace travik::app {

struct PartWork {
  using Boxed = std::shared_ptr<void>;
  using Failed = std::function<void(const QString&)>;

  std::function<Outcome<Boxed>()> work;
  std::function<void(Boxed&)> apply;
  Failed failed;  // may be empty

  template <class T>
  static PartWork of(std::function<Outcome<T>()> work, std::function<void(T&)> apply, Failed failed = {}) {
    return {[work = std::move(work)]() -> Outcome<Boxed> {
              auto outcome = work();
              if (!outcome) return std::unexpected(std::move(outcome.error()));
              return std::make_shared<T>(std::move(*outcome));
            },
            [apply = std::move(apply)](Boxed& value) { apply(*static_cast<T*>(value.get())); }, std::move(failed)};
  }
};

}  // namespace travik::app
