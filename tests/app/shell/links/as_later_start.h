// Runs what a later start of Travik does on a thread of its own, as in a
// process of its own, while this thread's event loop runs: the running
// instance greets a later start from its loop, and the start blocks until
// it has. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <optional>
#include <thread>

namespace travik::app::test {

template <class Start>
auto as_later_start(Start start) {
  std::optional<decltype(start())> outcome;
  std::atomic<bool> done = false;
  std::thread later([&] {
    outcome = start();
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
  later.join();
  return *outcome;
}

}  // namespace travik::app::test
