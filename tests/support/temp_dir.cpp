#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <system_error>

namespace travik::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "travik-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path fixtures_dir() {
  if (const char* source = std::getenv("TRAVIK_SOURCE_DIR")) {
    return std::filesystem::path(source) / "tests" / "fixtures";
  }
  return std::filesystem::current_path() / "tests" / "fixtures";
}

}  // namespace travik::testing
