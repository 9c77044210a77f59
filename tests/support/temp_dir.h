// A directory under the system's temporary directory, removed with its
// contents when the object goes away.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace travik::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Points TMPDIR at a private directory for its lifetime, so that a test can
// count what the code under test leaves in the temporary directory without
// seeing the files of tests running alongside it. Make it before any thread
// that reads the environment starts.
class PrivateTmpdir {
 public:
  PrivateTmpdir();
  ~PrivateTmpdir();
  PrivateTmpdir(const PrivateTmpdir&) = delete;
  PrivateTmpdir& operator=(const PrivateTmpdir&) = delete;

  // How many entries of the directory have names starting with `prefix`.
  std::size_t count_starting_with(std::string_view prefix) const;

 private:
  TempDir dir_;
  std::optional<std::string> previous_;
};

// The whole content of the file at `path`; empty when it cannot be read.
std::string file_bytes(const std::filesystem::path& path);

// The repository's tests/fixtures directory (set by CTest; falls back to the
// working directory's tests/fixtures).
std::filesystem::path fixtures_dir();

}  // namespace travik::testing
