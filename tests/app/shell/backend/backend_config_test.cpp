// Tokens travel only over https, or over plain http to this machine.
#include "app/shell/backend/backend_config.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

TEST(BackendConfigTest, PlainHttpIsRefusedBeyondThisMachine) {
  struct Case {
    const char* base;
    bool accepted;
  };
  const Case cases[] = {
      {"https://project.example.org", true}, {"http://127.0.0.1:8300", true},
      {"http://localhost:8300/", true},      {"http://[::1]:8300", true},
      {"http://127.0.0.2:8300", true},       {"http://192.168.1.20:8300", false},
      {"http://example.org", false},         {"http://localhost.example.org", false},
      {"ftp://example.org", false},          {"https://", false},
  };
  for (const Case& c : cases) {
    // The address goes through the real parser as JSON bytes, so the check covers what a
    // configuration file would give.
    const BackendConfig config =
        parse_backend_config(QString(R"({"SupabaseURL":"%1","SupabaseAnonKey":"k"})").arg(c.base).toUtf8());
    EXPECT_EQ(config.backend_configured(), c.accepted) << c.base;
    // A refused address must also leave a problem text, and an accepted one must leave none.
    EXPECT_EQ(config.problem.isEmpty(), c.accepted) << c.base;
  }
}

}  // namespace
}  // namespace travik::app

namespace travik::app {
namespace {

// Seeding runs only with both values whole; anything else turns it off.
TEST(BackendConfigTest, ReviewDeckNeedsAnAccountUuidAndAFullDigest) {
  // 64 hex digits, the length of a SHA-256 digest in text form. The rows below shorten it to 63 or
  // swap the last digit for "g", which is not hex.
  const QString digest(64, 'a');
  struct Case {
    QString account;
    QString digest;
    bool kept;
  };
  // Upper case is accepted in both values, but a UUID in braces is not.
  const Case cases[] = {
      {"3f2b9c1e-7d4a-4e8b-9a6c-1d2e3f4a5b6c", digest, true},
      {"3F2B9C1E-7D4A-4E8B-9A6C-1D2E3F4A5B6C", digest.toUpper(), true},
      {"", digest, false},
      {"3f2b9c1e-7d4a-4e8b-9a6c-1d2e3f4a5b6c", "", false},
      {"{3f2b9c1e-7d4a-4e8b-9a6c-1d2e3f4a5b6c}", digest, false},
      {"not-a-uuid-at-all-but-thirty-six-ch", digest, false},
      {"3f2b9c1e-7d4a-4e8b-9a6c-1d2e3f4a5b6c", digest.left(63), false},
      {"3f2b9c1e-7d4a-4e8b-9a6c-1d2e3f4a5b6c", digest.left(63) + "g", false},
  };
  for (const Case& c : cases) {
    const BackendConfig config = parse_backend_config(
        QString(R"({"ReviewDeckAccountId":"%1","ReviewDeckSHA256":"%2"})").arg(c.account, c.digest).toUtf8());
    EXPECT_EQ(!config.review_deck_account_id.isEmpty(), c.kept)
        << c.account.toStdString() << " " << c.digest.toStdString();
    // One bad value drops both: a whole digest beside an empty account is cleared as well. A kept
    // digest is stored in lower case, whatever the input's case.
    EXPECT_EQ(config.review_deck_sha256, c.kept ? c.digest.toLower() : QString());
  }
}

}  // namespace
}  // namespace travik::app
