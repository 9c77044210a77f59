/*
 * Makes uniquely named temporary directories, points TMPDIR at one of them for a while, reads
 * whole files and locates the fixtures. PrivateTmpdir holds a TempDir, which is built before its
 * constructor body and removed after its destructor body, so TMPDIR is already restored when the
 * directory goes.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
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

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

PrivateTmpdir::PrivateTmpdir() {
  // Copied before setenv, which may invalidate the pointer; left empty when TMPDIR was unset, so
  // the destructor unsets it again.
  if (const char* tmpdir = std::getenv("TMPDIR")) previous_ = tmpdir;
  setenv("TMPDIR", dir_.path().c_str(), 1);
}

PrivateTmpdir::~PrivateTmpdir() {
  if (previous_) {
    setenv("TMPDIR", previous_->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

std::size_t PrivateTmpdir::count_starting_with(std::string_view prefix) const {
  std::size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    if (entry.path().filename().string().starts_with(prefix)) ++n;
  }
  return n;
}

std::filesystem::path fixtures_dir() {
  if (const char* source = std::getenv("TRAVIK_SOURCE_DIR")) {
    return std::filesystem::path(source) / "tests" / "fixtures";
  }
  return std::filesystem::current_path() / "tests" / "fixtures";
}

}  // namespace travik::testing
