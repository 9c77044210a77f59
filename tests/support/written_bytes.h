// What a step wrote, measured from outside it: the bytes this process has
// handed to write() (which a bomb's writes cannot hide from), and the bytes
// a folder holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace travik::testing {

// The bytes this process (all its threads) has handed to write() so far.
inline std::uint64_t bytes_written_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  ADD_FAILURE() << "/proc/self/io has no wchar";
  return 0;
}

// The bytes of the regular files under `dir`; 0 when it does not exist.
inline std::uint64_t folder_bytes(const std::filesystem::path& dir) {
  std::uint64_t total = 0;
  if (!std::filesystem::exists(dir)) return 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

}  // namespace travik::testing
