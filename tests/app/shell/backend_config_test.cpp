// Tokens travel only over https, or over plain http to this machine.
#include "app/shell/backend_config.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

// Parses a small JSON configuration for each base address and checks whether the backend counts as
// configured.
TEST(BackendConfigTest, PlainHttpIsRefusedBeyondThisMachine) {
  struct Case {
    const char* base;
    bool accepted;
  };
  const Case cases[] = {
      {"https://project.example.org", true},
      {"http://127.0.0.1:8300", true},
      {"http://localhost:8300/", true},
      {"http://[::1]:8300", true},
      {"http://127.0.0.2:8300", true},
      {"http://192.168.1.20:8300", false},
      {"http://example.org", false},
      {"http://localhost.example.org", false},
      {"ftp://example.org", false},
      {"https://", false},
  };
  for (const Case& c : cases) {
    const BackendConfig config =
        parse_backend_config(QString(R"({"SupabaseURL":"%1","SupabaseAnonKey":"k"})").arg(c.base).toUtf8());
    EXPECT_EQ(config.backend_configured(), c.accepted) << c.base;
    // A refused address must also leave a problem text, and an accepted one none.
    EXPECT_EQ(config.problem.isEmpty(), c.accepted) << c.base;
  }
}

}  // namespace
}  // namespace travik::app
