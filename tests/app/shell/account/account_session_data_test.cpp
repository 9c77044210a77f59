// A session's expiry as this computer's clock counts it, from an answer that
// gives the token's lifetime, or only the server's moment of its end.
#include "app/shell/account/account_session_data.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

QJsonObject answer(QJsonObject expiry) {
  expiry.insert("access_token", "a");
  expiry.insert("refresh_token", "r");
  expiry.insert("user", QJsonObject{{"id", "0847d6f5-df09-4882-a99d-7aa8029fa60c"}});
  return expiry;
}

TEST(AccountSessionData, TheExpiryIsCountedOnThisComputersClock) {
  constexpr qint64 kNow = 1'000'000;
  const struct {
    const char* what;
    QJsonObject expiry;
    qint64 server_ahead;
    qint64 expires_at;
  } cases[] = {
      {"lifetime", {{"expires_in", 3600}}, 0, 1'003'600},
      // The server's clock is an hour ahead: its end moment, an hour earlier here.
      {"lifetime with the server's end", {{"expires_in", 3600}, {"expires_at", 1'007'200}}, 3600, 1'003'600},
      {"the server's end, its clock an hour ahead", {{"expires_at", 1'007'200}}, 3600, 1'003'600},
      {"the server's end, its clock a day behind", {{"expires_at", 917'200}}, -86'400, 1'003'600},
  };
  for (const auto& c : cases) {
    const auto session = session_from_json(answer(c.expiry), kNow, c.server_ahead);
    ASSERT_TRUE(session.has_value()) << c.what;
    EXPECT_EQ(session->expires_at, c.expires_at) << c.what;
  }
  EXPECT_FALSE(session_from_json(answer({}), kNow).has_value()) << "no expiry";
}

}  // namespace
}  // namespace travik::app
