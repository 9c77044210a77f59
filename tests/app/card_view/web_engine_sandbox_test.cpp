/*
 * Checks that the sandbox choice follows the user id: 0, which is root, turns it off with a log
 * line that says so, while the ordinary ids tried keep it on and log nothing.
 */
#include "app/card_view/logic/web_engine_sandbox.h"

#include <gtest/gtest.h>

namespace travik::card_view {
namespace {

TEST(WebEngineSandbox, OnlyRootRunsWithoutTheSandboxAndSaysSo) {
  const WebEngineSandbox root = web_engine_sandbox_for(0);
  EXPECT_FALSE(root.enabled);
  EXPECT_TRUE(root.log_line.contains(QStringLiteral("root")));
  EXPECT_TRUE(root.log_line.contains(QStringLiteral("sandbox")));

  for (const unsigned user : {1u, 1000u, 65534u}) {
    const WebEngineSandbox other = web_engine_sandbox_for(user);
    EXPECT_TRUE(other.enabled) << user;
    EXPECT_TRUE(other.log_line.isEmpty()) << user;
  }
}

}  // namespace
}  // namespace travik::card_view
