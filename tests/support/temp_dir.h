// A directory under the system's temporary directory, removed with its
// contents when the object goes away.
#pragma once

#include <filesystem>
#include <string>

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

// The repository's tests/fixtures directory (set by CTest; falls back to the
// working directory's tests/fixtures).
std::filesystem::path fixtures_dir();

}  // namespace travik::testing
