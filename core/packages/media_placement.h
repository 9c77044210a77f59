// What one batch of media writes made in the media directory, so that an
// abandoned import can take it back without touching anything else.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace travik::packages {

class MediaPlacement {
 public:
  // Creates `dir` and any missing parents, recording the ones it made.
  std::error_code create_directories(const std::filesystem::path& dir);
  // Records a file this batch created (never one that was already there).
  void add_file(std::filesystem::path file);

  // Removes the recorded files whose file name `wanted` refuses, and
  // forgets them; the others stay recorded.
  void remove_unwanted(const std::function<bool(const std::string& file_name)>& wanted);

  // Removes the recorded files, then the recorded directories that are
  // empty (innermost first), and forgets them.
  void undo();

  bool empty() const { return files_.empty() && directories_.empty(); }

 private:
  std::vector<std::filesystem::path> directories_;  // outermost first
  std::vector<std::filesystem::path> files_;
};

}  // namespace travik::packages
